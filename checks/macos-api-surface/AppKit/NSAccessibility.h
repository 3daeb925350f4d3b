// What assistive apps read of an element: whether it is one, its label, its role.
#pragma once

#import <Foundation/Foundation.h>

typedef NSString* NSAccessibilityRole;
extern NSAccessibilityRole const NSAccessibilityButtonRole;

@protocol NSAccessibility <NSObject>
@property(getter=isAccessibilityElement) BOOL accessibilityElement;
@property(copy) NSString* accessibilityLabel;
@property(copy) NSAccessibilityRole accessibilityRole;
@end
