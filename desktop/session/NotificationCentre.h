#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace drovane::desktop {

// How long a notification shows as a banner before it stays only in the
// list, as the system's banners do.
inline constexpr double kBannerSeconds = 5.0;

enum class NotificationAuthorization { notDetermined, denied, authorized };

std::string_view authorizationText(NotificationAuthorization status);

// One delivered notification, as the centre lists it.
struct DeliveredNotification {
  std::string id;
  std::string bundleIdentifier;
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
// Main thread only; the runtime outlives the centre.
class NotificationCentre {
 public:
  NotificationCentre(Runtime& runtime, std::function<void()> bannersChanged);

  NotificationAuthorization status(const std::string& bundleIdentifier) const;
  // Sets the answer directly (the Notifications pane).
  void setStatus(const std::string& bundleIdentifier, NotificationAuthorization status);

  // The application asks for permission. Determined: `reply` is called at
  // once with whether it is authorized. Otherwise a prompt opens and
  // `reply` waits for the user's answer.
  void requestAuthorization(const std::string& bundleIdentifier,
                            std::function<void(bool granted)> reply);
  // The user's answer to an open prompt; false when none was open.
  bool answerPrompt(const std::string& bundleIdentifier, bool grant);
  // Forgets the replies of an application that went away.
  void dropPrompts(const std::string& bundleIdentifier);

  // False (nothing delivered) unless the application is authorized. A
  // notification with the id of one already shown replaces it, as a banner
  // again for the whole time.
  bool post(DeliveredNotification notification);
  void remove(const std::string& bundleIdentifier, const std::vector<std::string>& ids);

  // The user clicked ("default") or dismissed ("dismiss") a notification;
  // both remove it. Answers the application to tell, absent when unknown.
  std::optional<std::string> respond(const std::string& id);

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
  std::map<std::string, std::vector<std::function<void(bool)>>> prompts_;
  std::vector<DeliveredNotification> delivered_;
};

}  // namespace drovane::desktop
