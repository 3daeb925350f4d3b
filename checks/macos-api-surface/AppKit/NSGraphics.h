// Window ordering modes.
#pragma once

#import <Foundation/Foundation.h>

typedef NS_ENUM(NSInteger, NSWindowOrderingMode) {
  NSWindowAbove = 1,
  NSWindowBelow = -1,
  NSWindowOut = 0,
};
