// NSError.
#pragma once

#include <Foundation/NSObjCRuntime.h>
#include <Foundation/NSObject.h>

// Describes a failure by domain and code, with text for the user.
@class NSString;
typedef NSString* NSErrorDomain;

@interface NSError : NSObject <NSCopying>
@property(readonly, copy) NSErrorDomain domain;
// Meaningful only together with domain, since domains number their codes independently.
@property(readonly) NSInteger code;
@property(readonly, copy) NSString* localizedDescription;
@end
