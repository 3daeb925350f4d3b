// Controls: target and action, enabled state, font, text layout, size.
#pragma once

#import <AppKit/NSCell.h>
#import <AppKit/NSParagraphStyle.h>
#import <AppKit/NSText.h>
#import <AppKit/NSView.h>

// Adds target and action, text and a cell to a view, as the common base of buttons, labels,
// switches and segmented controls.
@class NSFont;

typedef NS_ENUM(NSUInteger, NSControlSize) {
  NSControlSizeRegular = 0,
  NSControlSizeSmall = 1,
};

@interface NSControl : NSView
@property(weak) id target;
// With a nil target, AppKit searches the responder chain for an object that implements the action.
@property SEL action;
@property(getter=isEnabled) BOOL enabled;
@property(copy) NSFont* font;
@property NSTextAlignment alignment;
@property NSLineBreakMode lineBreakMode;
@property NSControlSize controlSize;
@property(copy) NSString* stringValue;
@property(strong) __kindof NSCell* cell;
@end
