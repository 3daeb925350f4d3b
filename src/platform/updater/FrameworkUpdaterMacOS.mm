#import <Foundation/Foundation.h>
#import <Sparkle/Sparkle.h>

#include "platform/foundation/ObserverList.h"
#include "platform/updater/FrameworkUpdater.h"

namespace drovane {
namespace {

// The last value seen and the observers, shared with the key-value observer.
struct CanCheck {
  bool value = false;
  ObserverList<bool> observers;
};

}  // namespace
}  // namespace drovane

// Receives the framework's canCheckForUpdates and hands it to the main queue.
@interface DrovaneCanCheckObserver : NSObject
- (instancetype)initWithRuntime:(drovane::Runtime*)runtime
                          state:(std::weak_ptr<drovane::CanCheck>)state;
@end

@implementation DrovaneCanCheckObserver {
  drovane::Runtime* _runtime;
  std::weak_ptr<drovane::CanCheck> _state;
}

- (instancetype)initWithRuntime:(drovane::Runtime*)runtime
                          state:(std::weak_ptr<drovane::CanCheck>)state {
  if ((self = [super init])) {
    _runtime = runtime;
    _state = std::move(state);
  }
  return self;
}

- (void)observeValueForKeyPath:(NSString*)keyPath
                      ofObject:(id)object
                        change:(NSDictionary<NSKeyValueChangeKey, id>*)change
                       context:(void*)context {
  id value = change[NSKeyValueChangeNewKey];
  const bool canCheck = [value isKindOfClass:[NSNumber class]] && [(NSNumber*)value boolValue];
  std::weak_ptr<drovane::CanCheck> weak = _state;
  _runtime->postToMain([weak, canCheck] {
    auto state = weak.lock();
    if (!state || state->value == canCheck) return;
    state->value = canCheck;
    state->observers.notify(canCheck);
  });
}

@end

namespace drovane {
namespace {

NSString* const kCanCheckForUpdates = @"canCheckForUpdates";

class FrameworkUpdater final : public SelfUpdater {
 public:
  explicit FrameworkUpdater(Runtime& runtime) : runtime_(runtime) {}

  ~FrameworkUpdater() override {
    if (controller_ != nil) {
      [controller_.updater removeObserver:observer_ forKeyPath:kCanCheckForUpdates];
    }
  }

  void start() override {
    if (controller_ != nil) return;
    controller_ = [[SPUStandardUpdaterController alloc] initWithStartingUpdater:YES
                                                                updaterDelegate:nil
                                                             userDriverDelegate:nil];
    observer_ = [[DrovaneCanCheckObserver alloc] initWithRuntime:&runtime_ state:state_];
    [controller_.updater addObserver:observer_
                          forKeyPath:kCanCheckForUpdates
                             options:NSKeyValueObservingOptionInitial | NSKeyValueObservingOptionNew
                             context:nullptr];
  }

  bool canCheckForUpdates() const override { return state_->value; }

  ObserverToken observeCanCheckForUpdates(std::function<void(bool)> observer) override {
    return state_->observers.add(std::move(observer));
  }

  void removeObserver(ObserverToken token) override { state_->observers.remove(token); }

  void checkForUpdates() override {
    if (controller_ == nil || !state_->value) return;
    [controller_ checkForUpdates:nil];
  }

  bool automaticallyChecksForUpdates() const override {
    return controller_ != nil && controller_.updater.automaticallyChecksForUpdates;
  }

  void setAutomaticallyChecksForUpdates(bool enabled) override {
    if (controller_ != nil) controller_.updater.automaticallyChecksForUpdates = enabled;
  }

 private:
  Runtime& runtime_;
  std::shared_ptr<CanCheck> state_ = std::make_shared<CanCheck>();
  SPUStandardUpdaterController* controller_ = nil;
  DrovaneCanCheckObserver* observer_ = nil;
};

}  // namespace

std::unique_ptr<SelfUpdater> makeFrameworkUpdater(Runtime& runtime) {
  return std::make_unique<FrameworkUpdater>(runtime);
}

}  // namespace drovane
