// The self-update framework's standard updater controller and its updater,
// from the framework's API reference. Not part of the macOS SDK: the real
// build finds it through DROVANE_UPDATE_FRAMEWORK.
#pragma once

#import <Foundation/Foundation.h>

@protocol SPUUpdaterDelegate <NSObject>
@end
@protocol SPUStandardUserDriverDelegate <NSObject>
@end

@interface SPUUpdater : NSObject
@property(readonly) BOOL canCheckForUpdates;
@property BOOL automaticallyChecksForUpdates;
@end

@interface SPUStandardUpdaterController : NSObject
- (instancetype)initWithStartingUpdater:(BOOL)startUpdater
                        updaterDelegate:(id<SPUUpdaterDelegate>)updaterDelegate
                     userDriverDelegate:(id<SPUStandardUserDriverDelegate>)userDriverDelegate;
@property(readonly) SPUUpdater* updater;
- (void)checkForUpdates:(id)sender;
@end
