// The shared application, its delegate and activation policy.
#pragma once

#import <Foundation/Foundation.h>

// Declares the shared application object, which runs the main event loop and reports launch,
// reopening and activation through its delegate or by notification. A delegate set before run is
// in place for the launch callback, which arrives inside run.
@class NSAppearance, NSNotification;

typedef NS_ENUM(NSInteger, NSApplicationActivationPolicy) {
  // Raw value 1: the app has no Dock icon or menu bar of its own, yet can still show windows.
  NSApplicationActivationPolicyAccessory = 1,
};

@protocol NSApplicationDelegate;

@interface NSApplication : NSObject
@property(class, readonly, strong) NSApplication* sharedApplication;
// Weak, so the application does not keep its delegate alive: something else must hold a strong
// reference for as long as callbacks are wanted.
@property(weak) id<NSApplicationDelegate> delegate;
- (BOOL)setActivationPolicy:(NSApplicationActivationPolicy)activationPolicy;
- (void)run;
- (void)terminate:(id)sender;
- (void)activate;
- (void)activateIgnoringOtherApps:(BOOL)ignoreOtherApps;
@property(readonly, getter=isActive) BOOL active;
@property(readonly, strong) NSAppearance* effectiveAppearance;
@end

@protocol NSApplicationDelegate <NSObject>
@optional
- (void)applicationDidFinishLaunching:(NSNotification*)notification;
- (BOOL)applicationShouldHandleReopen:(NSApplication*)sender hasVisibleWindows:(BOOL)flag;
@end

extern NSApplication* NSApp;

extern NSNotificationName const NSApplicationDidBecomeActiveNotification;
extern NSNotificationName const NSApplicationDidResignActiveNotification;
extern NSNotificationName const NSApplicationDidChangeScreenParametersNotification;
