// The visible part of a scroll view's document.
#pragma once

#import <AppKit/NSView.h>

@interface NSClipView : NSView
- (void)scrollToPoint:(NSPoint)newOrigin;
@end
