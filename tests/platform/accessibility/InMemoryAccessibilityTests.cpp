#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/accessibility/AXNames.h"
#include "platform/accessibility/AXReads.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/runtime/ManualClock.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The window and the button have ids, the indicator has none. The identity tests depend on this
// difference.
ElementDescription progressWindow(std::string_view title) {
  return ElementDescription("AXWindow", "progress")
      .title(title)
      .child(ElementDescription("AXProgressIndicator").value(10))
      .child(ElementDescription("AXButton", "stop"));
}

class InMemoryAccessibilityTest : public ::testing::Test {
 protected:
  std::optional<std::string> title(const AXUIElement& element) {
    return stringAttribute(ax, element, ax::kTitle);
  }
  AXUIElement finder() { return ax.createApplication(501); }

  // Declared before ax, which is constructed with a reference to it.
  ManualClock clock;
  InMemoryAccessibility ax{clock};
};

TEST_F(InMemoryAccessibilityTest, TheSameIdInTheNextStateIsTheSameElement) {
  ax.setState(FinderState{.windows = {progressWindow("Copy")}});
  const auto before = elementsAttribute(ax, finder(), ax::kWindows);
  // The new window in front moves "progress" from position 0 to 1, so a match by position would
  // give the wrong element.
  ax.setState(FinderState{.windows = {ElementDescription("AXWindow"), progressWindow("Copying")}});
  const auto after = elementsAttribute(ax, finder(), ax::kWindows);

  ASSERT_TRUE(before && after);
  ASSERT_EQ(after->size(), 2u);
  EXPECT_EQ(before->at(0), after->at(1));
  EXPECT_EQ(before->at(0), ax.element("progress"));
  EXPECT_EQ(title(before->at(0)), "Copying");
  EXPECT_EQ(ax.idOf(before->at(0)), "progress");
}

// Both states are built alike, so only the missing id can make the indicators differ. The old
// handle stops answering as soon as the second state is installed.
TEST_F(InMemoryAccessibilityTest, ElementsWithoutIdsAreNewInEveryState) {
  ax.setState(FinderState{.windows = {progressWindow("Copy")}});
  const auto oldIndicator = childElements(ax, ax.element("progress")).at(0);
  ax.setState(FinderState{.windows = {progressWindow("Copy")}});
  const auto newIndicator = childElements(ax, ax.element("progress")).at(0);

  EXPECT_NE(oldIndicator, newIndicator);
  EXPECT_EQ(numberAttribute(ax, oldIndicator, ax::kValue), std::nullopt);
  EXPECT_EQ(numberAttribute(ax, newIndicator, ax::kValue), 10.0);
  EXPECT_EQ(ax.idOf(newIndicator), std::nullopt);
}

TEST_F(InMemoryAccessibilityTest, AnElementMissingFromTheStateIsGoneUntilItsIdReturns) {
  ax.setState(FinderState{.windows = {progressWindow("Copy")}});
  // The handle is kept across both changes: it fails while the id is absent and works again once
  // the id is back, without being fetched anew.
  const AXUIElement stop = ax.element("stop");
  ax.setState(FinderState{});

  EXPECT_EQ(stringAttribute(ax, stop, ax::kRole), std::nullopt);
  EXPECT_EQ(parentElement(ax, stop), std::nullopt);
  EXPECT_EQ(ax.performAction(stop, ax::kPressAction), AXError::failure);

  ax.setState(FinderState{.windows = {progressWindow("Copy")}});
  EXPECT_EQ(stringAttribute(ax, stop, ax::kRole), "AXButton");
}

// Unlisted elements are left out of the window list, but can be reached by id and have the
// application as their parent.
TEST_F(InMemoryAccessibilityTest, UnlistedElementsAnswerButAreNotWindows) {
  ax.setState(FinderState{.unlisted = {progressWindow("Copy")}});
  EXPECT_EQ(elementsAttribute(ax, finder(), ax::kWindows), std::vector<AXUIElement>{});
  EXPECT_EQ(title(ax.element("progress")), "Copy");
  EXPECT_EQ(parentElement(ax, ax.element("progress")), finder());
}

