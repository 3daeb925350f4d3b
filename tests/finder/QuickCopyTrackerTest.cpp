/*
 * Feeds QuickCopyTracker timed readings of Finder's undo title and checks on which scan it reports
 * a copied item's name. The tracker carries state from one observation to the next, so a sequence
 * runs through a single tracker in time order. A copy title has to appear as a change from the
 * title before it and then hold for two seconds without a break.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "finder/QuickCopyTracker.h"
#include "support/Abbreviated.h"
#include "support/FinderTestSupport.h"

namespace drovane {
namespace {

// The starting title of most sequences: a copy title counts as new only when a different title was
// read before it.
const std::string kBare = "Undo";
const std::string kCopyA = "Undo Copy of \u201ca.txt\u201d";
const std::string kCopyB = "Undo Copy of \u201cb.txt\u201d";
const std::string kCopyMany = "Undo Copy of 12 Items";

// One quiet scan: its time, the title it read, and what it should report.
struct Observation {
  // In seconds, rising within a sequence; the gaps between neighbours are what many cases turn on.
  double at;
  std::optional<std::string> title;
  // The item's name, expected only on the scan that completes the hold; a further scan of the same
  // title reports nothing.
  std::optional<std::string> reported;
  // How long Finder went unread before this scan; absent: since the last one.
  std::optional<double> unwatched = std::nullopt;
};

struct Sequence {
  const char* what;
  std::vector<Observation> observations;

  friend void PrintTo(const Sequence& s, std::ostream* out) {
    *out << testing::abbreviated(s.what, 60);
  }
};

class QuickCopySequenceTest : public ::testing::TestWithParam<Sequence> {};

TEST_P(QuickCopySequenceTest, ReportsACopyTitleOnlyOnceItHasHeld) {
  const FinderStrings strings = testing::englishStrings();
  QuickCopyTracker tracker;
  for (const Observation& o : GetParam().observations) {
    // EXPECT rather than ASSERT, so the rest of a sequence still runs after a mismatch and shows
    // how far the tracker drifted.
    EXPECT_EQ(tracker.observe(o.title, o.at, strings, o.unwatched), o.reported)
        << GetParam().what << " at t = " << o.at;
  }
}

INSTANTIATE_TEST_SUITE_P(
    QuietScans, QuickCopySequenceTest,
    ::testing::Values(
        Sequence{"a copy title held for two seconds",
                 {{0, kBare, {}},
                  {1, kCopyA, {}},
                  {2, kCopyA, {}},
                  {3, kCopyA, "a.txt"},
                  {4, kCopyA, {}}}},
        Sequence{"slow scans close behind each other keep the chain",
                 {{0, kBare, {}},
                  {1.6, kCopyA, {}, 0.1},
                  {3.2, kCopyA, {}, 0.1},
                  {4.8, kCopyA, "a.txt", 0.1}}},
        Sequence{"Finder unread for too long breaks the chain however close the scans",
                 {{0, kBare, {}}, {1, kCopyA, {}}, {2, kCopyA, {}, 1.3}, {3.5, kCopyA, {}, 0.2}}},
        Sequence{"a gap breaks the chain and the same title never starts it again",
                 {{0, kBare, {}},
                  {1, kCopyA, {}},
                  {2.5, kCopyA, {}},
                  {3.5, kCopyA, {}},
                  {4.5, kCopyA, {}},
                  {5.5, kCopyB, {}},
                  {6.5, kCopyB, {}},
                  {7.5, kCopyB, "b.txt"}}},
        Sequence{"a gap of exactly 1.25 s still counts as consecutive",
                 {{0, kBare, {}}, {1, kCopyA, {}}, {2.25, kCopyA, {}}, {3.0, kCopyA, "a.txt"}}},
        Sequence{"a new title replaces the pending copy",
                 {{0, kBare, {}},
                  {1, kCopyA, {}},
                  {2, kCopyB, {}},
                  {3, kCopyB, {}},
                  {4, kCopyB, "b.txt"}}},
        Sequence{"a count title starts nothing and drops what was pending",
                 {{0, kBare, {}},
                  {1, kCopyA, {}},
                  {2, kCopyMany, {}},
                  {3, kCopyMany, {}},
                  {4, kCopyMany, {}}}},
        Sequence{"an absent title breaks the chain",
                 {{0, kBare, {}},
                  {1, kCopyA, {}},
                  {2, std::nullopt, {}},
                  {3, kCopyA, {}},
                  {4, kCopyA, {}},
                  {5, kCopyA, {}},
                  {6, kBare, {}},
                  {7, kCopyA, {}},
                  {8, kCopyA, {}},
                  {9, kCopyA, "a.txt"}}},
        Sequence{"the first observation only records the title",
                 {{0, kCopyA, {}}, {1, kCopyA, {}}, {2, kCopyA, {}}, {3, kCopyA, {}}}}));

TEST(QuickCopyTracker, AClearedTrackerWatchesLikeANewOne) {
  // Cleared with a copy pending: the pending copy is gone, and what follows
  // is judged exactly as by a tracker that never saw anything.
  const FinderStrings strings = testing::englishStrings();
  QuickCopyTracker cleared;
  cleared.observe(kBare, 10, strings);
  cleared.observe(kCopyA, 11, strings);
  cleared.clear();
  QuickCopyTracker fresh;
  // Without the clear, the copy begun at 11 would be reported at 13. Instead the title at 12 is a
  // first observation and is only recorded. The change at 15 starts a real chain, which completes
  // at 17.
  const std::vector<Observation> after = {{12, kCopyA, {}}, {13, kCopyA, {}},
                                          {14, kBare, {}},  {15, kCopyB, {}},
                                          {16, kCopyB, {}}, {17, kCopyB, "b.txt"}};
  for (const Observation& o : after) {
    EXPECT_EQ(cleared.observe(o.title, o.at, strings), o.reported) << "at t = " << o.at;
    EXPECT_EQ(fresh.observe(o.title, o.at, strings), o.reported) << "at t = " << o.at;
  }
}

}  // namespace
}  // namespace drovane
