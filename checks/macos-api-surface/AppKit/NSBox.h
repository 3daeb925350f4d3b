// A box, used as a separator line.
#pragma once

#import <AppKit/NSView.h>

typedef NS_ENUM(NSUInteger, NSBoxType) {
  NSBoxPrimary = 0,
  NSBoxSeparator = 2,
  NSBoxCustom = 4,
};

@interface NSBox : NSView
@property NSBoxType boxType;
@end
