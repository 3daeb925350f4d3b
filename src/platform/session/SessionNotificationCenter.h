#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/foundation/ObserverList.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/runtime/Runtime.h"
#include "platform/session/SessionConnection.h"

namespace drovane {

// The notification centre of a desktop session: authorization, delivery,
// and the user's clicks and dismissals (answered to the delegate's
// `didReceive`) all go through the session's centre. While the session is
// not connected the status is not determined and requests fail with
// `requestFailed`.
//
// Threads: main thread; every completion runs later on the main queue.
class SessionNotificationCenter final : public NotificationCenter {
 public:
  SessionNotificationCenter(Runtime& runtime, SessionConnection& connection);
  ~SessionNotificationCenter() override;
  SessionNotificationCenter(const SessionNotificationCenter&) = delete;
  SessionNotificationCenter& operator=(const SessionNotificationCenter&) = delete;

  void setDelegate(NotificationCenterDelegate delegate) override;
  void getAuthorizationStatus(std::function<void(AuthorizationStatus)> completion) override;
  void requestAuthorization(
      unsigned options,
      std::function<void(bool, std::optional<NotificationError>)> completion) override;
  void add(NotificationRequest request,
           std::function<void(std::optional<NotificationError>)> completion) override;
  std::vector<DeliveredNotification> delivered() const override;
  ObserverToken observeDelivered(std::function<void()> observer) override;
  void removeObserver(ObserverToken token) override;

 private:
  void responded(const nlohmann::json& event);
  void deliveredChanged();

  Runtime& runtime_;
  SessionConnection& connection_;
  NotificationCenterDelegate delegate_;
  std::vector<DeliveredNotification> delivered_;
  ObserverList<> observers_;
  SessionConnection::ObserverToken responseToken_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace drovane
