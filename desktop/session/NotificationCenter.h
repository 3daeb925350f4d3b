#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/ProcessID.h"
#include "platform/runtime/Runtime.h"

namespace drovane::desktop {

// How long a notification shows as a banner before it stays only in the
// list, as the system's banners do.
inline constexpr double kBannerSeconds = 5.0;

enum class NotificationAuthorization { notDetermined, denied, authorized };

std::string_view authorizationText(NotificationAuthorization status);

// One delivered notification, as the centre lists it. It belongs to the
// process that posted it: two instances of one application keep their own.
struct DeliveredNotification {
  std::string id;
  std::string bundleIdentifier;
  ProcessID pid = 0;
  std::string title;
  std::string body;
  bool banner = true;         // still shown as a banner
  std::uint64_t posting = 0;  // which post this is (the centre numbers them)
};

// The session's notification centre: each application's authorization
// (asked once, answered by the user from the control surface), the
// notifications delivered, and the user's clicks and dismissals, which go
// back to the application that posted them. A delivered notification is a
// banner for kBannerSeconds on the runtime's clock, then only listed;
// `bannersChanged` runs when a banner ends so the session can show it.
// At most kMaxDeliveredNotifications stay listed; a newer one pushes out the
// oldest. Main thread only; the runtime outlives the centre.
//
// Not the platform's `drovane::NotificationCenter` (which applications use
// and which reaches this one over the socket): this is the session's side.
class NotificationCenter {
 public:
  NotificationCenter(Runtime& runtime, std::function<void()> bannersChanged);

  NotificationAuthorization status(const std::string& bundleIdentifier) const;
  // Whether the bundle has an answer of its own, and how many do.
  bool hasStatus(const std::string& bundleIdentifier) const {
    return statuses_.contains(bundleIdentifier);
  }
  std::size_t statusCount() const { return statuses_.size(); }
  // Sets the answer directly (the Notifications pane).
  void setStatus(const std::string& bundleIdentifier, NotificationAuthorization status);

  // A connection of the application asks for permission. Determined:
  // `reply` is called at once with whether it is authorized. Otherwise a
  // prompt opens (one per bundle) and `reply` waits for the user's answer.
  void requestAuthorization(const std::string& bundleIdentifier, std::uint64_t connection,
                            std::function<void(bool granted)> reply);
  // The user's answer to an open prompt; false when none was open.
  bool answerPrompt(const std::string& bundleIdentifier, bool grant);
  // Forgets the replies a connection that went away waited for; a prompt no
  // other connection waits on closes.
  void dropConnection(std::uint64_t connection);

  // False (nothing delivered) unless the application is authorized. A
  // notification with the id of one the same process posted replaces it, as
  // a banner again for the whole time.
  bool post(DeliveredNotification notification);
  void remove(ProcessID pid, const std::vector<std::string>& ids);

  // The user clicked ("default") or dismissed ("dismiss") a notification;
  // both remove it. Answers who posted it, absent when unknown.
  std::optional<DeliveredNotification> respond(const std::string& id);

  const std::vector<DeliveredNotification>& delivered() const { return delivered_; }

  // {"authorization": {bundle: status}, "prompts": [bundle],
  //  "delivered": [{id, bundleIdentifier, title, body, banner}]}
  nlohmann::json toJSON() const;

 private:
  void endBanner(std::uint64_t posting);

  Runtime& runtime_;
  std::function<void()> bannersChanged_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::uint64_t postings_ = 0;
  std::map<std::string, NotificationAuthorization> statuses_;
  struct Waiting {
    std::uint64_t connection = 0;
    std::function<void(bool)> reply;
  };
  std::map<std::string, std::vector<Waiting>> prompts_;
  std::vector<DeliveredNotification> delivered_;
};

}  // namespace drovane::desktop
