// Drovane's real store against a real session, in real time with short
// copies: what a user of the session would see.
#include <gtest/gtest.h>

#include <filesystem>

#include "desktop/SessionTestSupport.h"
#include "finder/vocabulary/FinderStrings.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/foundation/BundleIdentifier.h"
#include "platform/session/RemoteAccessibility.h"
#include "platform/session/RemoteWorkspace.h"
#include "platform/session/SessionConnection.h"
#include "tracking/TransferStore.h"

namespace drovane::desktop {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::RunningSession;

// Copies crawl (a chunk a second) until a test speeds them up, so none ends
// before the test has seen what it waits for, however loaded the machine.
constexpr double kCrawl = 64 * 1024;
constexpr double kQuick = 8e6;

SessionOptions sessionOptions(std::string language = "en") {
  SessionOptions options;
  options.language = std::move(language);
  options.copyBytesPerSecond = kCrawl;
  options.rowDelay = 0.1;
  options.trusted = {std::string(kBundleIdentifier)};
  return options;
}

class EndToEndTest : public ::testing::Test {
 protected:
  explicit EndToEndTest(SessionOptions options = sessionOptions()) : session(std::move(options)) {
    session.homeFolder().makeFolder("Backups");
    connection = SessionConnection::create(
        runtime, testing::quickAppOptions(session.socket(), std::string(kBundleIdentifier)));
    connection->start();
    store = TransferStore::create(TransferStore::Services{runtime, connection->accessibility(),
                                                          connection->workspace(), defaults,
                                                          Logger(), Logger(), strings});
    store->onFinish = [this](const FinishReport& report) {
      reports.push_back(report);
      // Announced through the session's notification centre.
      connection->request({{"op", "notifications.post"},
                           {"id", "finish-" + std::to_string(reports.size())},
                           {"title", report.title},
                           {"body", report.detail}});
    };
    runUntil([&] { return connection->connected(); });
    store->start();
  }
  // A scan may still be reading through the connection, with the strings:
  // it ends before the members it uses go.
  ~EndToEndTest() override { runtime.stopQueues(); }

  // Runs Drovane's main loop (this thread) until `done`, for at most `seconds`.
  template <typename Condition>
  bool runUntil(Condition done, double seconds = testing::kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      runtime.runFor(0.01);
    }
    return true;
  }

  void setCopyRate(double bytesPerSecond) {
    session.ask({{"op", "copyRate"}, {"bytesPerSecond", bytesPerSecond}});
  }

  int copy(const std::string& source, const std::string& destination) {
    return session.ask(
        {{"op", "copy"}, {"sources", {source}}, {"destination", destination}})["operation"];
  }

  RunningSession session;
  ThreadedRuntime runtime;
  InMemoryUserDefaults defaults;
  FinderStrings strings = loadFinderStrings(drovane::testing::fixturePath("FinderResources"));
  std::shared_ptr<SessionConnection> connection;
  std::shared_ptr<TransferStore> store;
  std::vector<FinishReport> reports;
};

TEST_F(EndToEndTest, ACopyShowsInDrovaneFinishesIsVerifiedOnDiskAndAnnounced) {
  session.ask({{"op", "notifications.set"},
               {"bundleIdentifier", kBundleIdentifier},
               {"status", "authorized"}});
  session.homeFolder().writeFileOfSize("Documents/Movie.mov", 6'000'000);
  copy("Documents/Movie.mov", "Backups");

  ASSERT_TRUE(runUntil([&] { return !store->transfers().empty(); }));
  const Transfer shown = store->transfers()[0];
  EXPECT_EQ(shown.primaryLabel, "Copying \u201cMovie.mov\u201d to \u201cBackups\u201d");
  EXPECT_TRUE(shown.cancelButton);
  ASSERT_TRUE(shown.destination);
  EXPECT_EQ(shown.destination->target.path(),
            (fs::path(session.home()) / "Backups/Movie.mov").string());

  setCopyRate(kQuick);
  ASSERT_TRUE(runUntil([&] { return !reports.empty(); }));
  EXPECT_EQ(reports[0].outcome, TransferOutcome::complete);
  EXPECT_TRUE(store->transfers().empty());
  EXPECT_EQ(fs::file_size(fs::path(session.home()) / "Backups/Movie.mov"), 6'000'000u);
  ASSERT_TRUE(
      testing::eventually([&] { return !session.state()["notifications"]["delivered"].empty(); }));
  EXPECT_EQ(session.state()["notifications"]["delivered"][0]["title"], reports[0].title);
}

TEST_F(EndToEndTest, ACopyStoppedFromDrovanePressesFindersStopButtonAndLeavesNoPartialItem) {
  session.homeFolder().writeFileOfSize("Movies/Long.mov", 40'000'000);
  copy("Movies/Long.mov", "Backups");
  ASSERT_TRUE(
      runUntil([&] { return !store->transfers().empty() && store->transfers()[0].cancelButton; }));
  EXPECT_TRUE(fs::exists(fs::path(session.home()) / "Backups/Long.mov"));

  store->cancel(store->transfers()[0]);
  ASSERT_TRUE(runUntil([&] { return !reports.empty(); }));
  EXPECT_EQ(reports[0].outcome, TransferOutcome::stopped);
  EXPECT_FALSE(fs::exists(fs::path(session.home()) / "Backups/Long.mov"));
  EXPECT_TRUE(session.state()["finder"]["operations"].empty());
}

