// Text alignment. Center and right swap raw values between architectures:
// 1 and 2 on arm64, 2 and 1 on x86_64 (Rosetta included).
#pragma once

#import <Foundation/Foundation.h>

typedef NS_ENUM(NSInteger, NSTextAlignment) {
  NSTextAlignmentLeft = 0,
#if defined(__x86_64__)
  NSTextAlignmentRight = 1,
  NSTextAlignmentCenter = 2,
#else
  NSTextAlignmentCenter = 1,
  NSTextAlignmentRight = 2,
#endif
  NSTextAlignmentNatural = 4,
};