TEST_F(InMemoryAccessibilityTest, AFinderThatQuitOrRelaunchedAnswersOnlyThroughItsCurrentPid) {
  ax.setState(FinderState{.pid = 501, .windows = {progressWindow("Copy")}});
  const AXUIElement oldFinder = ax.createApplication(501);
  EXPECT_EQ(oldFinder, ax.createApplication(501));

  // The pid and the window are still described here, so the failed reads come from the running
  // flag alone.
  ax.setState(FinderState{.running = false, .pid = 501, .windows = {progressWindow("Copy")}});
  EXPECT_EQ(elementsAttribute(ax, oldFinder, ax::kWindows), std::nullopt);
  EXPECT_EQ(title(ax.element("progress")), std::nullopt);

  // After the relaunch the handle for 501 stays dead, although the window with the same id is now
  // served through 612.
  ax.setState(FinderState{.pid = 612, .windows = {progressWindow("Copy")}});
  EXPECT_EQ(elementsAttribute(ax, oldFinder, ax::kWindows), std::nullopt);
  EXPECT_EQ(elementsAttribute(ax, ax.createApplication(612), ax::kWindows),
            std::vector({ax.element("progress")}));
}

TEST_F(InMemoryAccessibilityTest, AHungFinderCostsTheMessagingTimeoutOfEachMessage) {
  struct Case {
    const char* name;
    std::optional<float> systemWide;
    std::optional<float> own;
    double cost;
  };
  // The element's own timeout comes before the system-wide one, which comes before the default of
  // 6 seconds. Zero removes only the element's own setting, so in the last row the system-wide 1.5
  // applies and not 6.
  const Case cases[] = {
      {"nothing set: the default", std::nullopt, std::nullopt, 6.0},
      {"the system-wide timeout", 1.5f, std::nullopt, 1.5},
      {"the element's own timeout first", 1.5f, 2.0f, 2.0},
      {"a zero timeout restores the default", 1.5f, 0.0f, 1.5},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    // Each case gets its own clock and Finder, so that time starts at 0 and no timeout is left
    // over from the case before.
    ManualClock hungClock;
    InMemoryAccessibility hung(hungClock,
                               FinderState{.windows = {progressWindow("Copy")}, .hung = true});
    const AXUIElement stop = hung.element("stop");
    if (testCase.systemWide)
      hung.setMessagingTimeout(hung.createSystemWide(), *testCase.systemWide);
    if (testCase.own) hung.setMessagingTimeout(stop, *testCase.own);
    EXPECT_EQ(hungClock.uptime(), 0.0) << "setting a timeout is not a message to Finder";

    EXPECT_EQ(stringAttribute(hung, stop, ax::kRole), std::nullopt);
    EXPECT_DOUBLE_EQ(hungClock.uptime(), testCase.cost);
    EXPECT_EQ(hung.performAction(stop, ax::kPressAction), AXError::failure);
    // The press waits as long as the read did. With a timeout of 2.0 the clock stands at 2.0 after
    // the read and at 4.0 after the press.
    EXPECT_DOUBLE_EQ(hungClock.uptime(), 2 * testCase.cost);
  }
}

TEST_F(InMemoryAccessibilityTest, AHungFinderCostsNothingForOtherProcesses) {
  ax.setState(FinderState{.pid = 501, .hung = true});
  std::optional<AXValue> value;
  // Neither pid 77 nor the system-wide element belongs to the hung process, so both fail at once
  // and the clock does not move.
  EXPECT_EQ(ax.copyAttributeValue(ax.createApplication(77), ax::kRole, value), AXError::failure);
  EXPECT_EQ(ax.copyAttributeValue(ax.createSystemWide(), ax::kRole, value), AXError::failure);
  EXPECT_EQ(clock.uptime(), 0.0);
  ax.setMessagingTimeout(finder(), ax::kScanMessagingTimeout);
  EXPECT_EQ(elementsAttribute(ax, finder(), ax::kWindows), std::nullopt);
  // The scan timeout set on the application is what this one read costs.
  EXPECT_DOUBLE_EQ(clock.uptime(), 1.5);
}

