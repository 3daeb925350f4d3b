#import <Foundation/Foundation.h>
#import <UserNotifications/UserNotifications.h>

#include <mutex>

#include "platform/foundation/AppleText.h"
#include "platform/foundation/ObserverList.h"
#include "platform/notifications/SystemNotificationCenter.h"

namespace drovane {
namespace {

// What the Objective-C delegate forwards to, held weakly by it.
struct Forwarding {
  Runtime& runtime;
  NotificationCenterDelegate delegate;
};

DeliveredNotification delivered(UNNotification* notification, const Clock& clock) {
  UNNotificationContent* content = notification.request.content;
  DeliveredNotification result;
  result.identifier = utf8(notification.request.identifier);
  result.content = {utf8(content.title), utf8(content.body), content.sound != nil};
  // The system dates it on the wall clock; our times are uptime.
  const double age = clock.wallTime() - notification.date.timeIntervalSince1970;
  result.deliveredAt = clock.uptime() - (age > 0 ? age : 0);
  return result;
}

std::optional<NotificationError> failure(NSError* error) {
  if (error == nil) return std::nullopt;
  return notificationErrorFromSystem([error.domain isEqualToString:UNErrorDomain], error.code);
}

}  // namespace
}  // namespace drovane

// The centre's delegate: converts and forwards, on the main queue.
@interface DrovaneNotificationDelegate : NSObject <UNUserNotificationCenterDelegate>
- (instancetype)initWithForwarding:(std::weak_ptr<drovane::Forwarding>)forwarding;
@end

@implementation DrovaneNotificationDelegate {
  std::weak_ptr<drovane::Forwarding> _forwarding;
}

- (instancetype)initWithForwarding:(std::weak_ptr<drovane::Forwarding>)forwarding {
  if ((self = [super init])) _forwarding = std::move(forwarding);
  return self;
}

- (void)userNotificationCenter:(UNUserNotificationCenter*)center
       willPresentNotification:(UNNotification*)notification
         withCompletionHandler:(void (^)(UNNotificationPresentationOptions options))completion {
  auto forwarding = _forwarding.lock();
  if (!forwarding) return completion(0);
  auto presented = drovane::delivered(notification, forwarding->runtime.clock());
  std::weak_ptr<drovane::Forwarding> weak = forwarding;
  forwarding->runtime.postToMain([weak, presented, completion] {
    auto alive = weak.lock();
    if (!alive || !alive->delegate.willPresent) return completion(0);
    alive->delegate.willPresent(presented, [completion](unsigned options) { completion(options); });
  });
}

- (void)userNotificationCenter:(UNUserNotificationCenter*)center
    didReceiveNotificationResponse:(UNNotificationResponse*)response
             withCompletionHandler:(void (^)(void))completion {
  auto forwarding = _forwarding.lock();
  if (!forwarding) return completion();
  drovane::NotificationResponse answer{
      drovane::delivered(response.notification, forwarding->runtime.clock()),
      drovane::utf8(response.actionIdentifier)};
  std::weak_ptr<drovane::Forwarding> weak = forwarding;
  forwarding->runtime.postToMain([weak, answer, completion] {
    auto alive = weak.lock();
    if (!alive || !alive->delegate.didReceive) return completion();
    alive->delegate.didReceive(answer, [completion] { completion(); });
  });
}

@end

namespace drovane {
namespace {

class SystemNotificationCenter final : public NotificationCenter {
 public:
  explicit SystemNotificationCenter(Runtime& runtime)
      : runtime_(runtime), forwarding_(std::make_shared<Forwarding>(Forwarding{runtime, {}})) {}

  ~SystemNotificationCenter() override {
    // A centre that never had a delegate never touched the system's.
    if (delegate_ != nil && center().delegate == delegate_) center().delegate = nil;
  }

