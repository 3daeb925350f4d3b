// Named timing curves.
#pragma once

#import <Foundation/Foundation.h>

// Makes pacing curves by name: linear keeps an even speed, ease-in-ease-out starts and ends
// slowly.
typedef NSString* CAMediaTimingFunctionName;
extern CAMediaTimingFunctionName const kCAMediaTimingFunctionLinear;
extern CAMediaTimingFunctionName const kCAMediaTimingFunctionEaseInEaseOut;

@interface CAMediaTimingFunction : NSObject
+ (instancetype)functionWithName:(CAMediaTimingFunctionName)name;
@end
