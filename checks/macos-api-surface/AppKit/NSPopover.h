// A popover: behaviour, animation, content, placement and its delegate.
#pragma once

#import <AppKit/NSResponder.h>
#import <Foundation/Foundation.h>

@class NSView, NSViewController;
@protocol NSPopoverDelegate;

// Only converted from raw values: the sources name no case.
typedef NS_ENUM(NSInteger, NSPopoverBehavior) {};

@interface NSPopover : NSResponder
@property NSPopoverBehavior behavior;
@property BOOL animates;
@property(strong) NSViewController* contentViewController;
@property NSSize contentSize;
@property(readonly, getter=isShown) BOOL shown;
@property(weak) id<NSPopoverDelegate> delegate;
- (void)showRelativeToRect:(NSRect)positioningRect
                    ofView:(NSView*)positioningView
             preferredEdge:(NSRectEdge)preferredEdge;
- (void)close;
@end

@protocol NSPopoverDelegate <NSObject>
@optional
- (void)popoverDidClose:(NSNotification*)notification;
@end
