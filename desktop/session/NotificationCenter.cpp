/*
 * Keeps three stores in step: each bundle's permission answer, the replies waiting on an open
 * prompt, and the list of delivered notifications. A permission request is answered at once from
 * the stored answer or joins the waiting replies, which setStatus later releases for the prompt
 * and the settings pane alike. A post is accepted only for an authorized bundle; it goes to the
 * end of the list and starts a timer that ends its banner by posting number. The list therefore
 * runs from oldest to newest, and the trimming in post relies on that.
 */
#include "desktop/session/NotificationCenter.h"

#include <algorithm>

#include "desktop/session/SessionLimits.h"

namespace drovane::desktop {

std::string_view authorizationText(NotificationAuthorization status) {
  switch (status) {
    case NotificationAuthorization::notDetermined:
      return "notDetermined";
    case NotificationAuthorization::denied:
      return "denied";
    case NotificationAuthorization::authorized:
      return "authorized";
  }
  return "notDetermined";
}

NotificationCenter::NotificationCenter(Runtime& runtime, std::function<void()> bannersChanged)
    : runtime_(runtime), bannersChanged_(std::move(bannersChanged)) {}

NotificationAuthorization NotificationCenter::status(const std::string& bundleIdentifier) const {
  auto found = statuses_.find(bundleIdentifier);
  return found == statuses_.end() ? NotificationAuthorization::notDetermined : found->second;
}

void NotificationCenter::setStatus(const std::string& bundleIdentifier,
                                   NotificationAuthorization status) {
  statuses_[bundleIdentifier] = status;
  // Going back to undetermined answers nobody, so an open prompt stays open with its replies.
  if (status == NotificationAuthorization::notDetermined) return;
  // The replies leave the map before the first one runs, so a reply that asks again or drops a
  // connection cannot change the vector being walked.
  auto waiting = prompts_.extract(bundleIdentifier);
  if (waiting.empty()) return;
  for (Waiting& each : waiting.mapped())
    each.reply(status == NotificationAuthorization::authorized);
}

void NotificationCenter::requestAuthorization(const std::string& bundleIdentifier,
                                              std::uint64_t connection,
                                              std::function<void(bool granted)> reply) {
  const NotificationAuthorization current = status(bundleIdentifier);
  if (current != NotificationAuthorization::notDetermined) {
    reply(current == NotificationAuthorization::authorized);
    return;
  }
  // A second request for the same bundle joins the same entry, so one answer releases both
  // replies.
  prompts_[bundleIdentifier].push_back({connection, std::move(reply)});
}

bool NotificationCenter::answerPrompt(const std::string& bundleIdentifier, bool grant) {
  if (!prompts_.contains(bundleIdentifier)) return false;
  setStatus(bundleIdentifier,
            grant ? NotificationAuthorization::authorized : NotificationAuthorization::denied);
  return true;
}

void NotificationCenter::dropConnection(std::uint64_t connection) {
  for (auto entry = prompts_.begin(); entry != prompts_.end();) {
    std::erase_if(entry->second,
                  [&](const Waiting& each) { return each.connection == connection; });
    // erase returns the entry after the removed one; stepping on from an erased iterator would be
    // undefined.
    entry = entry->second.empty() ? prompts_.erase(entry) : std::next(entry);
  }
}

bool NotificationCenter::post(DeliveredNotification notification) {
  if (status(notification.bundleIdentifier) != NotificationAuthorization::authorized) return false;
  // A replaced notification is removed and added again at the end, so it counts as the newest when
  // the list is trimmed.
  std::erase_if(delivered_, [&](const DeliveredNotification& each) {
    return each.id == notification.id && each.pid == notification.pid &&
           each.bundleIdentifier == notification.bundleIdentifier;
  });
  if (delivered_.size() >= kMaxDeliveredNotifications) {
    // Leaves one place free for the push below. With a limit of 3 and three listed, the last two
    // stay and the oldest goes.
    delivered_.erase(delivered_.begin(), delivered_.end() - static_cast<std::ptrdiff_t>(
                                                                kMaxDeliveredNotifications - 1));
  }
  notification.banner = true;
  // Numbers start at 1, so the default 0 never matches a posted notification.
  notification.posting = ++postings_;
  const std::uint64_t posting = notification.posting;
  delivered_.push_back(std::move(notification));
  // The timer is not cancelled when the notification or the centre goes away. The weak pointer
  // covers the centre, and the posting number covers a notification that was replaced under the
  // same id.
  runtime_.postToMainAfter(kBannerSeconds, [this, posting, alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.expired()) endBanner(posting);
  });
  return true;
}

void NotificationCenter::endBanner(std::uint64_t posting) {
  // A replaced or removed notification is not this posting any more.
  auto found =
      std::find_if(delivered_.begin(), delivered_.end(),
                   [&](const DeliveredNotification& each) { return each.posting == posting; });
  if (found == delivered_.end() || !found->banner) return;
  found->banner = false;
  if (bannersChanged_) bannersChanged_();
}

void NotificationCenter::remove(ProcessID pid, const std::vector<std::string>& ids) {
  std::erase_if(delivered_, [&](const DeliveredNotification& each) {
    return each.pid == pid && std::find(ids.begin(), ids.end(), each.id) != ids.end();
  });
}

std::optional<DeliveredNotification> NotificationCenter::respond(const std::string& id) {
  auto found = std::find_if(delivered_.begin(), delivered_.end(),
                            [&](const DeliveredNotification& each) { return each.id == id; });
  if (found == delivered_.end()) return std::nullopt;
  // Moved out first, because the erase destroys the element that found points to.
  DeliveredNotification answered = std::move(*found);
  delivered_.erase(found);
  return answered;
}

nlohmann::json NotificationCenter::toJSON() const {
  nlohmann::json statuses = nlohmann::json::object();
  for (const auto& [bundle, status] : statuses_) statuses[bundle] = authorizationText(status);
  nlohmann::json prompts = nlohmann::json::array();
  for (const auto& [bundle, replies] : prompts_) prompts.push_back(bundle);
  nlohmann::json delivered = nlohmann::json::array();
  for (const DeliveredNotification& each : delivered_) {
    delivered.push_back({{"id", each.id},
                         {"bundleIdentifier", each.bundleIdentifier},
                         {"title", each.title},
                         {"body", each.body},
                         {"banner", each.banner}});
  }
  return {{"authorization", statuses}, {"prompts", prompts}, {"delivered", delivered}};
}

}  // namespace drovane::desktop
