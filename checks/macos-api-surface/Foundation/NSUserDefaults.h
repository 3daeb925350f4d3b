// User defaults.
#pragma once

#import <Foundation/NSObject.h>

// Stores preferences by key, in the standard defaults or a named suite. Values given to
// registerDefaults are fallbacks that are not saved, so they must be registered again at each
// launch; persistentDomainForName returns only saved values.
@class NSString;
@class NSDictionary<KeyType, ObjectType>;

@interface NSUserDefaults : NSObject
@property(class, readonly, strong) NSUserDefaults* standardUserDefaults;
- (instancetype)initWithSuiteName:(NSString*)suitename;
- (id)objectForKey:(NSString*)defaultName;
- (void)setObject:(id)value forKey:(NSString*)defaultName;
- (void)removeObjectForKey:(NSString*)defaultName;
- (void)registerDefaults:(NSDictionary<NSString*, id>*)registrationDictionary;
- (NSDictionary<NSString*, id>*)persistentDomainForName:(NSString*)domainName;
- (void)removePersistentDomainForName:(NSString*)domainName;
@end
