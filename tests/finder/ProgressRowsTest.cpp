/*
 * Drives the reading of progress rows from Finder windows against an in-memory accessibility tree.
 * A test describes a window as nested element descriptions, installs it with show, then looks
 * elements up by their string IDs. Three stages are checked in turn: readIndicatorRow turns one
 * indicator and its siblings into a row, collectIndicators walks a window to find indicators, and
 * rowsFor joins rows with stable IDs into transfers. Some tests also count messages, because the
 * number of reads is part of the contract. Elements can be looked up only once show or setState
 * has installed the tree that holds them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "finder/ProgressRows.h"
#include "platform/accessibility/AXNames.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/runtime/ManualClock.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

ElementDescription bar(std::string id) {
  return ElementDescription(ax::kProgressIndicatorRole, std::move(id));
}
ElementDescription text(std::string id, std::string_view value) {
  return ElementDescription(ax::kStaticTextRole, std::move(id)).text(value);
}
ElementDescription button(std::string id) {
  return ElementDescription(ax::kButtonRole, std::move(id));
}
ElementDescription element(std::string_view role, std::string id,
                           std::vector<ElementDescription> children) {
  ElementDescription node(role, std::move(id));
  node.children = std::move(children);
  return node;
}
ElementDescription window(std::string id, std::vector<ElementDescription> children) {
  return element(ax::kWindowRole, std::move(id), std::move(children));
}
// Differs from window only in the identifier. The role stays the same, so a test that tells
// browsers from other windows depends on the identifier alone.
ElementDescription browserWindow(std::string id, std::vector<ElementDescription> children) {
  return window(std::move(id), std::move(children)).identifier(ax::kFinderWindowIdentifier);
}

// The counter lives in the returned closure, so a generator starts at "n1" and goes on across
// calls. A test that expects IDs to last must keep one generator rather than ask for a new one.
IndicatorIDGenerator countingIDs() {
  return [next = 0]() mutable { return "n" + std::to_string(++next); };
}

class ProgressRowsTest : public ::testing::Test {
 protected:
  // Replaces the whole tree rather than adding to it, so a test may call this repeatedly and reuse
  // the same IDs.
  void show(std::vector<ElementDescription> windows) {
    FinderState state;
    state.windows = std::move(windows);
    ax.setState(std::move(state));
  }
  AXUIElement el(std::string_view id) { return ax.element(id); }

  // Returns IDs in the order of the walk, which lets tests check order as well as content. An
  // indicator without an ID shows up as "?", so it fails the comparison instead of vanishing from
  // it.
  std::vector<std::string> collectIDs(std::string_view windowID) {
    std::vector<std::string> found;
    for (const AXUIElement& indicator :
         collectIndicators(ax, el(windowID), finderTabularRoles(), flags)) {
      found.push_back(ax.idOf(indicator).value_or("?"));
    }
    return found;
  }

  IndicatorRow rowOf(std::string_view indicatorID) { return readIndicatorRow(ax, el(indicatorID)); }

  // Must be declared before ax, which is constructed from it; members are initialized in
  // declaration order.
  ManualClock clock{100};
  InMemoryAccessibility ax{clock};
  // Passed to collectIDs' walk and not reset between calls, so marks from an earlier walk in the
  // same test remain. A test that checks for an unset flag should walk only once before it.
  ScanFlags flags;
};

// --- fractions ---

struct FractionCase {
  // Becomes the last part of the generated test name, where GoogleTest accepts only letters,
  // digits and underscores, and must be unique within the suite.
  const char* name;
  std::optional<AttributeDescription> value, minimum, maximum;
  std::optional<double> fraction;
  friend void PrintTo(const FractionCase& c, std::ostream* os) { *os << c.name; }
};

// WithParamInterface is mixed in instead of deriving from TestWithParam, since ProgressRowsTest
// already brings in ::testing::Test and a second copy of that base would be ambiguous.
class IndicatorFraction : public ProgressRowsTest,
                          public ::testing::WithParamInterface<FractionCase> {};

TEST_P(IndicatorFraction, IsScaledByTheRangeAndClamped) {
  const FractionCase& c = GetParam();
  ElementDescription indicator = bar("i");
  // An attribute left out of the case is not set at all, which differs from one that is present
  // but fails to read; "noValue" and "failingValue" cover the two.
  if (c.value) indicator.set(ax::kValue, *c.value);
  if (c.minimum) indicator.set(ax::kMinValue, *c.minimum);
  if (c.maximum) indicator.set(ax::kMaxValue, *c.maximum);
  show({window("w", {std::move(indicator)})});

  const std::optional<double> fraction = rowOf("i").fraction;
  // Has to stop the test on a mismatch: if only the row had a fraction, the comparison below would
  // dereference an empty optional.
  ASSERT_EQ(fraction.has_value(), c.fraction.has_value());
  if (fraction) {
    EXPECT_DOUBLE_EQ(*fraction, *c.fraction);
    // EXPECT_DOUBLE_EQ treats -0.0 and 0.0 as equal, so only the sign bit shows whether a negative
    // zero got through.
    EXPECT_FALSE(std::signbit(*fraction));
  }
}

AttributeDescription number(double value) { return AXNumber{value}; }

// With a usable range the result is (value - minimum) / (maximum - minimum): 15 in 10 to 20 gives
// 5 / 10 = 0.5, and 50 up to 200 with no minimum gives 0.25. With an empty range, or a maximum
// that is absent or not a number, the value itself is taken, so 0.3 in 5 to 5 stays 0.3. Both
// paths are clamped to 0 to 1, which turns 7 in 5 to 5 into 1. A value that is absent, unreadable
// or NaN gives no fraction.
INSTANTIATE_TEST_SUITE_P(
    Values, IndicatorFraction,
    ::testing::Values(
        FractionCase{"halfOfHundred", number(50), number(0), number(100), 0.5},
        FractionCase{"aboveMaximum", number(120), number(0), number(100), 1.0},
        FractionCase{"belowMinimum", number(5), number(10), number(20), 0.0},
        FractionCase{"offsetRange", number(15), number(10), number(20), 0.5},
        FractionCase{"absentMinimumCountsAsZero", number(50), std::nullopt, number(200), 0.25},
        FractionCase{"emptyRangeLeavesRawValue", number(0.3), number(5), number(5), 0.3},
        FractionCase{"emptyRangeStillClamped", number(7), number(5), number(5), 1.0},
        FractionCase{"noMaximumRawValue", number(0.75), std::nullopt, std::nullopt, 0.75},
        FractionCase{"negativeIsZero", number(-3), std::nullopt, std::nullopt, 0.0},
        FractionCase{"negativeZeroIsZero", number(-0.0), std::nullopt, std::nullopt, 0.0},
        FractionCase{"negativeZeroInRangeIsZero", number(-0.0), number(0), number(100), 0.0},
        FractionCase{"booleanValue", AttributeDescription(true), std::nullopt, std::nullopt, 1.0},
        FractionCase{"textMaximumIgnored", number(0.5), number(0), AttributeDescription("100"),
                     0.5},
        FractionCase{"noValue", std::nullopt, number(0), number(100), std::nullopt},
        FractionCase{"failingValue", AttributeDescription(FailingRead{}), number(0), number(100),
                     std::nullopt},
        FractionCase{"notANumber", number(std::nan("")), number(0), number(100), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// --- labels and buttons ---

TEST_F(ProgressRowsTest, RowReadsLabelsAndButtonAroundTheIndicator) {
  // Position among the siblings decides the meaning: text before the bar is the primary label,
  // text after it the secondary, and the button between the bar and the secondary label cancels.
  show({window("w", {text("t1", "Copying “a” to “B”"), bar("i").value(0.5), button("stop"),
                     text("t2", "1 of 2")})});
  const IndicatorRow row = rowOf("i");
  EXPECT_EQ(row.primaryLabel, "Copying “a” to “B”");
  EXPECT_EQ(row.secondaryLabel, "1 of 2");
  EXPECT_EQ(row.cancelButton, el("stop"));
}

struct LabelCase {
  const char* name;
  std::vector<ElementDescription> siblings;  // around the indicator "i"
  std::string primary;
  std::optional<std::string> secondary;
  // An ID rather than an element, because the parameters are built before any tree exists to look
  // elements up in.
  std::optional<std::string> buttonID;
  friend void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }
};

class RowLabels : public ProgressRowsTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(RowLabels, AreFoundNearestFirstAndBoundedByOtherIndicators) {
  show({window("w", GetParam().siblings)});
  const IndicatorRow row = rowOf("i");
  EXPECT_EQ(row.primaryLabel, GetParam().primary);
  EXPECT_EQ(row.secondaryLabel, GetParam().secondary);
  const std::optional<std::string> buttonID =
      row.cancelButton ? ax.idOf(*row.cancelButton) : std::nullopt;
  EXPECT_EQ(buttonID, GetParam().buttonID);
}

// The primary search runs backwards from "i" and the secondary search forwards; both stop at
// another indicator. With "Other row", bar "j", "" and bar "i", the backward search passes over
// the empty text, meets "j" and falls back to "Copying…". Forwards, the first button met before
// the secondary text wins, so "b1" is taken over "b2", while a button behind that text belongs to
// no search.
INSTANTIATE_TEST_SUITE_P(
    Siblings, RowLabels,
    ::testing::Values(
        LabelCase{"nothingAroundGivesDefaults", {bar("i")}, "Copying…", std::nullopt, std::nullopt},
        LabelCase{"emptyNearestTextIsPassedOver",
                  {text("far", "Far"), text("near", ""), bar("i")},
                  "Far",
                  std::nullopt,
                  std::nullopt},
        LabelCase{"earlierIndicatorBoundsThePrimarySearch",
                  {text("far", "Other row"), bar("j"), text("near", ""), bar("i")},
                  "Copying…",
                  std::nullopt,
                  std::nullopt},
        LabelCase{"unreadableRolesAndNumbersArePassedOver",
                  {text("far", "Primary"), ElementDescription(ax::kStaticTextRole, "num").value(3),
                   ElementDescription(ax::kButtonRole, "x").set(ax::kRole, FailingRead{}), bar("i"),
                   ElementDescription("AXGroup", "g"), text("after", "Secondary")},
                  "Primary",
                  "Secondary",
                  std::nullopt},
        LabelCase{"buttonBeforeSecondaryIsTaken",
                  {bar("i"), button("b1"), button("b2"), text("s", "Secondary")},
                  "Copying…",
                  "Secondary",
                  "b1"},
        LabelCase{"buttonAfterSecondaryIsNotTaken",
                  {bar("i"), text("s", "Secondary"), button("b1")},
                  "Copying…",
                  "Secondary",
                  std::nullopt},
        LabelCase{"laterIndicatorBoundsTheSecondarySearch",
                  {bar("i"), bar("j"), text("s", "Other row"), button("b1")},
                  "Copying…",
                  std::nullopt,
                  std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressRowsTest, TwoRowsUnderOneParentAreReadIndependently) {
  // "first detail" also stands before "i2", but "Second" is nearer and wins. In the other
  // direction the search from "i1" ends at "first detail" and never reaches the second row.
  show({window("w", {text("p1", "First"), bar("i1"), button("b1"), text("s1", "first detail"),
                     text("p2", "Second"), bar("i2"), button("b2"), text("s2", "second detail")})});
  EXPECT_EQ(rowOf("i1"), (IndicatorRow{"First", "first detail", std::nullopt, el("b1")}));
  EXPECT_EQ(rowOf("i2"), (IndicatorRow{"Second", "second detail", std::nullopt, el("b2")}));
}

TEST_F(ProgressRowsTest, IndicatorWithoutAReadableRowGetsDefaults) {
  // The fraction is still 0.5 because it comes from the indicator's own attributes; only what is
  // read from siblings falls back.
  const IndicatorRow defaults{"Copying…", std::nullopt, 0.5, std::nullopt};
  // The parent does not list the indicator among its children.
  FinderState state;
  state.windows = {window("w", {text("p", "Label"), button("b")})};
  // Places the indicator outside the window's children while its parent attribute still points at
  // "w", so the parent is readable but the indicator has no position among the siblings.
  state.unlisted = {bar("i").value(0.5).set(ax::kParent, ElementRef{"w"})};
  ax.setState(std::move(state));
  EXPECT_EQ(rowOf("i"), defaults);

  // The parent cannot be read.
  show({window("w", {text("p", "Label"), bar("i").value(0.5).set(ax::kParent, FailingRead{}),
                     button("b")})});
  EXPECT_EQ(rowOf("i"), defaults);
}

// --- the walk ---

TEST_F(ProgressRowsTest, WalkFindsIndicatorsDepthFirstWithoutSettingFlags) {
  // Indicators sit at three different depths. "b" must come before "c" although it lies deeper,
  // since a group is finished before its next sibling is visited.
  show({window("w", {element("AXGroup", "g1", {bar("a"), element("AXGroup", "g2", {bar("b")})}),
                     bar("c")})});
  EXPECT_THAT(collectIDs("w"), ElementsAre("a", "b", "c"));
  EXPECT_FALSE(flags.sawSheet);
  EXPECT_FALSE(flags.sawTable);
  EXPECT_FALSE(flags.alertShowing);
}

TEST_F(ProgressRowsTest, SplitGroupIndicatorIsIgnoredOnlyInBrowserWindows) {
  // A function rather than a value, because the tree is needed twice and each window takes its own
  // copy.
  auto content = [] {
    return std::vector<ElementDescription>{element(
        ax::kSplitGroupRole, "split", {bar("direct"), element("AXGroup", "g", {bar("nested")})})};
  };
  // Only a bar that is a direct child of the split group is dropped. "nested" has a group in
  // between and is kept even in a browser.
  show({browserWindow("browser", content())});
  EXPECT_THAT(collectIDs("browser"), ElementsAre("nested"));

  show({window("plain", content())});
  EXPECT_THAT(collectIDs("plain"), ElementsAre("direct", "nested"));
}

TEST_F(ProgressRowsTest, WindowThatIsASplitGroupBarItselfIsKept) {
  // The bar is the root of the walk and carries the browser identifier. It has no split group as
  // its parent, so the browser rule must not drop it.
  show({bar("lonely").identifier(ax::kFinderWindowIdentifier)});
  EXPECT_THAT(collectIDs("lonely"), ElementsAre("lonely"));
}

TEST_F(ProgressRowsTest, TablesAreNotEnteredButMarkTheWalk) {
  // The bar in the cell must not be reported, yet the walk has to record that it met a table, so
  // an empty result can be told from a window without one.
  show({window("w", {element(ax::kTableRole, "table",
                             {element(ax::kRowRole, "row",
                                      {element(ax::kCellRole, "cell", {bar("inCell")})})})})});
  EXPECT_THAT(collectIDs("w"), IsEmpty());
  EXPECT_TRUE(flags.sawTable);
  EXPECT_FALSE(flags.sawSheet);
}

TEST_F(ProgressRowsTest, SheetsMarkAnAlertAndAreNotEntered) {
  // "outside" follows the sheet, which shows that a sheet ends only its own branch and not the
  // walk.
  show({window("w", {element(ax::kSheetRole, "sheet", {bar("inSheet")}), bar("outside")})});
  EXPECT_THAT(collectIDs("w"), ElementsAre("outside"));
  EXPECT_TRUE(flags.sawSheet);
  EXPECT_TRUE(flags.alertShowing);
}

TEST_F(ProgressRowsTest, WalkExaminesDepthsUpToFifteen) {
  // The group at depth k holds the indicator "d<k+1>" and the next group.
  ElementDescription group = element("AXGroup", "g15", {bar("d16")});
  // Built from the inside out, since a parent takes its children by value. With the window at
  // depth 0, "d15" sits in "g14" at depth 15 and is found, while "d16" in "g15" is one level too
  // deep.
  for (int depth = 14; depth >= 1; --depth) {
    group = element("AXGroup", "g" + std::to_string(depth),
                    {bar("d" + std::to_string(depth + 1)), std::move(group)});
  }
  show({window("w", {bar("d1"), std::move(group)})});

  const std::vector<std::string> found = collectIDs("w");
  // front() and back() below are undefined on an empty vector, so a wrong size must end the test
  // here.
  ASSERT_EQ(found.size(), 15u);
  EXPECT_EQ(found.front(), "d1");
  EXPECT_EQ(found.back(), "d15");
}

TEST_F(ProgressRowsTest, WalkReadsEachRoleOnceAndTheWindowIdentifierAtMostOnce) {
  show({browserWindow("w",
                      {element(ax::kSplitGroupRole, "split", {bar("a"), bar("b"), bar("c")})})});
  // The empty result does not mean the bars were skipped: their roles must be read before they can
  // be recognized and dropped, so they still count.
  ax.resetMessageCount();
  EXPECT_THAT(collectIDs("w"), IsEmpty());
  // The window with its identifier and children; the split group, then its
  // children (a browser's lists are never asked for theirs with the role);
  // the three bars.
  EXPECT_EQ(ax.messageCount(), 6u);

  show({window("w", {element("AXGroup", "g", {bar("a")})})});
  ax.resetMessageCount();
  EXPECT_THAT(collectIDs("w"), ElementsAre("a"));
  // Outside browsers an element's children come with its role.
  EXPECT_EQ(ax.messageCount(), 3u);
}

TEST_F(ProgressRowsTest, RowReadsTheValueBoundsAndParentInOneMessage) {
  struct Case {
    ElementDescription indicator;
    std::optional<double> fraction;
  };
  // A vector rather than a bare braced list, whose elements are const; each description is moved
  // into the window below.
  for (Case& c : std::vector<Case>{{bar("i"), std::nullopt},
                                   {bar("i").value(0.5), 0.5},
                                   {bar("i").value(5).range(0, 10), 0.5}}) {
    show({window("w", {std::move(c.indicator)})});
    ax.resetMessageCount();
    EXPECT_EQ(readIndicatorRow(ax, el("i")).fraction, c.fraction);
    // The bar's value, bounds and parent; then the parent's children.
    EXPECT_EQ(ax.messageCount(), 2u);
  }
}

// --- rows ---

TEST_F(ProgressRowsTest, RowsBecomeTransfersWithStableIDs) {
  show({window("w", {text("p", "Copying"), bar("i").value(0.25), button("b"), text("s", "detail")}),
        window("w2", {bar("spinner")})});
  IndicatorIDs<AXUIElement> ids;
  const auto makeID = countingIDs();

  // "i" is passed twice but yields one row, at its first position. IDs are handed out in row
  // order, hence "n1" and "n2".
  const std::vector<Transfer> rows = rowsFor(ax, {el("i"), el("spinner"), el("i")}, ids, makeID);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].id, "n1");
  EXPECT_EQ(rows[0].fractionCompleted, 0.25);
  EXPECT_FALSE(rows[0].isIndeterminate);
  EXPECT_EQ(rows[0].primaryLabel, "Copying");
  EXPECT_EQ(rows[0].secondaryLabel, "detail");
  EXPECT_EQ(rows[0].cancelButton, el("b"));
  EXPECT_FALSE(rows[0].destination);
  EXPECT_EQ(rows[1].id, "n2");
  // The spinner has no value, so there is no fraction and the row is indeterminate.
  EXPECT_TRUE(rows[1].isIndeterminate);
  EXPECT_FALSE(rows[1].fractionCompleted);
  EXPECT_EQ(rows[1].primaryLabel, "Copying…");

  // "i" is gone from this call, yet "spinner" keeps "n2". Had its ID been made anew from the
  // advancing generator, it would be "n3".
  const std::vector<Transfer> again = rowsFor(ax, {el("spinner")}, ids, makeID);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].id, "n2");
}

TEST_F(ProgressRowsTest, NoIndicatorsLeaveTheIDsUntouched) {
  IndicatorIDs<AXUIElement> ids;
  // Both lists start filled, so the comparison at the end would notice an empty scan that moved
  // entries from one to the other or dropped them.
  ids.previous = {{el("i"), "kept"}};
  ids.missing = {{el("j"), "also kept"}};
  const IndicatorIDs<AXUIElement> before = ids;
  EXPECT_THAT(rowsFor(ax, {}, ids, countingIDs()), IsEmpty());
  EXPECT_EQ(ids, before);
}

}  // namespace
}  // namespace drovane
