// Windows: creation, title bar, frame, level, collection behaviour, look,
// ordering and key status; the delegate's close request.
#pragma once

#import <AppKit/NSAnimationContext.h>
#import <AppKit/NSResponder.h>
#import <Foundation/Foundation.h>

@class NSColor, NSView;
@protocol NSWindowDelegate;

// Only converted from raw values: the sources name no case.
typedef NS_OPTIONS(NSUInteger, NSWindowStyleMask) {};

// Only converted from raw values: the sources name no case.
typedef NS_OPTIONS(NSUInteger, NSWindowCollectionBehavior) {};

typedef NS_ENUM(NSUInteger, NSBackingStoreType) {
  NSBackingStoreBuffered = 2,
};

typedef NS_ENUM(NSInteger, NSWindowTitleVisibility) {
  NSWindowTitleVisible = 0,
  NSWindowTitleHidden = 1,
};

typedef NSInteger NSWindowLevel;

extern NSNotificationName const NSWindowDidMoveNotification;

@interface NSWindow : NSResponder <NSAnimatablePropertyContainer>
- (instancetype)initWithContentRect:(NSRect)contentRect
                          styleMask:(NSWindowStyleMask)style
                            backing:(NSBackingStoreType)backingStoreType
                              defer:(BOOL)flag;
@property(copy) NSString* title;
@property NSWindowTitleVisibility titleVisibility;
@property BOOL titlebarAppearsTransparent;
@property(getter=isMovableByWindowBackground) BOOL movableByWindowBackground;
@property(readonly) NSRect frame;
- (void)setFrame:(NSRect)frameRect display:(BOOL)flag;
@property CGFloat alphaValue;
@property NSWindowLevel level;
@property NSWindowCollectionBehavior collectionBehavior;
@property BOOL hasShadow;
@property(getter=isOpaque) BOOL opaque;
@property(copy) NSColor* backgroundColor;
@property BOOL hidesOnDeactivate;
@property(getter=isReleasedWhenClosed) BOOL releasedWhenClosed;
@property(weak) id<NSWindowDelegate> delegate;
@property(strong) __kindof NSView* contentView;
- (void)orderOut:(id)sender;
- (void)orderFrontRegardless;
- (void)makeKeyWindow;
@end

@protocol NSWindowDelegate <NSObject>
@optional
- (BOOL)windowShouldClose:(NSWindow*)sender;
@end
