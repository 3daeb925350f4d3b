// Core Graphics, as far as Drovane uses it: geometry and colours.
#pragma once

#import <CoreGraphics/CGBase.h>
#import <CoreGraphics/CGColor.h>
#import <CoreGraphics/CGGeometry.h>
