#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/ObserverList.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/runtime/Runtime.h"

namespace drovane {

// What the system answers when it prompts for permission.
enum class PromptAnswer { grant, refuse, fail };

// The notification centre in memory, with the system's answers scripted: for
// tests, replays and the headless program. Answers come on the runtime's
// main queue, so virtual time orders them.
//
// - `getAuthorizationStatus` answers the status on the next main-queue turn.
// - `requestAuthorization` prompts while the status is not determined: after
//   `promptDelay` seconds the scripted answer arrives: grant (status becomes
//   authorized), refuse (denied) or fail (an error; status unchanged). With a
//   determined status it answers at once without prompting: granted exactly
//   when allowed. Each prompt is counted.
// - `add` fails with requestFailed while `setAddFails(true)`, with
//   notificationsNotAllowed unless allowed; otherwise it delivers at once
//   (asking the delegate's will-present for the options), then answers.
// - `respond` stands for the user acting on a delivered notification: it
//   leaves the list and the delegate's did-receive gets the response.
//
// Main thread only.
class InMemoryNotificationCenter final : public NotificationCenter {
 public:
  explicit InMemoryNotificationCenter(
      Runtime& runtime, AuthorizationStatus status = AuthorizationStatus::notDetermined);
  ~InMemoryNotificationCenter() override;
  InMemoryNotificationCenter(const InMemoryNotificationCenter&) = delete;
  InMemoryNotificationCenter& operator=(const InMemoryNotificationCenter&) = delete;

  void setDelegate(NotificationCenterDelegate delegate) override;
  void getAuthorizationStatus(std::function<void(AuthorizationStatus)> completion) override;
  void requestAuthorization(
      unsigned options,
      std::function<void(bool granted, std::optional<NotificationError> error)> completion)
      override;
  void add(NotificationRequest request,
           std::function<void(std::optional<NotificationError>)> completion) override;
  std::vector<DeliveredNotification> delivered() const override;
  ObserverToken observeDelivered(std::function<void()> observer) override;
  void removeObserver(ObserverToken token) override;

  // The system's side, scripted.
  void setStatus(AuthorizationStatus status) { status_ = status; }
  AuthorizationStatus status() const { return status_; }
  void setPromptAnswer(PromptAnswer answer, double delay = 0) {
    answer_ = answer;
    promptDelay_ = delay;
  }
  void setAddFails(bool fails) { addFails_ = fails; }
  int promptCount() const { return prompts_; }
  // Every request added successfully, in order (the delivered list loses
  // notifications when the user acts on them; this keeps them).
  const std::vector<NotificationRequest>& posted() const { return posted_; }

  // The user clicks (`kDefaultActionIdentifier`) or dismisses
  // (`kDismissActionIdentifier`) the delivered notification at `index`
  // (oldest first). False when there is none.
  bool respond(std::size_t index, std::string_view actionIdentifier);

 private:
  void notifyObservers();
  void deliver(NotificationRequest request);
  // Posts `work` to the main queue `seconds` from now.
  void later(double seconds, std::function<void()> work);

  Runtime& runtime_;
  AuthorizationStatus status_;
  PromptAnswer answer_ = PromptAnswer::grant;
  double promptDelay_ = 0;
  bool addFails_ = false;
  int prompts_ = 0;
  NotificationCenterDelegate delegate_;
  std::vector<DeliveredNotification> delivered_;
  std::vector<NotificationRequest> posted_;
  ObserverList<> observers_;
  // Lets answers posted for later find out whether the centre still exists.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace drovane
