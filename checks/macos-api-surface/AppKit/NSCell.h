// Cells: the image positions of buttons, control states, line truncation.
#pragma once

#import <Foundation/Foundation.h>

// Only converted from raw values: the sources name no case.
typedef NS_ENUM(NSUInteger, NSCellImagePosition) {};

typedef NSInteger NSControlStateValue;
static const NSControlStateValue NSControlStateValueOff = 0;
static const NSControlStateValue NSControlStateValueOn = 1;

@interface NSCell : NSObject
@property BOOL truncatesLastVisibleLine;
@end
