// Layout orientation.
#pragma once

#import <Foundation/Foundation.h>

// Names the axis along which a stack view places its arranged subviews.
typedef NS_ENUM(NSInteger, NSUserInterfaceLayoutOrientation) {
  NSUserInterfaceLayoutOrientationHorizontal = 0,
  NSUserInterfaceLayoutOrientationVertical = 1,
};
