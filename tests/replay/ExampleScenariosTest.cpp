// The example scenarios replayed through the real store: each shows one of
// the main paths, and its event stream must tell that story.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replay/ReplayEvents.h"
#include "replay/ReplayTestSupport.h"

namespace drovane::testing {
namespace {

// The fields are compared with those of the same name in the JSON report of a finish event.
struct ExpectedReport {
  std::string outcome;
  std::string title;
  // The default lets a row leave the flag out, as quick-copy.json does.
  bool isBatch = false;
};

struct ExampleCase {
  std::string file;
  // Events other than published lists, intervals and log lines, in order.
  std::vector<std::string> milestones;
  // The primary text of each started event, in order; empty when the copy ends without a start
  // notice.
  std::vector<std::string> startedLabels;
  std::vector<ExpectedReport> reports;
};

// googletest prints the parameter with this operator when a test fails, so the output names the
// scenario file.
std::ostream& operator<<(std::ostream& out, const ExampleCase& example) {
  return out << example.file;
}

class ExampleScenarioTest : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(ExampleScenarioTest, TellsItsStoryInTheEventStream) {
  const ExampleCase& example = GetParam();
  TemporaryFolder root;
  const ReplayRun run = replayScenario(exampleJSON(example.file), root);

  // The full sequence is compared, so an additional event fails the test just as a missing one
  // does.
  EXPECT_EQ(run.milestones(), example.milestones);

  std::vector<std::string> started;
  for (const auto& event : run.all("started")) started.push_back(event.json["transfer"]["primary"]);
  EXPECT_EQ(started, example.startedLabels);

  const auto finishes = run.all("finish");
  // This must stop the test on a mismatch, because the loop uses the index of a finish to read
  // example.reports.
  ASSERT_EQ(finishes.size(), example.reports.size());
  for (std::size_t index = 0; index < finishes.size(); ++index) {
    const auto& report = finishes[index].json["report"];
    EXPECT_EQ(report["outcome"], example.reports[index].outcome);
    EXPECT_EQ(report["title"], example.reports[index].title);
    EXPECT_EQ(report["isBatch"], example.reports[index].isBatch);
  }

