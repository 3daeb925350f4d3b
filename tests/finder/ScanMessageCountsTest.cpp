#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "finder/FinderProgressScanner.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/runtime/ManualClock.h"
#include "platform/workspace/InMemoryWorkspace.h"
#include "support/FinderTestSupport.h"

// How many Accessibility messages a scan sends: on the real platform each
// one is a round trip to Finder, so this is what a user waits for.
namespace drovane {
namespace {

struct Scene {
  int rows = 0;      // progress rows, copying into "Folder 0"
  int browsers = 0;  // browser windows "Folder 0", "Folder 1", ...
  int icons = 0;     // icons each browser lists
};

FinderState finderShowing(const Scene& scene) {
  std::vector<ElementDescription> windows;
  if (scene.rows > 0) {
    std::vector<testing::ProgressRowDescription> rows;
    for (int row = 0; row < scene.rows; ++row) {
      const std::string name = "file" + std::to_string(row) + ".txt";
      rows.push_back({"row" + std::to_string(row),
                      "Copying \u201c" + name + "\u201d to \u201cFolder 0\u201d",
                      std::string("4 MB of 10 MB"), 40});
    }
    windows.push_back(testing::progressWindow("progress", rows));
  }
  for (int index = 0; index < scene.browsers; ++index) {
    testing::BrowserDescription browser;
    browser.id = "b" + std::to_string(index);
    browser.title = "Folder " + std::to_string(index);
    browser.folderPath = "/Users/me/" + browser.title;
    for (int icon = 0; icon < scene.icons; ++icon) {
      browser.icons.push_back("file" + std::to_string(icon) + ".txt");
    }
    windows.push_back(testing::browserWindow(browser));
  }
  return testing::finderWith(std::move(windows));
}

class ScanMessageCountsTest : public ::testing::Test {
 protected:
  // Messages of the second of two scans in that mode (the first fills the
  // caches a steady poll has).
  std::uint64_t messagesOfSteadyScan(const Scene& scene, ScanMode mode) {
    FinderState state = finderShowing(scene);
    workspace.setApplication(kFinderBundleIdentifier, state.finderProcess());
    ax.setState(std::move(state));
    scanAt(1, mode);
    scanAt(2, mode);
    ax.resetMessageCount();
    last = scanAt(3, mode);
    return ax.messageCount();
  }

  FinderScan scanAt(double at, ScanMode mode) {
    clock.set(at);
    return scanner.scan(mode);
  }

  ManualClock clock;
  const FinderStrings strings = testing::englishStrings();
  InMemoryAccessibility ax{clock};
  InMemoryWorkspace workspace;
  FinderProgressScanner scanner{ax, workspace, clock, strings};
  FinderScan last = FinderScan::unavailable();
};

TEST_F(ScanMessageCountsTest, EachSceneStaysWithinItsMessages) {
  struct Case {
    const char* name;
    Scene scene;
    ScanMode mode;
    std::uint64_t most;
  };
  // The destination window's 16 icons cost two messages each (an icon, then
  // its image's file): 34 of the 5-rows-beside-8-windows scan.
  const Case cases[] = {
      {"one row alone", {1, 0, 0}, ScanMode::active, 16},
      {"one row beside one window", {1, 1, 2}, ScanMode::active, 40},
      {"5 rows beside 8 windows", {5, 8, 500}, ScanMode::active, 150},
      {"settled idle beside 8 windows", {0, 8, 500}, ScanMode::idle, 18},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    EXPECT_LE(messagesOfSteadyScan(each.scene, each.mode), each.most);
    ASSERT_TRUE(last.is<FinderScan::Rows>());
    const auto& rows = last.get<FinderScan::Rows>()->transfers;
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(each.scene.rows));
    if (each.scene.rows > 0 && each.scene.icons > 0) {
      EXPECT_TRUE(rows.front().destination);
    }
  }
}

TEST_F(ScanMessageCountsTest, ARowCostsAtMostSixMessagesAndABrowserWindowAtMostTen) {
  const std::uint64_t oneRow = messagesOfSteadyScan({1, 0, 0}, ScanMode::active);
  const std::uint64_t twentyOneRows = messagesOfSteadyScan({21, 0, 0}, ScanMode::active);
  EXPECT_LE(twentyOneRows - oneRow, 20u * 6);

  // Windows other than the destination: the first eight are probed for a
  // selection, so each costs its whole share.
  const std::uint64_t besideOne = messagesOfSteadyScan({1, 1, 2}, ScanMode::active);
  const std::uint64_t besideEight = messagesOfSteadyScan({1, 8, 2}, ScanMode::active);
  EXPECT_LE(besideEight - besideOne, 7u * 10);
}

}  // namespace
}  // namespace drovane
