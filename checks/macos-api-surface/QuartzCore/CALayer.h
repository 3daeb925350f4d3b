// A view's layer: background, corners, border, animations.
#pragma once

#import <CoreGraphics/CoreGraphics.h>
#import <Foundation/Foundation.h>

// Sets a layer's appearance and runs animations on it; adding one under a key in use replaces the
// earlier one.
@class CAAnimation;

@interface CALayer : NSObject
@property CGColorRef backgroundColor;
@property CGFloat cornerRadius;
// Clips sublayers to the bounds, rounded corners included.
@property BOOL masksToBounds;
@property CGFloat borderWidth;
@property CGColorRef borderColor;
- (void)addAnimation:(CAAnimation*)anim forKey:(NSString*)key;
@end
