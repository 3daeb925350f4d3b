/*
 * Plays the system's part in notifications from scripted settings and keeps the delivered list in
 * memory. Completions are posted to the runtime's main queue, while observers and the delegate are
 * called directly from within add and respond. An added request is recorded, put in the delivered
 * list, announced to observers and then shown to the delegate, in that order.
 */
#include "platform/notifications/InMemoryNotificationCenter.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace drovane {

InMemoryNotificationCenter::InMemoryNotificationCenter(Runtime& runtime, AuthorizationStatus status)
    : runtime_(runtime), status_(status) {}

// Callbacks that outlive the centre hold a weak pointer to this flag; an expired pointer or a
// false value tells them not to touch the members.
InMemoryNotificationCenter::~InMemoryNotificationCenter() { *alive_ = false; }

void InMemoryNotificationCenter::setDelegate(NotificationCenterDelegate delegate) {
  delegate_ = std::move(delegate);
}

void InMemoryNotificationCenter::later(double seconds, std::function<void()> work) {
  // The answer reaches the caller even when the centre is gone: the work
  // only reads values it captured.
  runtime_.postToMainAfter(seconds, std::move(work));
}

void InMemoryNotificationCenter::getAuthorizationStatus(
    std::function<void(AuthorizationStatus)> completion) {
  // Copied now, so a setStatus call made before the queue turn does not alter this answer.
  AuthorizationStatus status = status_;
  later(0, [completion = std::move(completion), status] {
    if (completion) completion(status);
  });
}

void InMemoryNotificationCenter::requestAuthorization(
    unsigned /*options*/,
    std::function<void(bool granted, std::optional<NotificationError> error)> completion) {
  if (status_ != AuthorizationStatus::notDetermined) {
    bool granted = isAllowed(status_);
    later(0, [completion = std::move(completion), granted] {
      if (completion) completion(granted, std::nullopt);
    });
    return;
  }
  // The status stays notDetermined until the answer arrives, so a second request made during the
  // delay prompts, and counts, again.
  ++prompts_;
  // The scripted answer is fixed when the prompt starts; a later setPromptAnswer affects only
  // later prompts.
  PromptAnswer answer = answer_;
  std::weak_ptr<bool> alive = alive_;
  runtime_.postToMainAfter(promptDelay_, [this, alive, answer, completion = std::move(completion)] {
    // The user's answer changes the system's status before the caller hears it.
    if (auto live = alive.lock(); live && *live) {
      if (answer == PromptAnswer::grant) status_ = AuthorizationStatus::authorized;
      if (answer == PromptAnswer::refuse) status_ = AuthorizationStatus::denied;
    }
    if (!completion) return;
    if (answer == PromptAnswer::fail) {
      completion(false, NotificationError::requestFailed);
    } else {
      completion(answer == PromptAnswer::grant, std::nullopt);
    }
  });
}

void InMemoryNotificationCenter::add(
    NotificationRequest request, std::function<void(std::optional<NotificationError>)> completion) {
  std::optional<NotificationError> error;
  // Tested before the permission, so a scripted failure gives requestFailed even when the status
  // is denied.
  if (addFails_) {
    error = NotificationError::requestFailed;
  } else if (!isAllowed(status_)) {
    error = NotificationError::notificationsNotAllowed;
  } else {
    deliver(std::move(request));
  }
  later(0, [completion = std::move(completion), error] {
    if (completion) completion(error);
  });
}

void InMemoryNotificationCenter::deliver(NotificationRequest request) {
  // Copied rather than moved, because the request is still needed below.
  posted_.push_back(request);
  DeliveredNotification notification{request.identifier, request.content, runtime_.clock().uptime(),
                                     0};
  // A request with the identifier of a delivered notification replaces it.
  std::erase_if(delivered_, [&](const DeliveredNotification& delivered) {
    return delivered.identifier == request.identifier;
  });
  // A replacement goes to the end as the newest: adding A, B and then A again leaves B, A.
  delivered_.push_back(notification);
  notifyObservers();
  if (!delegate_.willPresent) return;
  std::weak_ptr<bool> alive = alive_;
  // The delegate may answer after the list has changed, so the entry is looked up again by
  // identifier. If it has gone by then, the options are dropped.
  std::string identifier = notification.identifier;
  delegate_.willPresent(notification, [this, alive, identifier](unsigned options) {
    auto live = alive.lock();
    if (!live || !*live) return;
    for (DeliveredNotification& delivered : delivered_) {
      if (delivered.identifier == identifier) delivered.presentationOptions = options;
    }
  });
}

std::vector<DeliveredNotification> InMemoryNotificationCenter::delivered() const {
  return delivered_;
}

NotificationCenter::ObserverToken InMemoryNotificationCenter::observeDelivered(
    std::function<void()> observer) {
  return observers_.add(std::move(observer));
}

void InMemoryNotificationCenter::removeObserver(ObserverToken token) { observers_.remove(token); }

void InMemoryNotificationCenter::notifyObservers() { observers_.notify(); }

bool InMemoryNotificationCenter::respond(std::size_t index, std::string_view actionIdentifier) {
  if (index >= delivered_.size()) return false;
  // The response takes its own copy, because the next statement erases the entry. Observers and
  // the delegate then both find the list without it.
  NotificationResponse response{delivered_[index], std::string(actionIdentifier)};
  delivered_.erase(delivered_.begin() + static_cast<std::ptrdiff_t>(index));
  notifyObservers();
  if (delegate_.didReceive) delegate_.didReceive(response, [] {});
  return true;
}

}  // namespace drovane
