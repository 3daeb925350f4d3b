// Running applications: identity and activation.
#pragma once

#import <Foundation/Foundation.h>
#include <sys/types.h>

// Only converted from raw values: the sources name no case.
typedef NS_OPTIONS(NSUInteger, NSApplicationActivationOptions) {};

// A handle on one application's process. The lookup by process identifier gives nil when no such
// application runs, the lookup by bundle identifier an empty array. A handle can outlive its
// process.
@interface NSRunningApplication : NSObject
@property(class, readonly, strong) NSRunningApplication* currentApplication;
+ (instancetype)runningApplicationWithProcessIdentifier:(pid_t)pid;
+ (NSArray<NSRunningApplication*>*)runningApplicationsWithBundleIdentifier:
    (NSString*)bundleIdentifier;
// Nil for an application without an Info.plist, so a comparison must allow for that.
@property(readonly, copy) NSString* bundleIdentifier;
// -1 when the application has no process identifier.
@property(readonly) pid_t processIdentifier;
@property(readonly, copy) NSURL* bundleURL;
- (BOOL)activateFromApplication:(NSRunningApplication*)application
                        options:(NSApplicationActivationOptions)options;
- (BOOL)activateWithOptions:(NSApplicationActivationOptions)options;
@end