  // Every run ends idle, and its times never run backwards.
  const auto published = run.all("published");
  // back() on an empty vector is undefined, hence the guard.
  if (!published.empty()) {
    EXPECT_TRUE(published.back().json["transfers"].empty());
  }
  // Equal times are allowed, because several events can belong to one instant of the virtual
  // clock.
  for (std::size_t index = 1; index < run.events.size(); ++index) {
    EXPECT_LE(run.events[index - 1].t, run.events[index].t) << "event " << index;
  }
  // A cancel that finds no transfer, for example, leaves a warning, so a scenario that misses its
  // target does not pass unnoticed.
  EXPECT_TRUE(run.warnings.empty());
}

// The escapes are the curly quotes of the label; straight quotes would not match.
const std::string kMovie = "Copying \u201cMovie.mov\u201d to \u201cBackups\u201d";

// Some rows differ from the usual start and finish. quick-copy.json finishes without a start, and
// finder-relaunch.json starts without a finish report. batch-all.json has two starts but a single
// batch report, whose outcome is "stopped" although one of its two copies finished.
// stop-refused.json goes through two refusals before the press that leads to the finish.
INSTANTIATE_TEST_SUITE_P(
    Examples, ExampleScenarioTest,
    ::testing::Values(
        ExampleCase{"large-copy.json",
                    {"permission", "started", "finish"},
                    {kMovie},
                    {{"complete", "Transfer complete", false}}},
        ExampleCase{"multi-item-copy.json",
                    {"permission", "started", "finish"},
                    {"Copying 3 items to \u201cBackups\u201d"},
                    {{"complete", "Transfer complete", false}}},
        ExampleCase{
            "quick-copy.json", {"permission", "finish"}, {}, {{"complete", "Transfer complete"}}},
        ExampleCase{"cancelled-copy.json",
                    {"permission", "started", "activate", "press", "activate", "finish"},
                    {"Copying \u201cDisk.img\u201d to \u201cBackups\u201d"},
                    {{"stopped", "Copy stopped", false}}},
        ExampleCase{"batch-all.json",
                    {"permission", "started", "started", "finish"},
                    {"Copying \u201ca.zip\u201d to \u201cBackups\u201d",
                     "Copying \u201cb.zip\u201d to \u201cBackups\u201d"},
                    {{"stopped", "1 copy finished \u00b7 1 stopped", true}}},
        ExampleCase{"finder-relaunch.json", {"permission", "started"}, {kMovie}, {}},
        ExampleCase{"slow-finder.json",
                    {"permission", "started", "finish"},
                    {kMovie},
                    {{"complete", "Transfer complete", false}}},
        ExampleCase{"hung-finder.json",
                    {"permission", "started", "finder", "finder", "finish"},
                    {kMovie},
                    {{"complete", "Transfer complete", false}}},
        ExampleCase{"stop-refused.json",
                    {"permission", "started", "activate", "press", "stopsRefused", "activate",
                     "stopsRefused", "activate", "press", "activate", "finish"},
                    {"Copying \u201cDisk.img\u201d to \u201cBackups\u201d"},
                    {{"stopped", "Copy stopped", false}}},
        ExampleCase{"permission-flip.json",
                    {"permission", "started", "permission", "permission", "finish"},
                    {kMovie},
                    {{"complete", "Transfer complete", false}}}),
    [](const auto& info) {
      // googletest accepts only letters, digits and underscores in these names, and they must be
      // unique: "large-copy.json" becomes "large_copy".
      std::string name = info.param.file.substr(0, info.param.file.find('.'));
      for (char& c : name) c = c == '-' ? '_' : c;
      return name;
    });

TEST(SlowFinderExample, ShowsTheCopyWithinAFewScansAndFinishesSoonAfterFinder) {
  TemporaryFolder root;
  const ReplayRun run = replayScenario(exampleJSON("slow-finder.json"), root);
  // Finder starts copying at 1 s and ends at 11.5 s, every answer 50 ms late.
  const auto started = run.all("started");
  ASSERT_EQ(started.size(), 1u);
  // With the copy starting at 1 s, this leaves up to 7 s for the late answers. The finish below
  // gets 8 s after Finder's end, so it must come before 19.5 s.
  EXPECT_LT(started[0].t, 8.0);
  const auto finishes = run.all("finish");
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_LT(finishes[0].t, 11.5 + 8.0);
  EXPECT_TRUE(run.all("finder").empty()) << "a slow Finder that answers is not silent";
}

TEST(HungFinderExample, SaysFinderIsSilentFiveSecondsAfterItsLastAnswer) {
  TemporaryFolder root;
  const ReplayRun run = replayScenario(exampleJSON("hung-finder.json"), root);
  const auto silence = run.all("finder");
  // One event for the silence and one for the recovery; a repeated report of the same silence
  // would fail here.
  ASSERT_EQ(silence.size(), 2u);
  EXPECT_EQ(silence[0].json["responding"], false);
  // Finder hangs at 3.5 s; its last answer came from the scan just before.
  EXPECT_GE(silence[0].t, 3.5 + 5.0 - 0.5);
  EXPECT_LE(silence[0].t, 3.5 + 5.0 + 1.5);
  EXPECT_EQ(silence[1].json["responding"], true);
  EXPECT_GE(silence[1].t, 20.0);
}

TEST(LargeCopyExample, ReportsTheStartBeforePublishingAndTheCheckedFinishAfter) {
  TemporaryFolder root;
  const ReplayRun run = replayScenario(exampleJSON("large-copy.json"), root);

  // The start comes before the list that first shows the copy as started.
  const std::size_t started = run.indexOf("started");
  // The second argument is text the event must contain, so lists published before the copy has its
  // "Copying" label are passed over.
  const std::size_t shownCopying = run.indexOf("published", "\"primary\":\"Copying");
  // indexOf returns events.size() when nothing matches, so this also guards the indexing below.
  ASSERT_LT(started, run.events.size());
  EXPECT_LT(started, shownCopying);
  // Both events come from the same update, so their virtual times are exactly equal.
  EXPECT_EQ(run.events[started].t, run.events[shownCopying].t);

  // The release is logged, the list empties, and the report that waited for
  // its disk check follows.
  const std::size_t release = run.indexOf("log", "release id=");
  const std::size_t finish = run.indexOf("finish");
  ASSERT_LT(finish, run.events.size());
  EXPECT_LT(release, finish);
  const auto published = run.all("published");
  EXPECT_TRUE(published.back().json["transfers"].empty());
  // The finish may come later than the empty list, because the report waits for its disk check
  // while the list does not.
  EXPECT_LE(published.back().t, run.events[finish].t);

  // The destination is a private value: masked, never the folder's path.
  const std::string line = run.events[release].json["message"];
  // The masked form must be there, and the check after it makes sure the real folder does not
  // appear elsewhere in the same line.
  EXPECT_NE(line.find("destination=<mask.hash: '"), std::string::npos) << line;
  EXPECT_EQ(line.find(root.path().string()), std::string::npos) << line;
}

TEST(LargeCopyExample, PollsFasterFromNinetyPercentAndSlowsDownWhenIdle) {
  TemporaryFolder root;
  const ReplayRun run = replayScenario(exampleJSON("large-copy.json"), root);

  std::vector<double> intervals;
  for (const auto& event : run.all("interval")) intervals.push_back(event.json["seconds"]);
  // The interval drops from 0.5 to 0.15 s near the end of the copy, returns to 0.5 and settles at
  // 1.0 when idle. The exact list also fails if an unchanged interval is reported again.
  EXPECT_EQ(intervals, (std::vector<double>{0.5, 0.15, 0.5, 1.0}));

  // Index 1 is the 0.15 s entry of the list above, so it has to follow any change to that
  // sequence.
  const auto fast = run.all("interval")[1];
  // The text matches a fraction of 0.9 as well as 0.93, so this finds the first list in the
  // nineties. The faster interval must start at that same instant, not one poll later.
  const std::size_t first90 = run.indexOf("published", "\"fraction\":0.9");
  ASSERT_LT(first90, run.events.size());
  EXPECT_EQ(fast.t, run.events[first90].t);
}

TEST(CancelledCopyExample, BringsFinderForwardPressesItsStopButtonAndGivesFocusBack) {
  TemporaryFolder root;
  const ReplayRun run = replayScenario(exampleJSON("cancelled-copy.json"), root);

  const auto activations = run.all("activate");
  ASSERT_EQ(activations.size(), 2u);
  EXPECT_EQ(activations[0].json["pid"], 501);  // Finder, at once
  EXPECT_DOUBLE_EQ(activations[0].t, 4.2);
  EXPECT_EQ(activations[1].json["pid"], 77);  // the application that was in front

  const auto presses = run.all("press");
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].json["element"], "r1.stop");
  EXPECT_EQ(presses[0].json["result"], "success");
  // The press follows the activation by 0.18 s. The small tolerance covers rounding in the sum.
  EXPECT_NEAR(presses[0].t, 4.2 + 0.18, 1e-9);
  // Focus goes back at the same virtual instant as the press, without a further wait.
  EXPECT_EQ(activations[1].t, presses[0].t);
}

