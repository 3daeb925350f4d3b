#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drovane {

// The system's notification permission, numbered as the platform numbers it.
// Authorized and provisional count as allowed.
enum class AuthorizationStatus {
  notDetermined = 0,
  denied = 1,
  authorized = 2,
  provisional = 3,
  ephemeral = 4
};

bool isAllowed(AuthorizationStatus status);
std::string_view authorizationStatusName(AuthorizationStatus status);
std::optional<AuthorizationStatus> authorizationStatusNamed(std::string_view name);

// Authorization options, as bits (alert 4 | sound 2 = 6).
enum AuthorizationOption : unsigned {
  kAuthorizationBadge = 1,
  kAuthorizationSound = 2,
  kAuthorizationAlert = 4
};

// How a notification shown while the application is in front is presented
// (bits: sound 2, list 8, banner 16).
enum PresentationOption : unsigned {
  kPresentationSound = 2,
  kPresentationList = 8,
  kPresentationBanner = 16
};

// Why a request failed, in the platform's terms.
enum class NotificationError { notificationsNotAllowed, requestFailed };

// The system's raw authorization status: a status the system adds later
// counts as denied, so nothing is posted on a permission nobody understands.
AuthorizationStatus authorizationStatusFromSystem(std::int64_t raw);

// The user-notifications error domain's "notifications not allowed" code.
inline constexpr std::int64_t kSystemNotificationsNotAllowedCode = 1;

// A system error: "not allowed" in the user-notifications domain, else a
// failed request.
NotificationError notificationErrorFromSystem(bool userNotificationsDomain, std::int64_t code);

struct NotificationContent {
  std::string title;
  std::string body;
  bool defaultSound = false;
  friend bool operator==(const NotificationContent&, const NotificationContent&) = default;
};

// One request: an identifier of the caller's choosing (a request with the
// identifier of a delivered notification replaces it) and its content; always
// delivered at once (no trigger).
struct NotificationRequest {
  std::string identifier;
  NotificationContent content;
};

struct DeliveredNotification {
  std::string identifier;
  NotificationContent content;
  double deliveredAt = 0;  // runtime uptime
  // What the delegate's will-present answer asked for (0 when there is no
  // delegate or it did not answer).
  unsigned presentationOptions = 0;
};

// The platform's default action: the user clicked the notification itself.
inline constexpr std::string_view kDefaultActionIdentifier =
    "com.apple.UNNotificationDefaultActionIdentifier";
// The user dismissed it.
inline constexpr std::string_view kDismissActionIdentifier =
    "com.apple.UNNotificationDismissActionIdentifier";

struct NotificationResponse {
  DeliveredNotification notification;
  std::string actionIdentifier;
};

// The centre's delegate, as closures. Both are called on the main thread;
// each must call its completion handler (the centre tolerates a late or
// missing call). An empty closure is not called.
struct NotificationCenterDelegate {
  // A notification about to be delivered; answer the presentation options.
  std::function<void(const DeliveredNotification&, std::function<void(unsigned options)>)>
      willPresent;
  // The user acted on a delivered notification.
  std::function<void(const NotificationResponse&, std::function<void()> done)> didReceive;
};

// The user-notification centre of this application.
//
// Threads: call from the main thread. Every completion handler is called
// later on the main queue (never inline), exactly once, however the request
// ends; it is called even when the caller is gone, so callers guard their
// state with weak references.
class NotificationCenter {
 public:
  using ObserverToken = std::uint64_t;

  virtual ~NotificationCenter() = default;

  virtual void setDelegate(NotificationCenterDelegate delegate) = 0;

  // The current permission.
  virtual void getAuthorizationStatus(std::function<void(AuthorizationStatus)> completion) = 0;

  // Asks for permission with `options`. The system prompts only while the
  // status is not determined; otherwise it answers from the status at once.
  // The answer is granted (true) or refused (false), or an error.
  virtual void requestAuthorization(
      unsigned options,
      std::function<void(bool granted, std::optional<NotificationError> error)> completion) = 0;

  // Delivers `request` now; the completion gets the error, if any. A request
  // is refused with notificationsNotAllowed unless the status is allowed.
  virtual void add(NotificationRequest request,
                   std::function<void(std::optional<NotificationError>)> completion) = 0;

  // Notifications delivered and not yet dismissed or clicked, oldest first.
  virtual std::vector<DeliveredNotification> delivered() const = 0;

  // Called (main thread) whenever the delivered list changes; for displays.
  virtual ObserverToken observeDelivered(std::function<void()> observer) = 0;
  virtual void removeObserver(ObserverToken token) = 0;
};

}  // namespace drovane