TEST_F(EndToEndTest, AHungFinderFailsScansByTimeoutWhileDrovaneStaysResponsive) {
  session.homeFolder().writeFileOfSize("Movies/Long.mov", 40'000'000);
  const int operation = copy("Movies/Long.mov", "Backups");
  ASSERT_TRUE(runUntil([&] { return !store->transfers().empty(); }));

  session.ask({{"op", "fault"}, {"hung", true}});
  // Main-thread work keeps running while a scan waits on the hung Finder: a
  // main thread that waited on the socket could run none of it mid-scan.
  // (An order, not a time: a loaded machine cannot fail it.)
  struct Ticks {
    int duringScan = 0;
  };
  auto ticks = std::make_shared<Ticks>();
  std::function<void()> tick = [this, weak = std::weak_ptr<Ticks>(ticks), &tick] {
    auto counted = weak.lock();
    if (!counted) return;
    if (store->scanning()) ++counted->duringScan;
    if (counted->duringScan < 10) runtime.postToMainAfter(0.05, tick);
  };
  runtime.postToMainAfter(0.05, tick);
  ASSERT_TRUE(runUntil([&] { return ticks->duringScan >= 10; }));
  ticks.reset();
  // Scans time out as unavailable: nothing is published, nothing finishes.
  EXPECT_EQ(store->transfers().size(), 1u);
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(store->permissionGranted());

  session.ask({{"op", "fault"}, {"hung", false}});
  setCopyRate(kQuick);
  const std::optional<double> before = store->transfers()[0].fractionCompleted;
  ASSERT_TRUE(runUntil([&] {
    return store->transfers().empty() || store->transfers()[0].fractionCompleted > before;
  }));
  session.ask({{"op", "stop"}, {"operation", operation}});
}

TEST_F(EndToEndTest, ACopyBehindALateFinderStillAppearsProgressesAndFinishes) {
  // Every answer 50 ms late, with browser windows beside the progress
  // window: a scan that read everything would take seconds.
  for (const char* folder : {"Movies", "Backups", "Documents"}) {
    session.homeFolder().makeFolder(folder);
    session.ask({{"op", "browser.open"}, {"folder", folder}});
  }
  session.ask({{"op", "fault"}, {"slow", 0.05}});
  session.homeFolder().writeFileOfSize("Movies/Slow.mov", 6'000'000);
  copy("Movies/Slow.mov", "Backups");

  // (A scan that sees the progress window before its row shows Finder's
  // hidden-progress placeholder first.)
  const std::string label = "Copying \u201cSlow.mov\u201d to \u201cBackups\u201d";
  ASSERT_TRUE(runUntil(
      [&] { return !store->transfers().empty() && store->transfers()[0].primaryLabel == label; },
      3 * testing::kPatience));
  EXPECT_TRUE(store->finderResponding());

  setCopyRate(kQuick);
  ASSERT_TRUE(runUntil([&] { return !reports.empty(); }, 3 * testing::kPatience));
  EXPECT_EQ(reports[0].outcome, TransferOutcome::complete);
  EXPECT_TRUE(store->transfers().empty());
  EXPECT_TRUE(store->finderResponding());
}

TEST_F(EndToEndTest, AHungFinderIsSaidToBeSilentUntilItAnswersAgain) {
  session.homeFolder().writeFileOfSize("Movies/Long.mov", 40'000'000);
  const int operation = copy("Movies/Long.mov", "Backups");
  ASSERT_TRUE(runUntil([&] { return !store->transfers().empty(); }));
  ASSERT_TRUE(runUntil([&] { return store->lastFinderAnswer().has_value(); }));

  session.ask({{"op", "fault"}, {"hung", true}});
  ASSERT_TRUE(runUntil([&] { return !store->finderResponding(); }));
  // The list is Finder's last answer, kept as it was.
  EXPECT_EQ(store->transfers().size(), 1u);
  EXPECT_TRUE(reports.empty());

  session.ask({{"op", "fault"}, {"hung", false}});
  ASSERT_TRUE(runUntil([&] { return store->finderResponding(); }));
  session.ask({{"op", "stop"}, {"operation", operation}});
}

TEST_F(EndToEndTest, AStopFinderRefusesIsShownAtOnceAndASecondTryStopsTheCopy) {
  session.homeFolder().writeFileOfSize("Movies/Long.mov", 40'000'000);
  copy("Movies/Long.mov", "Backups");
  ASSERT_TRUE(
      runUntil([&] { return !store->transfers().empty() && store->transfers()[0].cancelButton; }));
  const Transfer shown = store->transfers()[0];

  session.ask({{"op", "fault"}, {"pressFails", true}});
  store->cancel(shown);
  ASSERT_TRUE(runUntil([&] { return store->stopRefused(shown.id); }));
  EXPECT_EQ(store->transfers().size(), 1u);

  session.ask({{"op", "fault"}, {"pressFails", false}});
  store->cancel(store->transfers()[0]);
  EXPECT_FALSE(store->stopRefused(shown.id));
  ASSERT_TRUE(runUntil([&] { return !reports.empty(); }));
  EXPECT_EQ(reports[0].outcome, TransferOutcome::stopped);
}

TEST_F(EndToEndTest, DrovaneReconnectsToARestartedSession) {
  session.homeFolder().writeFileOfSize("Movies/Long.mov", 40'000'000);
  const int operation = copy("Movies/Long.mov", "Backups");
  ASSERT_TRUE(runUntil([&] { return !store->transfers().empty(); }));

  session.stop();
  // Without a session there is no permission and no Finder: the list empties.
  ASSERT_TRUE(runUntil([&] { return !connection->connected() && store->transfers().empty(); }));
  EXPECT_FALSE(store->permissionGranted());

  session.start();
  ASSERT_TRUE(runUntil([&] { return connection->connected() && store->permissionGranted(); }));
  copy("Movies/Long.mov", "Backups");
  EXPECT_TRUE(runUntil([&] { return !store->transfers().empty(); }));
  session.ask({{"op", "stop"}, {"operation", operation + 0}});
}

}  // namespace
}  // namespace drovane::desktop
