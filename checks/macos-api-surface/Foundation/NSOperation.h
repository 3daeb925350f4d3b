// Operation queues: only the main one, for notification delivery.
#pragma once

#include <Foundation/NSObject.h>

@interface NSOperationQueue : NSObject
@property(class, readonly, strong) NSOperationQueue* mainQueue;
@end
