// The example UI scenarios replayed with the menu bar on top: each shows one
// of the main paths, and its event stream and snapshots must tell that story.
#include <gtest/gtest.h>

#include <algorithm>

#include "replay/ui/UiReplayTestSupport.h"

namespace drovane::testing {
namespace {

using Json = nlohmann::ordered_json;

bool contains(const std::vector<std::string>& texts, std::string_view text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

void expectOrderedAndQuiet(const ReplayRun& run) {
  for (std::size_t index = 1; index < run.events.size(); ++index) {
    EXPECT_LE(run.events[index - 1].t, run.events[index].t) << "event " << index;
  }
  EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();
}

struct ModeCase {
  std::string file;
  Json runningImage;  // the status item's image while the copy runs
  std::string runningTitle;

  friend void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.file; }
};

class CopyInEachModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(CopyInEachModeTest, ShowsTheStartNoticeTheProgressAndTheFinishNotice) {
  TemporaryFolder root;
  const ReplayRun run = replayUiScenario(uiExampleJSON(GetParam().file), root);
  expectOrderedAndQuiet(run);
  EXPECT_EQ(run.milestones(),
            (std::vector<std::string>{"permission", "snapshot", "started", "snapshot", "snapshot",
                                      "finish", "snapshot", "snapshot"}));
  const auto shots = run.all("snapshot");
  ASSERT_EQ(shots.size(), 5u);

  // Idle: the plain tray, nothing else on screen.
  EXPECT_EQ(statusItemOf(shots[0])["image"]["symbol"], "tray.and.arrow.down");
  EXPECT_TRUE(shots[0].json["screen"]["windows"].empty());

  // Started: the start notice hangs 4 points under the item for 2 seconds.
  const auto start = visibleWindows(shots[1], "panel");
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(textsOf(start[0]),
            (std::vector<std::string>{"Transfer started", "Copying “Movie.mov” to “Backups”"}));
  const auto& item = statusItemOf(shots[1]);
  EXPECT_DOUBLE_EQ(start[0]["frame"][1].get<double>() + 72 + 4, item["frame"][1].get<double>());
  EXPECT_EQ(shots[1].json["notices"][0]["remaining"], 1.9);

  // Running: the image and title of the mode.
  const auto& running = statusItemOf(shots[2]);
  EXPECT_EQ(running["title"], GetParam().runningTitle);
  for (const auto& [key, value] : GetParam().runningImage.items()) {
    EXPECT_EQ(running["image"][key], value) << key;
  }

