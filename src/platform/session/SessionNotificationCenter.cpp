/*
 * Turns notification calls into session requests and keeps a local list of what was delivered. An
 * accepted post replaces the entry with the same identifier, tells the delegate and then the
 * list's observers. A response event from the session looks its notification up in that list,
 * removes it and hands it to the delegate. Replies that touch the list first check alive_, since
 * they can outlast the centre.
 */
#include "platform/session/SessionNotificationCenter.h"

#include <algorithm>

#include "platform/session/SessionJson.h"

namespace drovane {

using nlohmann::json;

SessionNotificationCenter::SessionNotificationCenter(Runtime& runtime,
                                                     SessionConnection& connection)
    : runtime_(runtime), connection_(connection) {
  responseToken_ =
      connection_.onEvent("notification.response", [this](const json& event) { responded(event); });
}

SessionNotificationCenter::~SessionNotificationCenter() {
  // The response handler holds a plain `this`. Replies to `add` that are still pending are covered
  // by alive_ instead.
  connection_.removeObserver(responseToken_);
}

void SessionNotificationCenter::setDelegate(NotificationCenterDelegate delegate) {
  delegate_ = std::move(delegate);
}

void SessionNotificationCenter::getAuthorizationStatus(
    std::function<void(AuthorizationStatus)> completion) {
  connection_.request({{"op", "notifications.settings"}}, [completion](std::optional<json> reply) {
    std::optional<AuthorizationStatus> status;
    // Comparing the optional with true means a missing or mistyped "ok" counts as a failure, just
    // like false.
    if (reply && boolMember(*reply, "ok") == true)
      status = authorizationStatusNamed(stringMember(*reply, "status").value_or(""));
    // No reply, a refusal and a status without a known value all end here as notDetermined.
    completion(status.value_or(AuthorizationStatus::notDetermined));
  });
}

void SessionNotificationCenter::requestAuthorization(
    unsigned, std::function<void(bool, std::optional<NotificationError>)> completion) {
  connection_.request({{"op", "notifications.requestAuthorization"}},
                      [completion](std::optional<json> reply) {
                        // A failed request and a user's refusal stay distinct: the first gives
                        // false with requestFailed, the second gives false with no error.
                        if (!reply || boolMember(*reply, "ok") != true) {
                          completion(false, NotificationError::requestFailed);
                          return;
                        }
                        completion(boolMember(*reply, "granted").value_or(false), std::nullopt);
                      });
}

void SessionNotificationCenter::add(
    NotificationRequest request, std::function<void(std::optional<NotificationError>)> completion) {
  // The time is taken when `add` is called, not when the session replies.
  DeliveredNotification delivered{request.identifier, request.content, runtime_.clock().uptime(),
                                  0};
  const json body = {{"op", "notifications.post"},
                     {"id", request.identifier},
                     {"title", request.content.title},
                     {"body", request.content.body}};
  // `mutable` lets the lambda move its own copy of the notification into the list. `completion` is
  // captured separately, so it can run even when the centre is gone.
  connection_.request(body, [this, alive = std::weak_ptr<bool>(alive_), completion,
                             delivered = std::move(delivered)](std::optional<json> reply) mutable {
    std::optional<NotificationError> error;
    if (!reply) {
      error = NotificationError::requestFailed;
    } else if (boolMember(*reply, "ok") != true) {
      // Only this exact text means the user has not allowed notifications. Another text, or none,
      // becomes requestFailed.
      error = stringMember(*reply, "error") == "not authorized"
                  ? NotificationError::notificationsNotAllowed
                  : NotificationError::requestFailed;
    }
    if (!error && !alive.expired()) {
      // One entry per identifier: posting "a", "b" and then "a" again leaves "b", "a", with the
      // newer content.
      std::erase_if(delivered_, [&](const DeliveredNotification& each) {
        return each.identifier == delivered.identifier;
      });
      const auto present = [](unsigned) {};
      // The delegate must be called before the move below, which takes the notification's
      // contents. A delegate that calls delivered() here does not find the new entry yet.
      if (delegate_.willPresent) delegate_.willPresent(delivered, present);
      delivered_.push_back(std::move(delivered));
      deliveredChanged();
    }
    // Runs last, so on success a completion that reads delivered() finds the notification there.
    if (completion) completion(error);
  });
}

std::vector<DeliveredNotification> SessionNotificationCenter::delivered() const {
  return delivered_;
}

NotificationCenter::ObserverToken SessionNotificationCenter::observeDelivered(
    std::function<void()> observer) {
  return observers_.add(std::move(observer));
}

void SessionNotificationCenter::removeObserver(ObserverToken token) { observers_.remove(token); }

void SessionNotificationCenter::deliveredChanged() { observers_.notify(); }

void SessionNotificationCenter::responded(const json& event) {
  const std::optional<std::string> id = stringMember(event, "id");
  if (!id) return;  // not one of ours
  // Anything but "dismiss", including a missing action, counts as the default action.
  const std::string action = stringMember(event, "action") == "dismiss"
                                 ? std::string(kDismissActionIdentifier)
                                 : std::string(kDefaultActionIdentifier);
  auto found =
      std::find_if(delivered_.begin(), delivered_.end(),
                   [&](const DeliveredNotification& each) { return each.identifier == *id; });
  // An identifier not in the list is ignored. That also covers a second response to one
  // notification, as the first removed the entry.
  if (found == delivered_.end()) return;
  // Copied before the erase, which makes `found` invalid.
  NotificationResponse response{*found, action};
  delivered_.erase(found);
  // Observers hear of the shorter list before the delegate gets the response, so a delegate that
  // reads delivered() no longer finds the entry.
  deliveredChanged();
  if (delegate_.didReceive) delegate_.didReceive(response, [] {});
}

}  // namespace drovane
