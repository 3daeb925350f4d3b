/*
 * Feeds successive scans, as lists of plain ints or strings, to assignIDs and checks both the ids
 * it returns and the state it leaves in IndicatorIDs. That state is two lists: previous holds the
 * elements of the last scan, missing those that were absent for one scan. An element absent from
 * the next scan moves from previous to missing, and is forgotten if the scan after that lacks it
 * too. A quiet scan lists nothing and ages the state through ageAfterQuietScan instead. Most tests
 * pass a counting generator so that the expected ids can be written out.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "finder/IndicatorIDs.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Deterministic ids: "n1", "n2", ... in the order they are asked for.
IndicatorIDGenerator countingIDs() {
  // The count lives in the closure, so each countingIDs() call starts again at n1 and a copy goes
  // on with its own count.
  return [next = 0]() mutable { return "n" + std::to_string(++next); };
}

TEST(IndicatorIDs, NewElementsGetGeneratedIDsInOrder) {
  IndicatorIDs<int> ids;
  EXPECT_THAT(assignIDs<int>({7, 3, 9}, ids, countingIDs()), ElementsAre("n1", "n2", "n3"));
  using Entry = IndicatorIDs<int>::Entry;
  EXPECT_THAT(ids.previous, ElementsAre(Entry{7, "n1"}, Entry{3, "n2"}, Entry{9, "n3"}));
  EXPECT_THAT(ids.missing, IsEmpty());
}

TEST(IndicatorIDs, UnseenElementsMoveToMissingAndOldMissingIsDropped) {
  using Entry = IndicatorIDs<std::string>::Entry;
  IndicatorIDs<std::string> ids;
  ids.previous = {{"a", "A"}, {"b", "B"}, {"c", "C"}};
  ids.missing = {{"z", "Z"}};

  // Here b is absent for the first time and moves to missing, while z was already there and is
  // dropped. Only "new" uses up a generated id.
  const auto given = assignIDs<std::string>({"c", "new", "a"}, ids, countingIDs());

  EXPECT_THAT(given, ElementsAre("C", "n1", "A"));
  EXPECT_THAT(ids.previous, ElementsAre(Entry{"c", "C"}, Entry{"new", "n1"}, Entry{"a", "A"}));
  EXPECT_THAT(ids.missing, ElementsAre(Entry{"b", "B"}));
}

TEST(IndicatorIDs, MissingElementTakesItsIDBack) {
  using Entry = IndicatorIDs<int>::Entry;
  IndicatorIDs<int> ids;
  ids.previous = {{1, "P1"}};
  ids.missing = {{2, "M2"}};

  EXPECT_THAT(assignIDs<int>({2, 1}, ids, countingIDs()), ElementsAre("M2", "P1"));
  EXPECT_THAT(ids.missing, IsEmpty());
  EXPECT_THAT(ids.previous, ElementsAre(Entry{2, "M2"}, Entry{1, "P1"}));
}

// A scan is the list of indicators it saw, or absent for a quiet scan.
using Scan = std::optional<std::vector<int>>;

struct GapCase {
  const char* name;
  std::vector<Scan> scans;  // indicator 1 is seen in the first and last scan
  bool keepsID;
  // GoogleTest finds this by argument-dependent lookup and prints the case name in failure
  // messages instead of raw bytes.
  friend void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }
};

class IndicatorIDGaps : public ::testing::TestWithParam<GapCase> {};

TEST_P(IndicatorIDGaps, IndicatorKeepsItsIDAcrossAtMostOneGap) {
  IndicatorIDs<int> ids;
  // One generator serves all scans. A fresh one per scan would restart at n1, and an indicator
  // that had lost its id could be given the same one again and seem to have kept it.
  const auto makeID = countingIDs();
  std::vector<std::string> idsOfOne;
  for (const Scan& scan : GetParam().scans) {
    if (!scan) {
      ids.ageAfterQuietScan();
      continue;
    }
    const auto given = assignIDs(*scan, ids, makeID);
    for (std::size_t i = 0; i < scan->size(); ++i) {
      if ((*scan)[i] == 1) idsOfOne.push_back(given[i]);
    }
  }
  // Stops the test before front() and back() could be called on an empty vector.
  ASSERT_EQ(idsOfOne.size(), 2u);
  EXPECT_EQ(idsOfOne.front() == idsOfOne.back(), GetParam().keepsID);
}

INSTANTIATE_TEST_SUITE_P(
    Scans, IndicatorIDGaps,
    ::testing::Values(
        GapCase{"consecutive", {Scan{{1}}, Scan{{1, 2}}}, true},
        GapCase{"oneScanWithOtherRows", {Scan{{1}}, Scan{{2}}, Scan{{1}}}, true},
        GapCase{"twoScansWithOtherRows", {Scan{{1}}, Scan{{2}}, Scan{{3}}, Scan{{1}}}, false},
        GapCase{"oneQuietScan", {Scan{{1}}, std::nullopt, Scan{{1}}}, true},
        GapCase{"twoQuietScans", {Scan{{1}}, std::nullopt, std::nullopt, Scan{{1}}}, false},
        GapCase{"quietThenOtherRows", {Scan{{1}}, std::nullopt, Scan{{2}}, Scan{{1}}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IndicatorIDs, RepeatedElementSharesOneIDAndIsRecordedOnce) {
  using Entry = IndicatorIDs<int>::Entry;
  IndicatorIDs<int> ids;
  // The repeat of 4 asks for no id of its own, so 5 gets n2 rather than n3.
  EXPECT_THAT(assignIDs<int>({4, 4, 5}, ids, countingIDs()), ElementsAre("n1", "n1", "n2"));
  EXPECT_THAT(ids.previous, ElementsAre(Entry{4, "n1"}, Entry{5, "n2"}));
}

TEST(IndicatorIDs, IDsStayDistinctAndNeverInBothListsOverChurn) {
  IndicatorIDs<int> ids;
  const auto makeID = countingIDs();
  // Rows come and go, with quiet scans in between.
  const std::vector<Scan> scans = {Scan{{1, 2, 3}}, Scan{{2, 3, 4}}, std::nullopt,
                                   Scan{{1, 4, 5}}, Scan{{5}},       Scan{{2, 6, 1}},
                                   std::nullopt,    std::nullopt,    Scan{{6, 7}}};
  for (const Scan& scan : scans) {
    if (scan) {
      assignIDs(*scan, ids, makeID);
    } else {
      ids.ageAfterQuietScan();
    }
    // A set drops duplicates, so it is smaller than the list if two entries share an id.
    std::set<std::string> previousIDs;
    for (const auto& entry : ids.previous) previousIDs.insert(entry.id);
    EXPECT_EQ(previousIDs.size(), ids.previous.size());
    for (const auto& entry : ids.missing) EXPECT_FALSE(previousIDs.contains(entry.id));
  }
}

TEST(IndicatorIDs, DefaultIDsAreUpperCaseUuids) {
  IndicatorIDs<int> ids;
  const auto given = assignIDs<int>({1, 2}, ids);
  for (const std::string& id : given) {
    EXPECT_THAT(id, ::testing::MatchesRegex(
                        "[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"));
  }
  EXPECT_NE(given[0], given[1]);
}

}  // namespace
}  // namespace drovane
