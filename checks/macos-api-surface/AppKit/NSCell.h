// Cells: the image positions of buttons, control states, line truncation.
#pragma once

#import <Foundation/Foundation.h>

typedef NS_ENUM(NSUInteger, NSCellImagePosition) {
  NSNoImage = 0,
  NSImageOnly = 1,
  NSImageLeft = 2,
  NSImageRight = 3,
  NSImageBelow = 4,
  NSImageAbove = 5,
  NSImageOverlaps = 6,
  NSImageLeading = 7,
  NSImageTrailing = 8,
};

typedef NSInteger NSControlStateValue;
static const NSControlStateValue NSControlStateValueMixed = -1;
static const NSControlStateValue NSControlStateValueOff = 0;
static const NSControlStateValue NSControlStateValueOn = 1;

@interface NSCell : NSObject
@property BOOL truncatesLastVisibleLine;
@end
