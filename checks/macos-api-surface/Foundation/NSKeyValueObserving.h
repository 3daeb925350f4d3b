// Key-value observation.
#pragma once

#import <Foundation/NSObjCRuntime.h>
#import <Foundation/NSObject.h>

// Lets one object watch another's property by key path: after addObserver, changes arrive at the
// observer's observeValueForKeyPath until removeObserver is called.
@class NSString;
@class NSDictionary<KeyType, ObjectType>;
typedef NSString* NSKeyValueChangeKey;

typedef NS_OPTIONS(NSUInteger, NSKeyValueObservingOptions) {
  // Puts the new value in the change dictionary under NSKeyValueChangeNewKey. The Initial option
  // also sends one notification at once, before addObserver returns.
  NSKeyValueObservingOptionNew = 0x01,
  NSKeyValueObservingOptionInitial = 0x04,
};

extern NSKeyValueChangeKey const NSKeyValueChangeNewKey;

@interface NSObject (NSKeyValueObserving)
- (void)observeValueForKeyPath:(NSString*)keyPath
                      ofObject:(id)object
                        change:(NSDictionary<NSKeyValueChangeKey, id>*)change
                       context:(void*)context;
- (void)addObserver:(NSObject*)observer
         forKeyPath:(NSString*)keyPath
            options:(NSKeyValueObservingOptions)options
            context:(void*)context;
- (void)removeObserver:(NSObject*)observer forKeyPath:(NSString*)keyPath;
@end
