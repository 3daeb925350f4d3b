// AppKit's geometry names for the Core Graphics types, the zero rectangle,
// rectangle edges and edge insets.
#pragma once

#include <CoreGraphics/CGGeometry.h>

typedef CGPoint NSPoint;
typedef CGSize NSSize;
typedef CGRect NSRect;

NSRect NSMakeRect(CGFloat x, CGFloat y, CGFloat w, CGFloat h);
NSPoint NSMakePoint(CGFloat x, CGFloat y);
NSSize NSMakeSize(CGFloat w, CGFloat h);

extern const NSRect NSZeroRect;
CGFloat NSMaxY(NSRect aRect);
CGFloat NSHeight(NSRect aRect);

// Only converted from raw values: the sources name no case.
typedef NS_ENUM(NSUInteger, NSRectEdge) {};

typedef struct NSEdgeInsets {
  CGFloat top;
  CGFloat left;
  CGFloat bottom;
  CGFloat right;
} NSEdgeInsets;
NSEdgeInsets NSEdgeInsetsMake(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right);