TEST_F(InMemoryAccessibilityTest, WithoutPermissionEveryReadAndPressFails) {
  // The state is hung as well, so a message that got as far as Finder would show on the clock.
  ax.setState(FinderState{.windows = {progressWindow("Copy")}, .hung = true});
  ax.setTrusted(false);
  EXPECT_FALSE(ax.isProcessTrusted());
  EXPECT_FALSE(ax.isProcessTrustedWithPrompt());
  // Two trust checks were made, but only the one that may prompt is counted.
  EXPECT_EQ(ax.promptCount(), 1);
  EXPECT_EQ(elementsAttribute(ax, finder(), ax::kWindows), std::nullopt);
  EXPECT_EQ(firstChildren(ax, ax.element("progress"), 4), std::nullopt);
  EXPECT_EQ(ax.performAction(ax.element("stop"), ax::kPressAction), AXError::failure);
  EXPECT_EQ(clock.uptime(), 0.0) << "the system refuses before asking Finder";

  ax.setTrusted(true);
  ax.setState(FinderState{.windows = {progressWindow("Copy")}});
  EXPECT_TRUE(ax.isProcessTrusted());
  EXPECT_EQ(title(ax.element("progress")), "Copy");
}

// A press needs an element in the state, a readable button role and no refusal. Failed presses are
// recorded too, with the id that was pressed.
TEST_F(InMemoryAccessibilityTest, PressesSucceedOnlyOnPresentButtonsThatAcceptThem) {
  ax.setState(FinderState{
      .windows = {
          ElementDescription("AXWindow", "w")
              .child(ElementDescription("AXButton", "ok"))
              .child(ElementDescription("AXButton", "stuck").refusingPress())
              .child(ElementDescription("AXStaticText", "label"))
              .child(ElementDescription("AXButton"))
              .child(ElementDescription("AXButton", "no role").set(ax::kRole, FailingRead{}))}});
  const AXUIElement anonymous = childElements(ax, ax.element("w")).at(3);

  struct Case {
    AXUIElement element;
    AXError result;
  };
  const Case cases[] = {
      {ax.element("ok"), AXError::success},      {ax.element("stuck"), AXError::failure},
      {ax.element("label"), AXError::failure},   {anonymous, AXError::success},
      {ax.element("no role"), AXError::failure}, {ax.element("never there"), AXError::failure},
  };
  for (const Case& testCase : cases) {
    EXPECT_EQ(ax.performAction(testCase.element, ax::kPressAction), testCase.result);
  }
  // Another action on a button that accepts presses fails, and it leaves no entry in the list
  // checked below.
  EXPECT_EQ(ax.performAction(ax.element("ok"), "AXShowMenu"), AXError::failure);

  EXPECT_THAT(ax.takePresses(), ElementsAre(PressRecord{"ok", AXError::success},
                                            PressRecord{"stuck", AXError::failure},
                                            PressRecord{"label", AXError::failure},
                                            PressRecord{std::nullopt, AXError::success},
                                            PressRecord{"no role", AXError::failure},
                                            PressRecord{"never there", AXError::failure}));
  // Taking the presses also empties the record.
  EXPECT_THAT(ax.presses(), IsEmpty());
}

