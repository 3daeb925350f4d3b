// A progress indicator: bar style, determinate or not, its value and size.
#pragma once

#import <AppKit/NSControl.h>
#import <AppKit/NSView.h>

typedef NS_ENUM(NSUInteger, NSProgressIndicatorStyle) {
  NSProgressIndicatorStyleBar = 0,
};

@interface NSProgressIndicator : NSView
@property(getter=isIndeterminate) BOOL indeterminate;
@property double doubleValue;
@property double minValue;
@property double maxValue;
@property NSProgressIndicatorStyle style;
@property NSControlSize controlSize;
- (void)startAnimation:(id)sender;
- (void)stopAnimation:(id)sender;
@end
