// Bezier paths: ovals, rounded rectangles, arcs and lines, filled or stroked.
#pragma once

#import <Foundation/Foundation.h>

// Builds vector outlines from ready-made shapes or from points and arcs, then paints them in the
// current graphics context. A line needs a current point, so moveToPoint: comes before
// lineToPoint:. Painting leaves the path intact, so one path can be filled and then stroked.
typedef NS_ENUM(NSUInteger, NSLineCapStyle) {
  NSLineCapStyleButt = 0,
  NSLineCapStyleRound = 1,
  NSLineCapStyleSquare = 2,
};

@interface NSBezierPath : NSObject <NSCopying>
+ (NSBezierPath*)bezierPath;
+ (NSBezierPath*)bezierPathWithOvalInRect:(NSRect)rect;
+ (NSBezierPath*)bezierPathWithRoundedRect:(NSRect)rect
                                   xRadius:(CGFloat)xRadius
                                   yRadius:(CGFloat)yRadius;
- (void)appendBezierPathWithArcWithCenter:(NSPoint)center
                                   radius:(CGFloat)radius
                               startAngle:(CGFloat)startAngle
                                 endAngle:(CGFloat)endAngle
                                clockwise:(BOOL)clockwise;
- (void)moveToPoint:(NSPoint)point;
- (void)lineToPoint:(NSPoint)point;
- (void)closePath;
// Centred on the outline: a width of 4 paints 2 on each side, so a path along a view's edge loses
// half its stroke to clipping unless it is inset by 2.
@property CGFloat lineWidth;
@property NSLineCapStyle lineCapStyle;
- (void)fill;
- (void)stroke;
@end