TEST_F(InMemoryAccessibilityTest, CountsEveryMessageWhateverItsOutcome) {
  ax.setState(FinderState{.windows = {progressWindow("Copy")}});
  const AXUIElement application = finder();
  const AXUIElement systemWide = ax.createSystemWide();
  ax.isProcessTrusted();
  EXPECT_EQ(ax.messageCount(), 0u) << "creating elements and trust checks are not messages";

  std::optional<AXValue> value;
  ax.setMessagingTimeout(systemWide, 1.5f);
  ax.setMessagingTimeout(application, 1.5f);
  ax.copyAttributeValue(application, ax::kWindows, value);
  ax.copyAttributeValue(ax.element("gone"), ax::kRole, value);
  ax.copyAttributeValues(ax.element("progress"), ax::kChildren, 0, 16, value);
  ax.performAction(ax.element("stop"), ax::kPressAction);
  // Two timeouts, two single reads, one ranged read and one press make six. The read of the absent
  // element counts although it fails, and timeouts count although they cost a hung Finder no time.
  EXPECT_EQ(ax.messageCount(), 6u);

  ax.resetMessageCount();
  EXPECT_EQ(ax.messageCount(), 0u);
}

TEST_F(InMemoryAccessibilityTest, CopyAttributeValuesSlicesOnlyWithinTheList) {
  ElementDescription list("AXList", "l");
  for (const char* id : {"a", "b", "c"}) list.child(ElementDescription("AXImage", id));
  ax.setState(FinderState{.windows = {std::move(list)}});
  const AXUIElement l = ax.element("l");

  std::optional<AXValue> values;
  // Asking for five from index 1 of three gives the two that are left. A start past the end, such
  // as 7, succeeds with an empty list.
  ASSERT_EQ(ax.copyAttributeValues(l, ax::kChildren, 1, 5, values), AXError::success);
  EXPECT_EQ(values, AXValue(std::vector({ax.element("b"), ax.element("c")})));
  ASSERT_EQ(ax.copyAttributeValues(l, ax::kChildren, 7, 2, values), AXError::success);
  EXPECT_EQ(values, AXValue(std::vector<AXUIElement>{}));
  // A negative index or count is a failure, not an empty result, and it clears the value left by
  // the call before.
  EXPECT_EQ(ax.copyAttributeValues(l, ax::kChildren, -1, 2, values), AXError::failure);
  EXPECT_EQ(ax.copyAttributeValues(l, ax::kChildren, 0, -2, values), AXError::failure);
  EXPECT_EQ(values, std::nullopt);
}

// The second window is neither dropped nor merged: it is listed and answers with its own title,
// but looking up the id finds the first.
TEST_F(InMemoryAccessibilityTest, ARepeatedIdBelongsToTheFirstElementThatCarriesIt) {
  ax.setState(FinderState{.windows = {ElementDescription("AXWindow", "w").title("first"),
                                      ElementDescription("AXWindow", "w").title("second")}});
  const auto windows = elementsAttribute(ax, finder(), ax::kWindows);
  ASSERT_TRUE(windows && windows->size() == 2);
  EXPECT_EQ(windows->at(0), ax.element("w"));
  EXPECT_NE(windows->at(1), ax.element("w"));
  EXPECT_EQ(title(windows->at(1)), "second");
}

// One thread replaces the state while another reads it, so each title seen must be one that was
// installed as a whole.
TEST_F(InMemoryAccessibilityTest, ReadsWhileTheStateIsReplacedSeeOneWholeState) {
  const std::vector<std::string> titles = {"Copy", "Move", "Delete"};
  std::thread writer([&] {
    for (int round = 0; round < 300; ++round) {
      ax.setState(FinderState{.windows = {progressWindow(titles[round % titles.size()])}});
    }
  });
  for (int round = 0; round < 300; ++round) {
    const auto windowTitle = title(ax.element("progress"));
    // There may be no title yet, because the reader can start before the first state is set.
    if (windowTitle) {
      EXPECT_THAT(titles, ::testing::Contains(*windowTitle));
    }
  }
  writer.join();
}

}  // namespace
}  // namespace drovane
