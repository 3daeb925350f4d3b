/*
 * Drives LocalFeedUpdater, and the UpdaterController on top of it, through virtual time with a
 * JSON file as the feed. Constructing a controller starts the updater, which becomes able to check
 * after readyAfter seconds; a check then reads the feed, compares its build version with the
 * fixture's 34 and may show a window. Tests advance or drain the runtime between these steps,
 * since readiness and the result of reading a file arrive through it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/runtime/VirtualRuntime.h"
#include "platform/updater/LocalFeedUpdater.h"
#include "platform/updater/UpdaterController.h"
#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The updater is declared last because it is given the runtime, the defaults and a callback that
// writes to shown and close: it is built after them and destroyed before them.
struct Fixture {
  explicit Fixture(std::optional<std::filesystem::path> feed = std::nullopt,
                   double readyAfter = 1.0)
      : updater({runtime, frameworkDefaults, std::move(feed), "1.2", "34", readyAfter,
                 [this](const UpdateWindow& window, std::function<void()> closed) {
                   shown.push_back(window);
                   // Kept rather than called, so a window stays open, and checking stays
                   // unavailable, until the test calls close().
                   close = std::move(closed);
                 }}) {}

  VirtualRuntime runtime;
  InMemoryUserDefaults frameworkDefaults;
  std::vector<UpdateWindow> shown;
  std::function<void()> close;
  LocalFeedUpdater updater;
};

TEST(Versions, BuildVersionsCompareByTheirNumbers) {
  // Compared number by number: 10 beats 9 although 1.10 sorts before 1.9 as text, a missing part
  // counts as 0, and x counts as 0 too.
  EXPECT_GT(compareVersions("1.10", "1.9"), 0);
  EXPECT_EQ(compareVersions("34", "34.0"), 0);
  EXPECT_LT(compareVersions("34", "40"), 0);
  EXPECT_EQ(compareVersions("x", "0"), 0);
}

TEST(UpdaterController, CanCheckIsFalseUntilTheFrameworkReportsThenMirrorsIt) {
  Fixture f;
  // Automatic checks are off so that the check requested below is the sole one.
  f.frameworkDefaults.set(kAutomaticChecksKey, DefaultsValue(false));
  UpdaterController controller(f.updater);
  int changes = 0;
  controller.observe([&] { ++changes; });
  EXPECT_FALSE(controller.canCheckForUpdates());
  controller.checkForUpdates();  // too early: the framework ignores it
  f.runtime.advanceBy(0.5);
  EXPECT_FALSE(controller.canCheckForUpdates());
  EXPECT_THAT(f.shown, IsEmpty());
  f.runtime.advanceBy(0.5);
  EXPECT_TRUE(controller.canCheckForUpdates());
  EXPECT_EQ(changes, 1);

  // A check makes it false until the framework's window closes.
  controller.checkForUpdates();
  ASSERT_EQ(f.shown.size(), 1u);
  EXPECT_EQ(f.shown[0].title, kUpToDateTitle);
  EXPECT_FALSE(controller.canCheckForUpdates());
  f.close();
  EXPECT_TRUE(controller.canCheckForUpdates());
  // Three changes: true at 1.0 s, false when the check opened its window, true again on close.
  EXPECT_EQ(changes, 3);
}

TEST(UpdaterController, TheInitialValueCountsWhenTheFrameworkIsReadyAtOnce) {
  Fixture f(std::nullopt, 0);
  // The updater turns ready before a controller exists to hear it, so the controller has to read
  // the current value when it is made.
  f.updater.start();
  f.runtime.runUntilIdle();
  UpdaterController controller(f.updater);  // start again is ignored
  EXPECT_TRUE(controller.canCheckForUpdates());
}

TEST(LocalFeedUpdater, ACheckReportsWhatTheFeedOffers) {
  testing::TemporaryFolder folder;
  struct Case {
    const char* feed;  // null: no file
    const char* title;
  };
  // The fixture is version 1.2, build 34, so build 40 is an update while 34 and 30 are not. The
  // fourth feed is an error: its version is a number, not a string, and shortVersion is absent.
  const Case cases[] = {
      {R"({"shortVersion": "1.3", "version": "40"})", kUpdateFoundTitle},
      {R"({"shortVersion": "1.2", "version": "34"})", kUpToDateTitle},
      {R"({"shortVersion": "1.1", "version": "30"})", kUpToDateTitle},
      {R"({"version": 40})", kUpdateErrorTitle},
      {"not json", kUpdateErrorTitle},
      {nullptr, kUpdateErrorTitle},  // named but missing
  };
  int index = 0;
  for (const Case& c : cases) {
    const auto file = folder.path() / ("feed" + std::to_string(index++) + ".json");
    if (c.feed != nullptr) folder.writeFile(file.filename().string(), c.feed);
    Fixture f(file, 0);
    f.frameworkDefaults.set(kAutomaticChecksKey, DefaultsValue(false));
    UpdaterController controller(f.updater);
    // The first drain lets the updater become ready, without which the check would be ignored; the
    // second delivers the result of reading the file.
    f.runtime.runUntilIdle();
    controller.checkForUpdates();
    f.runtime.runUntilIdle();
    ASSERT_EQ(f.shown.size(), 1u) << (c.feed ? c.feed : "(missing)");
    EXPECT_EQ(f.shown[0].title, c.title) << (c.feed ? c.feed : "(missing)");
  }
}

TEST(LocalFeedUpdater, AFeedThatIsNoRegularFileIsAnErrorNeverAHangOrAnEndlessRead) {
  testing::TemporaryFolder folder;
  folder.makeFolder("folder");
  // Opening a FIFO for reading normally blocks until a writer appears, /dev/zero never ends, and
  // huge.json is one byte over the limit.
  ASSERT_EQ(::mkfifo((folder.path() / "fifo").c_str(), 0600), 0);
  folder.writeFileOfSize("huge.json", kMaxFeedBytes + 1);
  for (const std::filesystem::path& feed :
       {folder.path() / "folder", folder.path() / "fifo", std::filesystem::path("/dev/zero"),
        folder.path() / "huge.json"}) {
    Fixture f(feed, 0);
    f.frameworkDefaults.set(kAutomaticChecksKey, DefaultsValue(false));
    UpdaterController controller(f.updater);
    f.runtime.runUntilIdle();
    controller.checkForUpdates();
    EXPECT_TRUE(f.shown.empty()) << feed << ": read on the main thread";
    f.runtime.runUntilIdle();
    ASSERT_EQ(f.shown.size(), 1u) << feed;
    EXPECT_EQ(f.shown[0].title, kUpdateErrorTitle) << feed;
  }
}

TEST(LocalFeedUpdater, AutomaticChecksSpeakOnlyWhenAnUpdateExists) {
  testing::TemporaryFolder folder;
  const auto feed = folder.writeFile("feed.json", R"({"shortVersion": "1.2", "version": "34"})");
  Fixture quiet(feed, 0);
  UpdaterController controller(quiet.updater);
  quiet.runtime.advanceBy(1);
  EXPECT_THAT(quiet.shown, IsEmpty());

  folder.writeFile("feed.json", R"({"shortVersion": "1.3", "version": "40"})");
  // The same updater rereads the file a day later and now finds build 40 over 34.
  quiet.runtime.advanceBy(24 * 3600);
  ASSERT_EQ(quiet.shown.size(), 1u);
  EXPECT_EQ(quiet.shown[0].title, kUpdateFoundTitle);
}

TEST(LocalFeedUpdater, TurningAutomaticChecksOnWhileRunningStartsThem) {
  testing::TemporaryFolder folder;
  const auto feed = folder.writeFile("feed.json", R"({"shortVersion": "1.3", "version": "40"})");
  Fixture f(feed, 0);
  f.frameworkDefaults.set(kAutomaticChecksKey, DefaultsValue(false));
  UpdaterController controller(f.updater);
  f.runtime.advanceBy(2 * 24 * 3600);
  EXPECT_THAT(f.shown, IsEmpty());  // off: nothing checks

  controller.setAutomaticallyChecksForUpdates(true);
  f.runtime.runUntilIdle();       // the feed is read off the main thread
  ASSERT_EQ(f.shown.size(), 1u);  // at once, not at the next launch
  EXPECT_EQ(f.shown[0].title, kUpdateFoundTitle);
  f.close();
  f.runtime.advanceBy(24 * 3600);
  EXPECT_EQ(f.shown.size(), 2u);  // and daily after

  f.close();
  // Switching off also ends the daily checks already running: three more days add no window.
  controller.setAutomaticallyChecksForUpdates(false);
  f.runtime.advanceBy(3 * 24 * 3600);
  EXPECT_EQ(f.shown.size(), 2u);
}

TEST(UpdaterController, TheAutomaticCheckSwitchLivesInTheFrameworksOwnDomain) {
  Fixture f;
  UpdaterController controller(f.updater);
  // With no value stored, automatic checks count as on.
  EXPECT_TRUE(controller.automaticallyChecksForUpdates());
  controller.setAutomaticallyChecksForUpdates(false);
  EXPECT_EQ(f.frameworkDefaults.boolValue(kAutomaticChecksKey), false);
  // A controller made later (the next opening of the settings) reads it back.
  UpdaterController later(f.updater);
  EXPECT_FALSE(later.automaticallyChecksForUpdates());
}

}  // namespace
}  // namespace drovane