  // Finished: the finish notice with Finder's label, then nothing.
  const auto finish = visibleWindows(shots[3], "panel");
  ASSERT_EQ(finish.size(), 1u);
  EXPECT_TRUE(contains(textsOf(finish[0]), "Transfer complete"));
  EXPECT_TRUE(contains(textsOf(finish[0]), "Copying “Movie.mov” to “Backups”"));
  EXPECT_EQ(statusItemOf(shots[3])["image"]["symbol"], "tray.and.arrow.down");
  EXPECT_TRUE(visibleWindows(shots[4], "panel").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CopyInEachModeTest,
    ::testing::Values(
        ModeCase{"copy-percentage.json", {{"symbol", "tray.and.arrow.down.fill"}}, " 38%"},
        ModeCase{"copy-bar.json", {{"size", {28, 16}}, {"template", true}}, ""},
        ModeCase{"copy-ring.json", {{"size", {16, 16}}, {"template", true}}, ""}),
    [](const auto& info) {
      std::string name = info.param.file.substr(5, info.param.file.find('.') - 5);
      return name;
    });

TEST(CopyInRingMode, DrawsTheRingFilledToTheCopysProgress) {
  TemporaryFolder root;
  const ReplayRun run = replayUiScenario(uiExampleJSON("copy-ring.json"), root);
  const auto shots = run.all("snapshot");
  const auto& drawing = statusItemOf(shots[2])["image"]["drawing"];
  ASSERT_EQ(drawing.size(), 2u);
  EXPECT_EQ(drawing[0]["stroke"]["circle"], Json::array({8, 8, 5.8}));
  EXPECT_EQ(drawing[1]["stroke"]["arc"], Json::array({8, 8, 5.8}));
  EXPECT_EQ(drawing[0]["color"], Json::array({0, 0, 0, 0.3}));
  EXPECT_EQ(drawing[1]["stroke"]["from"], 90);
  EXPECT_NEAR(drawing[1]["stroke"]["to"].get<double>(), 90 - 360 * 0.38, 1e-3);
  EXPECT_EQ(drawing[1]["stroke"]["clockwise"], true);
  EXPECT_EQ(drawing[1]["lineCap"], "round");
}

TEST(MergedFinishesExample, CountsEveryFinishInOneNoticeThatLeavesAfterTheLast) {
  TemporaryFolder root;
  const ReplayRun run = replayUiScenario(uiExampleJSON("merged-finishes.json"), root);
  expectOrderedAndQuiet(run);
  const auto finishes = run.all("finish");
  ASSERT_EQ(finishes.size(), 3u);
  const auto shots = run.all("snapshot");
  ASSERT_EQ(shots.size(), 5u);
  std::vector<std::string> titles;
  for (std::size_t i = 0; i < 3; ++i) titles.push_back(shots[i].json["notices"][0]["title"]);
  EXPECT_EQ(titles, (std::vector<std::string>{"Transfer complete", "2 transfers complete",
                                              "2 complete, 1 stopped"}));
  // One panel the whole time, blue once the outcomes are mixed.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(visibleWindows(shots[i], "panel").size(), 1u);
  }
  const auto mixed = visibleWindows(shots[2], "panel")[0];
  EXPECT_TRUE(contains(textsOf(mixed), "Check the destination in Finder."));
  EXPECT_EQ(mixed["content"]["children"][0]["symbol"], "info.circle.fill");
  // Ten seconds after the last finish, not after the first.
  const double lastFinish = finishes[2].t;
  EXPECT_NEAR(shots[3].json["notices"][0]["remaining"].get<double>(), lastFinish + 10 - shots[3].t,
              1e-6);
  EXPECT_TRUE(shots[4].json["notices"].empty());
}

TEST(PopoverDuringFinishExample, HoldsTheFinishNoticeUntilThePopoverCloses) {
  TemporaryFolder root;
  const ReplayRun run = replayUiScenario(uiExampleJSON("popover-during-finish.json"), root);
  expectOrderedAndQuiet(run);
  const auto shots = run.all("snapshot");
  ASSERT_EQ(shots.size(), 5u);

  // Open: the list with the copy's row and its cancel button.
  const auto popover = visibleWindows(shots[0], "popover");
  ASSERT_EQ(popover.size(), 1u);
  EXPECT_TRUE(popover[0]["key"]);
  EXPECT_EQ(popover[0]["frame"][2], 320);
  EXPECT_TRUE(contains(textsOf(popover[0]), "Copying “Movie.mov” to “Backups”"));
  EXPECT_NE(popover[0].dump().find("\"toolTip\":\"Cancel this transfer\""), std::string::npos);

  // The finish came while open: held, out of sight, its time not running.
  EXPECT_TRUE(visibleWindows(shots[1], "panel").empty());
  EXPECT_EQ(shots[1].json["notices"][0]["held"], 5.0);
  EXPECT_EQ(shots[1].json["notices"][0]["covered"], true);
  const auto emptied = visibleWindows(shots[1], "popover");
  ASSERT_EQ(emptied.size(), 1u);
  EXPECT_TRUE(contains(textsOf(emptied[0]), "No active transfers"));

  // Closed: shown, with its whole time from then on.
  EXPECT_TRUE(visibleWindows(shots[2], "popover").empty());
  EXPECT_EQ(visibleWindows(shots[2], "panel").size(), 1u);
  EXPECT_EQ(shots[2].json["notices"][0]["remaining"], 4.9);
  EXPECT_EQ(visibleWindows(shots[3], "panel").size(), 1u);
  EXPECT_TRUE(shots[4].json["notices"].empty());
}

TEST(NotificationsRefusedExample, PostsWhileAllowedThenFallsBackToTheNotice) {
  TemporaryFolder root;
  const ReplayRun run = replayUiScenario(uiExampleJSON("notifications-refused.json"), root);
  expectOrderedAndQuiet(run);
  const auto notifications = run.all("notification");
  ASSERT_EQ(notifications.size(), 1u);
  EXPECT_EQ(notifications[0].json["title"], "Transfer complete");
  EXPECT_EQ(notifications[0].json["body"], "Your Finder transfer has finished.");
  EXPECT_EQ(notifications[0].json["id"].get<std::string>().size(), 36u);
  EXPECT_EQ(run.all("finish").size(), 2u);

  const auto shots = run.all("snapshot");
  ASSERT_EQ(shots.size(), 3u);
  // Posted, not shown as a panel; listed in the notification centre.
  EXPECT_TRUE(visibleWindows(shots[0], "panel").empty());
  EXPECT_EQ(shots[0].json["screen"]["notifications"].size(), 1u);
  // Clicking it opened the popover.
  EXPECT_EQ(visibleWindows(shots[1], "popover").size(), 1u);
  EXPECT_TRUE(shots[1].json["screen"]["notifications"].empty());
  // Refused afterwards: the next finish is the notice under the item.
  const auto panel = visibleWindows(shots[2], "panel");
  ASSERT_EQ(panel.size(), 1u);
  EXPECT_TRUE(contains(textsOf(panel[0]), "Copying “b.mov” to “Backups”"));
}

TEST(StoppedFromRowExample, PressesFindersStopButtonAndAnnouncesTheStop) {
  TemporaryFolder root;
  const ReplayRun run = replayUiScenario(uiExampleJSON("stopped-from-row.json"), root);
  expectOrderedAndQuiet(run);
  EXPECT_EQ(run.milestones(),
            (std::vector<std::string>{"permission", "started", "snapshot", "activate", "snapshot",
                                      "press", "activate", "finish", "snapshot"}));
  const auto activations = run.all("activate");
  EXPECT_EQ(activations[0].json["pid"], 501);
  EXPECT_EQ(activations[1].json["pid"], 77);  // in front when the popover opened
  EXPECT_NEAR(run.all("press")[0].t, 3.4 + 0.18, 1e-9);
  EXPECT_EQ(run.all("finish")[0].json["report"]["outcome"], "stopped");
  const auto shots = run.all("snapshot");
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(visibleWindows(shots[0], "popover").size(), 1u);
  // Finder in front closed the transient popover: nothing scripted it.
  EXPECT_TRUE(visibleWindows(shots[1], "popover").empty());
  EXPECT_FALSE(shots[1].json["screen"]["active"]);
  const auto panel = visibleWindows(shots[2], "panel");
  ASSERT_EQ(panel.size(), 1u);
  EXPECT_EQ(textsOf(panel[0]),
            (std::vector<std::string>{"Copy stopped", "The copy didn\u2019t finish."}));
}

TEST(ManyCopiesExample, ThePopoverStaysOnScreenScrollsItsListAndNoStartNoticeCoversIt) {
  TemporaryFolder root;
  const ReplayRun run = replayUiScenario(uiExampleJSON("many-copies.json"), root);
  expectOrderedAndQuiet(run);
  const auto starts = run.all("started");
  ASSERT_EQ(starts.size(), 25u);
  const auto shots = run.all("snapshot");
  ASSERT_EQ(shots.size(), 2u);

  // Open with 25 rows: below the item, above the screen's bottom, the
  // footer in the tree, the rows in a scroll view.
  const auto popover = visibleWindows(shots[0], "popover");
  ASSERT_EQ(popover.size(), 1u);
  const auto& frame = popover[0]["frame"];
  const double itemBottom = statusItemOf(shots[0])["frame"][1].get<double>();
  EXPECT_GE(frame[1].get<double>(), 0);
  EXPECT_LE(frame[1].get<double>() + frame[3].get<double>(), itemBottom);
  EXPECT_TRUE(contains(textsOf(popover[0]), "Copying “Part 25.mov” to “Backups”"));
  const std::string tree = popover[0]["content"].dump();
  EXPECT_NE(tree.find("\"type\":\"scroll\""), std::string::npos);
  EXPECT_NE(tree.find("\"label\":\"Quit\""), std::string::npos);

  // The 25th copy started while it was open: no notice then, none after.
  EXPECT_GT(starts.back().t, 5.0);
  EXPECT_TRUE(visibleWindows(shots[0], "panel").empty());
  EXPECT_TRUE(shots[0].json["notices"].empty());
  EXPECT_TRUE(visibleWindows(shots[1], "popover").empty());
  EXPECT_TRUE(shots[1].json["notices"].empty());
}

}  // namespace
}  // namespace drovane::testing
