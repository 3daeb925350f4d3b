// The Apple event being handled, and its parameters.
#pragma once

#import <Foundation/NSObject.h>
#include <stdint.h>

// Gives access to an incoming Apple event: the shared manager hands out its descriptor, from which
// the event's ID and its parameters are read by four-character keyword.
typedef uint32_t FourCharCode;
typedef FourCharCode OSType;
typedef FourCharCode AEEventID;
typedef FourCharCode AEKeyword;

@interface NSAppleEventDescriptor : NSObject <NSCopying>
@property(readonly) AEEventID eventID;
@property(readonly) OSType enumCodeValue;
- (NSAppleEventDescriptor*)paramDescriptorForKeyword:(AEKeyword)keyword;
@end

@interface NSAppleEventManager : NSObject
+ (NSAppleEventManager*)sharedAppleEventManager;
// Nil when no event is being handled.
@property(readonly, retain) NSAppleEventDescriptor* currentAppleEvent;
@end
