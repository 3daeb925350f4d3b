#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/defaults/UserDefaults.h"
#include "platform/foundation/ObserverList.h"
#include "platform/runtime/Runtime.h"
#include "platform/updater/SelfUpdater.h"
#include "platform/updater/UpdateWindow.h"

namespace drovane {

// The environment variable naming the update feed file.
inline constexpr const char* kUpdateFeedVariable = "DROVANE_UPDATE_FEED";

// The framework's own key, in its own defaults domain.
inline constexpr const char* kAutomaticChecksKey = "automaticallyChecksForUpdates";

// One release as the feed describes it.
struct FeedRelease {
  std::string shortVersion;  // shown to the user, e.g. "1.3"
  std::string version;       // the build version compared, e.g. "40"
};

// The largest feed read; a feed is a line of JSON.
inline constexpr std::size_t kMaxFeedBytes = 64 * 1024;

// Reads a feed file: a JSON object {"shortVersion": "1.3", "version": "40"}.
// Absent when the file is not a regular file of at most kMaxFeedBytes
// (a folder, a FIFO, a device), cannot be read, is not JSON, or lacks
// either text. Never blocks on the file; call it off the main thread all
// the same, since a feed may sit on a slow disk.
std::optional<FeedRelease> readFeed(const std::filesystem::path& file);

// Orders build versions by their dot-separated numbers ("1.10" > "1.9");
// a part that is not a number counts as 0, missing parts as 0.
int compareVersions(std::string_view left, std::string_view right);

// A stand-in for the self-update framework that reads one local feed file
// instead of a web feed, and never downloads or installs anything: it tells
// whether the feed offers a newer build than the running one.
//
// - start(): canCheckForUpdates turns true `readyAfter` seconds later; when
//   automatic checks are on, a quiet check runs then and every day after,
//   showing the window only when it finds an update.
// - The feed is read on a background queue; the result comes back to the
//   main thread, where the window shows.
// - checkForUpdates(): canCheckForUpdates is false until the window closes.
//   No feed configured, or a feed whose build is not newer: "You're up to
//   date."; a newer build: kUpdateFoundTitle; a feed that cannot be read:
//   kUpdateErrorTitle.
// - The automatic-check switch is stored under kAutomaticChecksKey in the
//   framework's own defaults (default on), never in the application's.
//   Daily checks follow it while the application runs: switched on, a
//   quiet check runs at once (once ready) and every day after.
class LocalFeedUpdater final : public SelfUpdater {
 public:
  struct Settings {
    Runtime& runtime;
    // The framework's own domain.
    UserDefaults& ownDefaults;
    // The feed file; absent when none is configured.
    std::optional<std::filesystem::path> feed;
    // The running application's versions; absent when the bundle lacks them.
    std::optional<std::string> shortVersion;
    std::optional<std::string> buildVersion;
    double readyAfter = 0;
    UpdateWindowPresenter present;
  };

  explicit LocalFeedUpdater(Settings settings);
  ~LocalFeedUpdater() override;

  void start() override;
  bool canCheckForUpdates() const override { return canCheck_; }
  ObserverToken observeCanCheckForUpdates(std::function<void(bool)> observer) override;
  void removeObserver(ObserverToken token) override;
  void checkForUpdates() override;
  bool automaticallyChecksForUpdates() const override;
  void setAutomaticallyChecksForUpdates(bool enabled) override;

  // What a check finds in a feed read (absent: none configured; an absent
  // release: a feed that could not be read).
  UpdateWindow checkResult(const std::optional<std::optional<FeedRelease>>& feed) const;
  // Whether the feed offers a newer build (a quiet check's question).
  bool updateAvailable(const std::optional<std::optional<FeedRelease>>& feed) const;

 private:
  enum class Check { userInitiated, background };
  void becomeReady();
  void runCheck(Check kind);
  void finishCheck(Check kind, const std::optional<std::optional<FeedRelease>>& feed);
  void setCanCheck(bool value);

  Settings settings_;
  bool started_ = false;
  bool ready_ = false;
  bool windowOpen_ = false;
  bool reading_ = false;
  bool userWaiting_ = false;  // a user's check came while a quiet one read
  SerialQueue& feedQueue_;
  bool canCheck_ = false;
  std::optional<TimerId> dailyCheck_;
  ObserverList<bool> observers_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace drovane
