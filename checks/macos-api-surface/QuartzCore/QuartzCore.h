// Core Animation, as far as Drovane uses it.
#pragma once

#import <QuartzCore/CAAnimation.h>
#import <QuartzCore/CABase.h>
#import <QuartzCore/CALayer.h>
#import <QuartzCore/CAMediaTiming.h>
#import <QuartzCore/CAMediaTimingFunction.h>
