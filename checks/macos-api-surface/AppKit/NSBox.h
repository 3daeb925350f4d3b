// A box, used as a separator line.
#pragma once

#import <AppKit/NSView.h>

typedef NS_ENUM(NSUInteger, NSBoxType) {
  NSBoxSeparator = 2,
};

@interface NSBox : NSView
@property NSBoxType boxType;
@end
