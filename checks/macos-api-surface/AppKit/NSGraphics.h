// Window ordering modes.
#pragma once

#import <Foundation/Foundation.h>

typedef NS_ENUM(NSInteger, NSWindowOrderingMode) {
  NSWindowBelow = -1,
};
