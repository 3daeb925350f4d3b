#include "platform/updater/LocalFeedUpdater.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace drovane {

namespace {

constexpr double kDailyCheckInterval = 24 * 3600;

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
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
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
  a.resize(size, 0);
  b.resize(size, 0);
  for (std::size_t i = 0; i < size; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

LocalFeedUpdater::LocalFeedUpdater(Settings settings) : settings_(std::move(settings)) {}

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
  if (!automaticallyChecksForUpdates()) return;
  runCheck(Check::background);
  std::weak_ptr<bool> alive = alive_;
  dailyCheck_ = settings_.runtime.addRepeatingTimer(kDailyCheckInterval, [this, alive] {
    if (alive.lock() && automaticallyChecksForUpdates()) runCheck(Check::background);
  });
}

LocalFeedUpdater::ObserverToken LocalFeedUpdater::observeCanCheckForUpdates(
    std::function<void(bool)> observer) {
  return observers_.add(std::move(observer));
}

void LocalFeedUpdater::removeObserver(ObserverToken token) { observers_.remove(token); }

void LocalFeedUpdater::setCanCheck(bool value) {
  if (canCheck_ == value) return;
  canCheck_ = value;
  observers_.notify(value);
}

void LocalFeedUpdater::checkForUpdates() {
  if (!canCheck_) return;
  runCheck(Check::userInitiated);
}

bool LocalFeedUpdater::updateAvailable() const {
  if (!settings_.feed) return false;
  const auto release = readFeed(*settings_.feed);
  return release && compareVersions(release->version, settings_.buildVersion.value_or("0")) > 0;
}

UpdateWindow LocalFeedUpdater::checkResult() const {
  const std::string current = settings_.shortVersion.value_or("?");
  const UpdateWindow upToDate{kUpToDateTitle,
                              "Drovane " + current + " is the newest version available."};
  if (!settings_.feed) return upToDate;
  const auto release = readFeed(*settings_.feed);
  if (!release) return {kUpdateErrorTitle, kUpdateErrorMessage};
  if (compareVersions(release->version, settings_.buildVersion.value_or("0")) <= 0) {
    return upToDate;
  }
  return {kUpdateFoundTitle, "Drovane " + release->shortVersion + " (" + release->version +
                                 ") is available; you have " + current + "."};
}

void LocalFeedUpdater::runCheck(Check kind) {
  if (windowOpen_) return;
  if (kind == Check::background && !updateAvailable()) return;
  const UpdateWindow window = checkResult();
  windowOpen_ = true;
  setCanCheck(false);
  std::weak_ptr<bool> alive = alive_;
  auto closed = [this, alive] {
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
  settings_.ownDefaults.set(kAutomaticChecksKey, DefaultsValue(enabled));
}

}  // namespace drovane
