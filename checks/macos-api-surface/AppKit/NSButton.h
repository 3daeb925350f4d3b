// Buttons: push, image and check box buttons, their looks, keys and state.
#pragma once

#import <AppKit/NSCell.h>
#import <AppKit/NSControl.h>

// Declares one button class whose factory methods give push, image and check box variants and wire
// target and action in the same call. A click on a check box changes state before the action is
// sent, so the handler reads the new value.
@class NSColor, NSImage;

typedef NS_ENUM(NSUInteger, NSBezelStyle) {
  NSBezelStylePush = 1,
};

@interface NSButton : NSControl
+ (instancetype)buttonWithTitle:(NSString*)title target:(id)target action:(SEL)action;
+ (instancetype)buttonWithImage:(NSImage*)image target:(id)target action:(SEL)action;
+ (instancetype)checkboxWithTitle:(NSString*)title target:(id)target action:(SEL)action;
@property(copy) NSString* title;
@property(strong) NSImage* image;
@property NSCellImagePosition imagePosition;
@property(getter=isBordered) BOOL bordered;
@property NSBezelStyle bezelStyle;
@property(copy) NSColor* bezelColor;
@property(copy) NSColor* contentTintColor;
@property(copy) NSString* keyEquivalent;
@property NSControlStateValue state;
@end
