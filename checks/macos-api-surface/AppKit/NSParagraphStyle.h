// Line break modes.
#pragma once

#import <Foundation/Foundation.h>

// Chooses how text too wide for its line is wrapped, clipped or shortened with an ellipsis.
typedef NS_ENUM(NSUInteger, NSLineBreakMode) {
  NSLineBreakByWordWrapping = 0,
  NSLineBreakByClipping = 2,
  NSLineBreakByTruncatingHead = 3,
  NSLineBreakByTruncatingTail = 4,
  NSLineBreakByTruncatingMiddle = 5,
};
