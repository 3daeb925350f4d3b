// The system's colours (they follow the appearance), device colours, and
// their Core Graphics form for layers.
#pragma once

#import <CoreGraphics/CoreGraphics.h>
#import <Foundation/Foundation.h>

// Supplies named system colours, fixed device colours and a conversion to Core Graphics. A system
// colour such as labelColor is resolved when it is used, against the appearance current at that
// moment, while set makes a colour current for the drawing that follows.
@interface NSColor : NSObject <NSCopying>
@property(class, strong, readonly) NSColor* labelColor;
@property(class, strong, readonly) NSColor* secondaryLabelColor;
@property(class, strong, readonly) NSColor* systemBlueColor;
@property(class, strong, readonly) NSColor* systemGreenColor;
@property(class, strong, readonly) NSColor* whiteColor;
@property(class, strong, readonly) NSColor* blackColor;
@property(class, strong, readonly) NSColor* clearColor;
@property(class, strong, readonly) NSColor* controlAccentColor;
@property(class, strong, readonly) NSColor* linkColor;
@property(class, strong, readonly) NSColor* windowBackgroundColor;
+ (NSColor*)colorWithDeviceRed:(CGFloat)red
                         green:(CGFloat)green
                          blue:(CGFloat)blue
                         alpha:(CGFloat)alpha;
- (NSColor*)colorWithAlphaComponent:(CGFloat)alpha;
- (void)set;
// Resolved once, at the call: a layer given the result keeps it after a switch between light and
// dark, until the colour is read and assigned again under the new appearance.
@property(readonly) CGColorRef CGColor;
@end
