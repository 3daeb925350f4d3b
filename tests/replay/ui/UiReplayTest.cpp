// The UI replay's own behaviour on small inline scenarios: inputs, the
// stand-ins for the application delegate, warnings and the end of a run.
#include <gtest/gtest.h>

#include "replay/ui/UiReplay.h"
#include "replay/ui/UiReplayTestSupport.h"

namespace drovane::testing {
namespace {

using nlohmann::json;

// Each run gets its own folder, removed when this call returns. The ReplayRun holds copies of the
// events and warnings, so tests can still read them after the replay itself is gone.
ReplayRun runInline(std::string_view document) {
  TemporaryFolder root;
  return replayUiScenario(json::parse(document), root);
}

TEST(UiReplay, ThePermissionPanelOpensSystemSettingsAndQuitEndsTheRun) {
  const ReplayRun run = runInline(R"({"trusted": false, "until": 30, "steps": [
      {"at": 1, "ui": {"click": "statusItem"}, "snapshot": true},
      {"at": 2, "ui": {"tap": "Open Settings"}},
      {"at": 3, "ui": {"tap": "Quit"}},
      {"at": 4, "snapshot": true}]})");
  EXPECT_TRUE(run.warnings.empty());
  const auto shots = run.all("snapshot");
  // The tap on Quit at 3 comes before the snapshot step at 4, so only the snapshot from 1 is in
  // the list.
  ASSERT_EQ(shots.size(), 1u);  // nothing after the end
  const auto popover = visibleWindows(shots[0], "popover");
  ASSERT_EQ(popover.size(), 1u);
  // textsOf lists texts depth first, so index 1 is the second text met in the popover's view tree;
  // a text added ahead of it would shift this index.
  EXPECT_EQ(textsOf(popover[0])[1], "Accessibility access needed");
  EXPECT_EQ(statusItemOf(shots[0])["toolTip"], "Drovane needs Accessibility access");
  const auto urls = run.all("openURL");
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0].json["url"],
            "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
  const auto ends = run.all("terminate");
  ASSERT_EQ(ends.size(), 1u);
  // The run stops at the tap's time, 3, not at the scenario's "until" of 30.
  EXPECT_EQ(ends[0].t, 3);
  EXPECT_EQ(run.events.back().json["event"], "terminate");
}

TEST(UiReplay, ReopeningShowsAHiddenItemAndItsPopoverWhileOpen) {
  // One item is followed through a single run: hidden at 1, shown by the reopen at 2, hidden again
  // by the deactivate at 3. Each snapshot shares a step with its input and already shows that
  // input's effect.
  const ReplayRun run = runInline(R"({"defaults": {"hideWhenIdle": true}, "trackedTransfers": 1,
      "steps": [{"at": 1, "snapshot": true},
                {"at": 2, "ui": "reopen", "snapshot": true},
                {"at": 3, "ui": "deactivate", "snapshot": true}]})");
  const auto shots = run.all("snapshot");
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(statusItemOf(shots[0])["visible"], false);
  EXPECT_EQ(statusItemOf(shots[1])["visible"], true);
  const auto popover = visibleWindows(shots[1], "popover");
  ASSERT_EQ(popover.size(), 1u);
  EXPECT_EQ(textsOf(popover[0]), (std::vector<std::string>{"Drovane", "No active transfers"}));
  // Another application in front: the transient popover closes, the item hides.
  EXPECT_TRUE(visibleWindows(shots[2], "popover").empty());
  EXPECT_EQ(statusItemOf(shots[2])["visible"], false);
}

TEST(UiReplay, WithoutAButtonWindowTheOpenRequestGivesUp) {
  // Both steps at 1 run in file order, so the window is already gone when the click arrives. It
  // returns at 2, a full second later, when the request has given up, so it takes the new click at
  // 3 to open the popover.
  const ReplayRun run = runInline(R"({"steps": [
      {"at": 1, "ui": {"statusItemButton": {"window": false}}},
      {"at": 1, "ui": {"click": "statusItem"}},
      {"at": 2, "ui": {"statusItemButton": {"window": true}}, "snapshot": true},
      {"at": 3, "ui": {"click": "statusItem"}, "snapshot": true}]})");
  EXPECT_TRUE(run.warnings.empty());
  const auto shots = run.all("snapshot");
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(visibleWindows(shots[0], "popover").empty());  // gave up after half a second
  EXPECT_EQ(visibleWindows(shots[1], "popover").size(), 1u);
}

TEST(UiReplay, InputsThatFindNothingAreNotedAndTheRunGoesOn) {
  // replayUiScenario turns a failed run into a test failure, so these two misses have to arrive as
  // warnings, and the snapshot at 3 proves that later steps still run.
  const ReplayRun run = runInline(R"({"until": 5, "steps": [
      {"at": 1, "ui": {"tap": "Cancel this transfer"}},
      {"at": 2, "ui": {"notification": 3}},
      {"at": 3, "snapshot": true}]})");
  ASSERT_EQ(run.warnings.size(), 2u);
  EXPECT_EQ(run.warnings[0], "at 1 s: noSuchElement: tap \"Cancel this transfer\"");
  EXPECT_EQ(run.warnings[1], "at 2 s: noSuchNotification: 3");
  EXPECT_EQ(run.all("snapshot").size(), 1u);
}

TEST(UiReplay, ARefusedPromptKeepsTheMenuBarNoticeAndAFailingPostFallsBack) {
  // The stored style asks for macOS notifications, but posting fails: the
  // finish still shows under the status item.
  TemporaryFolder root;
  // This test builds the replay itself because it needs the live object after run returns;
  // runInline hands back only recorded events and warnings.
  auto loaded = uiScenarioFromJSON(json::parse(R"({"defaults": {"finishNotice": "macOS"},
                      "notifications": {"status": "authorized", "postFails": true},
                      "steps": []})"),
                                   root.path().string());
  ASSERT_TRUE(std::holds_alternative<UiScenario>(loaded));
  UiReplay replay({root.path(), sampleStrings()}, {});
  bool shown = false;
  // The hook looks at the panel after main work and keeps shown true once it has seen one, so the
  // check does not depend on the panel still existing when advanceTo returns. menuBar() is tested
  // before it is dereferenced.
  replay.replay().setAfterMainWork([&] {
    if (replay.menuBar() && replay.menuBar()->finishNotice()->panel()) shown = true;
  });
  ASSERT_EQ(replay.run(std::get<UiScenario>(loaded)), std::nullopt);
  replay.replay().store().onFinish(
      FinishReport{TransferOutcome::complete, "Transfer complete", "d", "m", false});
  // The finish is handed over after the run, so replay time has to move on for the failed post and
  // its fallback to play out.
  replay.replay().advanceTo(replay.replay().now() + 1);
  EXPECT_TRUE(shown);
  // The style in force is menu although the scenario stored macOS; the fallback value gives the
  // reason, and the empty posted list shows that nothing reached the notification center.
  EXPECT_EQ(replay.finishNotifications()->style(), FinishNotice::menu);
  EXPECT_EQ(replay.finishNotifications()->fallback(), Fallback::unavailable);
  EXPECT_TRUE(replay.notificationCenter().posted().empty());
}

}  // namespace
}  // namespace drovane::testing
