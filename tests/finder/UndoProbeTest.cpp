/*
 * Checks how Finder's undo title is read from its Edit menu and what it is taken to mean.
 * readUndoTitle finds the title in an in-memory menu bar and gives nothing when the redo item or
 * the tree's shape casts doubt on it. classifyUndo then sorts a title into copy, bare or other,
 * using localized expressions, and UndoMemo keeps the last answer so that a steady title is not
 * classified again.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "finder/UndoProbe.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "support/FinderTestSupport.h"

namespace drovane {
namespace {

using testing::EditMenu;
using testing::englishStrings;

const std::string kCopyTitle = "Undo Copy of \u201cReport.pdf\u201d";

struct TitleCase {
  const char* what;
  // Initialized in the order undo title, undo enabled, redo title, redo enabled.
  EditMenu edit;
  std::optional<std::string> expected;

  friend void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.what; }
};

class ReadUndoTitleTest : public ::testing::TestWithParam<TitleCase> {};

// A disabled undo item is accepted only with the bare title, which is how the menu looks when
// there is nothing to undo. A copy title counts only while enabled.
TEST_P(ReadUndoTitleTest, ReadsTheTitleOnlyWhileNothingIsThereToRedo) {
  const TitleCase& c = GetParam();
  ManualClock clock;
  FinderState state = testing::finderWith({}, testing::finderMenuBar(c.edit));
  InMemoryAccessibility ax(clock, state);
  const auto application = ax.createApplication(state.pid);
  EXPECT_EQ(readUndoTitle(ax, application, englishStrings()), c.expected) << c.what;
}

// The redo item must be disabled and also bare: "Redo Copy" rules the title out even when
// disabled, since it names an action that was undone.
INSTANTIATE_TEST_SUITE_P(
    EditMenus, ReadUndoTitleTest,
    ::testing::Values(
        TitleCase{"an enabled copy title", {kCopyTitle, true, "Redo", false}, kCopyTitle},
        TitleCase{"a bare title, disabled", {"Undo", false, "Redo", false}, "Undo"},
        TitleCase{"a copy title, disabled", {kCopyTitle, false, "Redo", false}, std::nullopt},
        TitleCase{"the redo item enabled", {kCopyTitle, true, "Redo", true}, std::nullopt},
        TitleCase{
            "the redo item naming something", {kCopyTitle, true, "Redo Copy", false}, std::nullopt},
        TitleCase{
            "an undo item without a title", {std::nullopt, true, "Redo", false}, std::nullopt}));

TEST(ReadUndoTitle, GivesNothingWhenTheMenusCannotBeRead) {
  ManualClock clock;
  // On its own this menu yields the copy title, as the first case above shows, so a missing result
  // below comes from the one thing each state changes.
  const EditMenu enabledCopy{kCopyTitle, true, "Redo", false};

  FinderState noMenuBar = testing::finderWith({});
  noMenuBar.menuBar.reset();

  FinderState threeMenus = testing::finderWith({}, testing::finderMenuBar(enabledCopy));
  // Keeps the menus at index 0 to 2 and removes the Edit menu, which is found by position at index
  // 3.
  threeMenus.menuBar->children.erase(threeMenus.menuBar->children.begin() + 3,
                                     threeMenus.menuBar->children.end());

  FinderState redoEnabledUnreadable = testing::finderWith({}, testing::finderMenuBar(enabledCopy));
  // The path is Edit menu item, its menu, then the second entry, which is redo. When its state
  // cannot be read, it must not be taken for disabled.
  redoEnabledUnreadable.menuBar->children[3].children[0].children[1].set("AXEnabled",
                                                                         FailingRead{});

  FinderState redoEnabledNumber = testing::finderWith({}, testing::finderMenuBar(enabledCopy));
  // A number 0 does not pass for a boolean false; the attribute must have the right type.
  redoEnabledNumber.menuBar->children[3].children[0].children[1].set("AXEnabled", AXNumber{0});

  FinderState oneItem = testing::finderWith({}, testing::finderMenuBar(enabledCopy));
  // Leaves the undo item in place but no redo item to check it against.
  oneItem.menuBar->children[3].children[0].children.resize(1);

  FinderState menuBarNotAnElement = testing::finderWith({});
  menuBarNotAnElement.applicationAttributes.push_back({"AXMenuBar", std::string("menu bar")});

  for (const FinderState& state : {noMenuBar, threeMenus, redoEnabledUnreadable, redoEnabledNumber,
                                   oneItem, menuBarNotAnElement}) {
    InMemoryAccessibility ax(clock, state);
    EXPECT_EQ(readUndoTitle(ax, ax.createApplication(state.pid), englishStrings()), std::nullopt);
  }
}

struct ClassifyCase {
  std::optional<std::string> title;
  std::optional<UndoState> expected;
};

// An empty title counts as absent, not as another action. A count title such as "12 Items" is a
// copy without a name. The trailing space in "Undo " is enough to keep it from being bare.
TEST(ClassifyUndo, TellsCopiesBareTitlesAndOtherActionsApart) {
  const ClassifyCase cases[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"Undo", UndoState::bare()},
      {kCopyTitle, UndoState::copy("Report.pdf")},
      {"Undo Duplicate of \u201ca.txt\u201d", UndoState::copy("a.txt")},
      {"Undo Copy of 12 Items", UndoState::copy()},
      {"Undo Move of \u201cReport.pdf\u201d", UndoState::other()},
      // Titles are never trimmed.
      {"Undo ", UndoState::other()},
  };
  const FinderStrings strings = englishStrings();
  for (const auto& c : cases) {
    EXPECT_EQ(classifyUndo(c.title, strings), c.expected) << c.title.value_or("<absent>");
  }
}

TEST(ClassifyUndo, ASingleItemExpressionWithoutANameHandsOverToTheCountExpressions) {
  FinderStrings strings = englishStrings();
  // The first single-item expression matches but its name group does not
  // take part; later single-item expressions are not tried.
  strings.undoCopies = {
      testing::regex("\\AUndo Copy of (?:\u201c(?<name>.+)\u201d|\\p{Nd}+ Items)\\z"),
      testing::regex("\\AUndo Copy of (?<name>.+)\\z")};
  // "3 Items" matches the second alternative, which has no name. Had the next expression been
  // tried, the result would have been a copy named "3 Items".
  EXPECT_EQ(classifyUndo("Undo Copy of 3 Items", strings), UndoState::copy());
  // Without count expressions nothing is left to recognize the title, which shows that the copy
  // above came from them.
  strings.undoGroups.clear();
  EXPECT_EQ(classifyUndo("Undo Copy of 3 Items", strings), UndoState::other());
}

TEST(UndoMemo, ClassifiesAnUnchangedTitleOnce) {
  const FinderStrings strings = englishStrings();
  int classifications = 0;
  // Wraps the real classifier and counts its calls, so the test sees both the right answer and
  // whether it was worked out or remembered.
  const UndoMemo::Classifier counting = [&](const std::optional<std::string>& title,
                                            const FinderStrings& s) {
    ++classifications;
    return classifyUndo(title, s);
  };
  UndoMemo memo;
  EXPECT_EQ(memo.stateFor(kCopyTitle, strings, counting), UndoState::copy("Report.pdf"));
  EXPECT_EQ(memo.stateFor(kCopyTitle, strings, counting), UndoState::copy("Report.pdf"));
  EXPECT_EQ(classifications, 1);

  // An absent title with an absent result must be remembered too, so the memo has to tell "nothing
  // stored yet" from "stored, and absent".
  EXPECT_EQ(memo.stateFor(std::nullopt, strings, counting), std::nullopt);
  EXPECT_EQ(memo.stateFor(std::nullopt, strings, counting), std::nullopt);
  EXPECT_EQ(classifications, 2);

  // The title does not change across the clear, so a third classification can only come from the
  // memo having forgotten it.
  memo.clear();
  EXPECT_EQ(memo.stateFor(std::nullopt, strings, counting), std::nullopt);
  EXPECT_EQ(classifications, 3);
}

}  // namespace
}  // namespace drovane