  void setDelegate(NotificationCenterDelegate delegate) override {
    // A response means the system took the notification off its list.
    if (delegate.didReceive) {
      delegate.didReceive = [didReceive = std::move(delegate.didReceive), refresh = refresher()](
                                const NotificationResponse& response, std::function<void()> done) {
        refresh();
        didReceive(response, std::move(done));
      };
    }
    forwarding_->delegate = std::move(delegate);
    if (delegate_ == nil) {
      delegate_ = [[DrovaneNotificationDelegate alloc] initWithForwarding:forwarding_];
    }
    // The centre holds its delegate weakly; this object keeps it.
    center().delegate = delegate_;
  }

  void getAuthorizationStatus(std::function<void(AuthorizationStatus)> completion) override {
    Runtime* runtime = &runtime_;
    [center() getNotificationSettingsWithCompletionHandler:^(UNNotificationSettings* settings) {
      const auto status = authorizationStatusFromSystem(settings.authorizationStatus);
      runtime->postToMain([completion, status] { completion(status); });
    }];
  }

  void requestAuthorization(
      unsigned options,
      std::function<void(bool, std::optional<NotificationError>)> completion) override {
    Runtime* runtime = &runtime_;
    [center() requestAuthorizationWithOptions:options
                            completionHandler:^(BOOL granted, NSError* error) {
                              const auto failed = failure(error);
                              runtime->postToMain(
                                  [completion, granted, failed] { completion(granted, failed); });
                            }];
  }

  void add(NotificationRequest request,
           std::function<void(std::optional<NotificationError>)> completion) override {
    UNMutableNotificationContent* content = [[UNMutableNotificationContent alloc] init];
    content.title = nsString(request.content.title);
    content.body = nsString(request.content.body);
    if (request.content.defaultSound) content.sound = UNNotificationSound.defaultSound;
    UNNotificationRequest* system =
        [UNNotificationRequest requestWithIdentifier:nsString(request.identifier)
                                             content:content
                                             trigger:nil];
    Runtime* runtime = &runtime_;
    auto refresh = refresher();
    [center() addNotificationRequest:system
               withCompletionHandler:^(NSError* error) {
                 const auto failed = failure(error);
                 runtime->postToMain([completion, failed] { completion(failed); });
                 if (!failed) refresh();
               }];
  }

  std::vector<DeliveredNotification> delivered() const override {
    std::lock_guard lock(state_->mutex);
    return state_->delivered;
  }

  ObserverToken observeDelivered(std::function<void()> observer) override {
    return observers_.add(std::move(observer));
  }

  void removeObserver(ObserverToken token) override { observers_.remove(token); }

 private:
  struct Shared {
    std::mutex mutex;
    std::vector<DeliveredNotification> delivered;
  };

  static UNUserNotificationCenter* center() {
    return UNUserNotificationCenter.currentNotificationCenter;
  }

  // Re-reads the system's delivered list and tells the observers on the
  // main queue, as long as this centre lives.
  std::function<void()> refresher() {
    std::shared_ptr<Shared> state = state_;
    std::weak_ptr<Forwarding> alive = forwarding_;
    Runtime* runtime = &runtime_;
    auto* self = this;
    return [state, alive, runtime, self] {
      [center() getDeliveredNotificationsWithCompletionHandler:^(
                    NSArray<UNNotification*>* notifications) {
        std::vector<DeliveredNotification> list;
        for (UNNotification* notification in notifications) {
          list.push_back(drovane::delivered(notification, runtime->clock()));
        }
        {
          std::lock_guard lock(state->mutex);
          state->delivered = std::move(list);
        }
        runtime->postToMain([alive, self] {
          if (!alive.lock()) return;
          self->observers_.notify();
        });
      }];
    };
  }

  Runtime& runtime_;
  std::shared_ptr<Forwarding> forwarding_;
  DrovaneNotificationDelegate* delegate_ = nil;
  std::shared_ptr<Shared> state_ = std::make_shared<Shared>();
  ObserverList<> observers_;
};

}  // namespace

std::unique_ptr<NotificationCenter> makeSystemNotificationCenter(Runtime& runtime) {
  return std::make_unique<SystemNotificationCenter>(runtime);
}

}  // namespace drovane
