// A scroll view: its document, the clip view showing part of it, scrollers.
#pragma once

#import <AppKit/NSClipView.h>
#import <AppKit/NSView.h>

@interface NSScrollView : NSView
@property(strong) __kindof NSView* documentView;
@property(strong) NSClipView* contentView;
@property BOOL hasVerticalScroller;
@property BOOL drawsBackground;
- (void)reflectScrolledClipView:(NSClipView*)clipView;
@end
