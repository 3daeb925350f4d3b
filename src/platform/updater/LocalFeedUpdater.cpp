/*
 * Runs update checks against a local JSON file as a small state machine on the main thread. User
 * requests, the daily timer and the switch all enter at runCheck, which posts the read to
 * feedQueue_; the result returns through postToMain to finishCheck, which decides whether a window
 * opens. reading_ and windowOpen_ keep checks from overlapping, and canCheck_ tells observers when
 * a user may ask. Delayed callbacks hold a weak reference to alive_ and return when the updater is
 * gone.
 */
#include "platform/updater/LocalFeedUpdater.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/foundation/RegularFile.h"

namespace drovane {

namespace {

constexpr double kDailyCheckInterval = 24 * 3600;

// Splits at each dot and keeps one number per part, so "4b.2" gives 0 and 2: a part counts only
// when from_chars consumes all of it without overflow. An empty text still gives one 0.
std::vector<long long> versionParts(std::string_view version) {
  std::vector<long long> parts;
  while (true) {
    const std::size_t dot = version.find('.');
    const std::string_view part = version.substr(0, dot);
    long long value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    parts.push_back(error == std::errc{} && end == part.data() + part.size() ? value : 0);
    if (dot == std::string_view::npos) break;
    version.remove_prefix(dot + 1);
  }
  return parts;
}

}  // namespace

std::optional<FeedRelease> readFeed(const std::filesystem::path& file) {
  const RegularFileRead read = readRegularFile(file, kMaxFeedBytes);
  if (read.status != RegularFileRead::Status::read) return std::nullopt;
  // Malformed input comes back as a discarded value rather than an exception, and the object test
  // below rejects it.
  const auto json = nlohmann::json::parse(read.bytes, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return std::nullopt;
  const auto shortVersion = json.find("shortVersion");
  const auto version = json.find("version");
  if (shortVersion == json.end() || !shortVersion->is_string() || version == json.end() ||
      !version->is_string()) {
    return std::nullopt;
  }
  return FeedRelease{shortVersion->get<std::string>(), version->get<std::string>()};
}

int compareVersions(std::string_view left, std::string_view right) {
  auto a = versionParts(left);
  auto b = versionParts(right);
  const std::size_t size = std::max(a.size(), b.size());
  // Padding with zeros makes "1.2" equal to "1.2.0".
  a.resize(size, 0);
  b.resize(size, 0);
  for (std::size_t i = 0; i < size; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

LocalFeedUpdater::LocalFeedUpdater(Settings settings)
    : settings_(std::move(settings)),
      feedQueue_(settings_.runtime.makeSerialQueue("com.drovane.Drovane.updater.feed",
                                                   QueuePriority::utility)) {}

LocalFeedUpdater::~LocalFeedUpdater() {
  if (dailyCheck_) settings_.runtime.invalidateTimer(*dailyCheck_);
}

void LocalFeedUpdater::start() {
  if (started_) return;
  started_ = true;
  std::weak_ptr<bool> alive = alive_;
  settings_.runtime.postToMainAfter(settings_.readyAfter, [this, alive] {
    if (alive.lock()) becomeReady();
  });
}

void LocalFeedUpdater::becomeReady() {
  ready_ = true;
  setCanCheck(true);
  // The day's tick runs whatever the switch says and asks it each time, so
  // checks follow the switch while the application runs.
  std::weak_ptr<bool> alive = alive_;
  dailyCheck_ = settings_.runtime.addRepeatingTimer(kDailyCheckInterval, [this, alive] {
    if (alive.lock() && automaticallyChecksForUpdates()) runCheck(Check::background);
  });
  if (automaticallyChecksForUpdates()) runCheck(Check::background);
}

LocalFeedUpdater::ObserverToken LocalFeedUpdater::observeCanCheckForUpdates(
    std::function<void(bool)> observer) {
  return observers_.add(std::move(observer));
}

void LocalFeedUpdater::removeObserver(ObserverToken token) { observers_.remove(token); }

void LocalFeedUpdater::setCanCheck(bool value) {
  if (canCheck_ == value) return;
  // Stored before notifying, so an observer that asks canCheckForUpdates sees the new value.
  canCheck_ = value;
  observers_.notify(value);
}

void LocalFeedUpdater::checkForUpdates() {
  if (!canCheck_) return;
  runCheck(Check::userInitiated);
}

bool LocalFeedUpdater::updateAvailable(
    const std::optional<std::optional<FeedRelease>>& feed) const {
  if (!feed || !*feed) return false;
  // A missing build version counts as "0", so a feed version of "40" is newer.
  return compareVersions((*feed)->version, settings_.buildVersion.value_or("0")) > 0;
}

UpdateWindow LocalFeedUpdater::checkResult(
    const std::optional<std::optional<FeedRelease>>& feed) const {
  const std::string current = settings_.shortVersion.value_or("?");
  const UpdateWindow upToDate{kUpToDateTitle,
                              "Drovane " + current + " is the newest version available."};
  if (!feed) return upToDate;
  const std::optional<FeedRelease>& release = *feed;
  if (!release) return {kUpdateErrorTitle, kUpdateErrorMessage};
  if (compareVersions(release->version, settings_.buildVersion.value_or("0")) <= 0) {
    return upToDate;
  }
  return {kUpdateFoundTitle, "Drovane " + release->shortVersion + " (" + release->version +
                                 ") is available; you have " + current + "."};
}

void LocalFeedUpdater::runCheck(Check kind) {
  if (windowOpen_) return;
  if (reading_) {
    // The read under way answers the user too.
    if (kind == Check::userInitiated) {
      // The flag turns the quiet read's answer into a user's one, so the window opens even when
      // nothing newer is found.
      userWaiting_ = true;
      setCanCheck(false);
    }
    return;
  }
  if (!settings_.feed) {
    // An absent outer value means no feed: a quiet check ends silently, a user's one reports up to
    // date.
    finishCheck(kind, std::nullopt);
    return;
  }
  // The main thread never touches the feed: a file at a slow or odd place
  // must not stop the menu bar.
  reading_ = true;
  if (kind == Check::userInitiated) setCanCheck(false);
  // The queue's thread uses only the copied path and the runtime; this is touched back on the main
  // thread, after the alive test.
  feedQueue_.post([&runtime = settings_.runtime, feed = *settings_.feed,
                   alive = std::weak_ptr<bool>(alive_), this, kind] {
    std::optional<FeedRelease> release = readFeed(feed);
    runtime.postToMain([alive, this, kind, release = std::move(release)] {
      if (!alive.lock()) return;
      reading_ = false;
      const Check answered = std::exchange(userWaiting_, false) ? Check::userInitiated : kind;
      // Wrapped explicitly so that a failed read arrives as a present outer value with an absent
      // release, which checkResult reports as an error.
      finishCheck(answered, std::optional<std::optional<FeedRelease>>(release));
    });
  });
}

void LocalFeedUpdater::finishCheck(Check kind,
                                   const std::optional<std::optional<FeedRelease>>& feed) {
  // A quiet check that finds nothing leaves canCheck_ alone, as runCheck did not turn it off for
  // it.
  if (kind == Check::background && !updateAvailable(feed)) return;
  const UpdateWindow window = checkResult(feed);
  windowOpen_ = true;
  setCanCheck(false);
  std::weak_ptr<bool> alive = alive_;
  auto closed = [this, alive] {
    // A repeated call finds windowOpen_ false and does nothing.
    if (!alive.lock() || !windowOpen_) return;
    windowOpen_ = false;
    setCanCheck(ready_);
  };
  if (settings_.present) {
    settings_.present(window, std::move(closed));
  } else {
    closed();
  }
}

bool LocalFeedUpdater::automaticallyChecksForUpdates() const {
  return settings_.ownDefaults.boolValue(kAutomaticChecksKey).value_or(true);
}

void LocalFeedUpdater::setAutomaticallyChecksForUpdates(bool enabled) {
  // Read before the write below; afterwards the old state is lost, and switching on could not be
  // told from a repeat.
  const bool wasOn = automaticallyChecksForUpdates();
  settings_.ownDefaults.set(kAutomaticChecksKey, DefaultsValue(enabled));
  // Switched on while running: the quiet check a launch would make runs now,
  // and the daily ones follow.
  if (enabled && !wasOn && ready_) runCheck(Check::background);
}

}  // namespace drovane
