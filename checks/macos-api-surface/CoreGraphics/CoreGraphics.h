// Core Graphics geometry.
#pragma once

#import <CoreGraphics/CGBase.h>
#import <CoreGraphics/CGGeometry.h>
