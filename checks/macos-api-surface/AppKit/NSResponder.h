// The base of views, windows, popovers and view controllers.
#pragma once

#import <Foundation/Foundation.h>

@interface NSResponder : NSObject
@end