TEST(PermissionFlipExample, EmptiesTheListWithoutPermissionAndShowsTheCopyAgainAfter) {
  TemporaryFolder root;
  const ReplayRun run = replayScenario(exampleJSON("permission-flip.json"), root);

  const auto permissions = run.all("permission");
  ASSERT_EQ(permissions.size(), 3u);
  // Permission goes from granted to revoked and back, so the first event containing "false" is the
  // revocation.
  const std::size_t revoked = run.indexOf("permission", "false");
  // The next two events are read by position, so both must exist. Their order is part of the
  // check: first the list empties, then polling slows to the idle interval of 1.0 s.
  ASSERT_LT(revoked + 2, run.events.size());
  EXPECT_EQ(run.events[revoked + 1].json["event"], "published");
  EXPECT_TRUE(run.events[revoked + 1].json["transfers"].empty());
  EXPECT_EQ(run.events[revoked + 2].json["event"], "interval");
  EXPECT_EQ(run.events[revoked + 2].json["seconds"], 1.0);

  // Once granted again the copy is listed again.
  const double granted = permissions[2].t;
  bool listedAgain = false;
  for (const auto& event : run.all("published")) {
    // The time limit keeps out the lists from before the revocation, which also contained the
    // copy.
    if (event.t >= granted && !event.json["transfers"].empty()) listedAgain = true;
  }
  EXPECT_TRUE(listedAgain);
}

TEST(QuickCopyExample, LogsAndVerifiesTheCopyBeforeAnnouncingIt) {
  TemporaryFolder root;
  const ReplayRun run = replayScenario(exampleJSON("quick-copy.json"), root);

  const std::size_t quick = run.indexOf("log", "quick id=");
  const std::size_t verified = run.indexOf("log", "confirmed=true");
  const std::size_t finish = run.indexOf("finish");
  // This one bound is enough for all three: the comparisons below put quick before verified and
  // verified before finish, so neither can be the not-found value.
  ASSERT_LT(finish, run.events.size());
  EXPECT_LT(quick, verified);
  EXPECT_LT(verified, finish);
  EXPECT_EQ(run.events[finish].json["report"]["detail"], "Your Finder transfer has finished.");
  // A copy this quick is never listed; the user hears of it only through the finish report.
  for (const auto& event : run.all("published")) {
    EXPECT_TRUE(event.json["transfers"].empty());
  }
}

}  // namespace
}  // namespace drovane::testing
