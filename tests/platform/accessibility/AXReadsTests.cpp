/*
 * Exercises the typed attribute reads against an in-memory accessibility tree, with values of the
 * right kind, values of the wrong kind, failing reads and absent attributes. Tests describe a
 * FinderState, load it into InMemoryAccessibility and look elements up by their short names before
 * reading them. The recurring distinction is between an empty optional, which means the read gave
 * no usable value, and an empty list, which is a valid answer or, for childElements, also the
 * fallback when reading fails. One table of value kinds feeds several tests, so a kind added there
 * is tried in all of them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "platform/accessibility/AXNames.h"
#include "platform/accessibility/AXReads.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/runtime/ManualClock.h"

namespace drovane {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr std::string_view kProbe = "AXProbe";

FileURL url(std::string_view path) { return *FileURL::fromPath(path); }

// One window "w" whose attribute "AXProbe" answers `value`.
struct ProbeTree {
  // Without a value the attribute is never set on the window, which differs from setting EmptyRead
  // or FailingRead, where the attribute is described but yields nothing.
  explicit ProbeTree(std::optional<AttributeDescription> value) {
    ElementDescription window("AXWindow", "w");
    if (value) window.set(kProbe, *value);
    ax.setState(FinderState{.windows = {window}});
  }
  AXUIElement window() { return ax.element("w"); }

  // Must stay declared before ax, whose initialiser takes the clock; members are built in
  // declaration order and destroyed in reverse.
  ManualClock clock;
  InMemoryAccessibility ax{clock};
};

struct ReadCase {
  const char* name;
  std::optional<AttributeDescription> value;  // absent: the attribute does not exist
};

// The names are also keys: tests pick out their expected answers by them, so renaming an entry
// here without the matching literals would change what is expected.
std::vector<ReadCase> everyKind() {
  return {
      {"text", AttributeDescription(std::string("50"))},
      {"empty text", AttributeDescription(std::string())},
      {"number", AttributeDescription(AXNumber{50})},
      {"true", AttributeDescription(true)},
      {"false", AttributeDescription(false)},
      {"url", AttributeDescription(url("/Volumes/Disk/a"))},
      {"element", AttributeDescription(ElementRef{"w"})},
      {"element list", AttributeDescription(ElementRefs{{"w"}})},
      {"other kind", AttributeDescription(AXOtherValue{})},
      {"failing read", AttributeDescription(FailingRead{})},
      {"read without value", AttributeDescription(EmptyRead{})},
      {"missing attribute", std::nullopt},
  };
}

TEST(TypedReads, EachReadAcceptsOnlyItsOwnKind) {
  struct Expected {
    std::optional<std::string> text = std::nullopt;
    std::optional<double> number = std::nullopt;
    std::optional<bool> boolean = std::nullopt;
    std::optional<FileURL> fileURL = std::nullopt;
  };
  const std::map<std::string, Expected> expected = {
      // Text is never parsed as a number or a URL; an empty text stays empty.
      {"text", {.text = "50"}},
      {"empty text", {.text = ""}},
      // A number is not a Boolean, but a Boolean is a number.
      {"number", {.number = 50}},
      {"true", {.number = 1, .boolean = true}},
      {"false", {.number = 0, .boolean = false}},
      {"url", {.fileURL = url("/Volumes/Disk/a")}},
  };
  for (const ReadCase& readCase : everyKind()) {
    SCOPED_TRACE(readCase.name);
    ProbeTree tree(readCase.value);
    auto found = expected.find(readCase.name);
    // A kind with no entry in the table expects nothing from all four reads, so elements, lists,
    // AXOtherValue, failing reads and missing attributes need no rows.
    const Expected want = found == expected.end() ? Expected{} : found->second;
    EXPECT_EQ(stringAttribute(tree.ax, tree.window(), kProbe), want.text);
    EXPECT_EQ(numberAttribute(tree.ax, tree.window(), kProbe), want.number);
    EXPECT_EQ(boolAttribute(tree.ax, tree.window(), kProbe), want.boolean);
    EXPECT_EQ(urlAttribute(tree.ax, tree.window(), kProbe), want.fileURL);
  }
}

TEST(TypedReads, StaticTextWithANumberValueHasNoTextAndABooleanProgressValueIsANumber) {
  ManualClock clock;
  // Inside the initialiser ax::kValue still names the namespace although the variable being
  // declared is also called ax, because a name before :: is looked up among namespaces and types,
  // not variables.
  InMemoryAccessibility ax(
      clock,
      FinderState{
          .windows = {
              ElementDescription("AXWindow")
                  .child(ElementDescription("AXStaticText", "label").value(3))
                  .child(ElementDescription("AXProgressIndicator", "bar").set(ax::kValue, true))}});
  EXPECT_EQ(stringAttribute(ax, ax.element("label"), ax::kValue), std::nullopt);
  EXPECT_EQ(numberAttribute(ax, ax.element("bar"), ax::kValue), 1.0);
}

TEST(TypedReads, ElementsAttributeFailsOnAnythingButAListOfElements) {
  for (const ReadCase& readCase : everyKind()) {
    SCOPED_TRACE(readCase.name);
    ProbeTree tree(readCase.value);
    auto elements = elementsAttribute(tree.ax, tree.window(), kProbe);
    if (std::string(readCase.name) == "element list") {
      ASSERT_TRUE(elements.has_value());
      EXPECT_THAT(*elements, ElementsAreArray({tree.window()}));
    } else {
      EXPECT_EQ(elements, std::nullopt);
    }
  }
}

TEST(TypedReads, ParentElementIsAbsentUnlessTheValueIsAnElement) {
  for (const ReadCase& readCase : everyKind()) {
    SCOPED_TRACE(readCase.name);
    ManualClock clock;
    InMemoryAccessibility ax(clock);
    ElementDescription child("AXButton", "child");
    if (readCase.value) child.set(ax::kParent, *readCase.value);
    ax.setState(FinderState{.windows = {ElementDescription("AXWindow", "w").child(child)}});
    // Without an explicit "AXParent" the tree's own parent answers.
    const bool answers = std::string(readCase.name) == "element" || !readCase.value;
    // Both answering cases lead to "w": the element kind names it outright, the missing attribute
    // falls back to the containing window. Any other value hides the tree's parent instead of
    // falling back.
    EXPECT_EQ(parentElement(ax, ax.element("child")),
              answers ? std::optional(ax.element("w")) : std::nullopt);
  }
}

TEST(TypedReads, WindowsAndMenuBarHangOffTheApplicationElement) {
  ManualClock clock;
  InMemoryAccessibility ax(clock, FinderState{.pid = 77,
                                              .windows = {ElementDescription("AXWindow", "front"),
                                                          ElementDescription("AXWindow", "back")},
                                              .menuBar = ElementDescription("AXMenuBar", "bar")});
  // The process id matches the state's pid; the application element made from it carries the
  // windows and the menu bar, and is the parent both report back.
  const AXUIElement application = ax.createApplication(77);
  EXPECT_EQ(elementsAttribute(ax, application, ax::kWindows),
            std::vector({ax.element("front"), ax.element("back")}));
  EXPECT_EQ(menuBarElement(ax, application), ax.element("bar"));
  EXPECT_EQ(parentElement(ax, ax.element("back")), application);
  EXPECT_EQ(parentElement(ax, ax.element("bar")), application);
}

// A caller can tell no windows, an empty list, from windows it couldn't read, an absent one;
// treating both alike would make a failed read look as if all windows had closed.
TEST(TypedReads, AnEmptyWindowListIsNotAFailureButAnUnreadableOneIs) {
  struct Case {
    const char* name;
    FinderState state;
    std::optional<std::vector<AXUIElement>> windows;
  };
  const Case cases[] = {
      {"no windows", FinderState{}, std::vector<AXUIElement>{}},
      {"failing read", FinderState{.windowsFail = true}, std::nullopt},
      {"a text", FinderState{.applicationAttributes = {{"AXWindows", std::string("w")}}},
       std::nullopt},
      {"no value", FinderState{.applicationAttributes = {{"AXWindows", EmptyRead{}}}},
       std::nullopt},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    ManualClock clock;
    InMemoryAccessibility ax(clock, testCase.state);
    EXPECT_EQ(elementsAttribute(ax, ax.createApplication(testCase.state.pid), ax::kWindows),
              testCase.windows);
  }
}

// In the list case the state does have a menu bar, but the explicit attribute takes its place, and
// a list holding that very element is still not accepted as an element.
TEST(TypedReads, AMenuBarThatIsNotAnElementIsAbsent) {
  const std::pair<const char*, FinderState> cases[] = {
      {"missing", FinderState{}},
      {"a number", FinderState{.applicationAttributes = {{"AXMenuBar", AXNumber{1}}}}},
      {"a list", FinderState{.menuBar = ElementDescription("AXMenuBar", "bar"),
                             .applicationAttributes = {{"AXMenuBar", ElementRefs{{"bar"}}}}}},
      {"no value", FinderState{.applicationAttributes = {{"AXMenuBar", EmptyRead{}}}}},
  };
  for (const auto& [name, state] : cases) {
    SCOPED_TRACE(name);
    ManualClock clock;
    InMemoryAccessibility ax(clock, state);
    EXPECT_EQ(menuBarElement(ax, ax.createApplication(state.pid)), std::nullopt);
  }
}

class ChildReads : public ::testing::Test {
 protected:
  // A list "l" with 40 children "c0".."c39".
  void SetUp() override {
    ElementDescription list("AXList", "l");
    for (int index = 0; index < 40; ++index) {
      list.child(ElementDescription("AXImage", "c" + std::to_string(index)));
    }
    base.windows = {ElementDescription("AXWindow", "w").child(std::move(list))};
  }

  void use(FinderState state) { ax.setState(std::move(state)); }
  std::vector<AXUIElement> children(int from, int to) {
    std::vector<AXUIElement> result;
    for (int index = from; index < to; ++index) {
      result.push_back(ax.element("c" + std::to_string(index)));
    }
    return result;
  }
  // Relies on the shape SetUp builds, the list as first child of the first window; it must not be
  // called on a state without them.
  ElementDescription& list(FinderState& state) { return state.windows[0].children[0]; }

  ManualClock clock;
  InMemoryAccessibility ax{clock};
  FinderState base;
};

TEST_F(ChildReads, FirstChildrenGivesTheFirstOnesInOrderWithoutMore) {
  use(base);
  EXPECT_EQ(firstChildren(ax, ax.element("l"), 16), children(0, 16));
  EXPECT_EQ(firstChildren(ax, ax.element("l"), 100), children(0, 40));
  EXPECT_EQ(childElements(ax, ax.element("l")), children(0, 40));
}

TEST_F(ChildReads, UnreadableChildrenAreAnEmptyListButAFailedFirstChildrenCallIsAFailure) {
  FinderState state = base;
  list(state).failingChildren();
  use(state);
  // firstChildren reports the failed call, whereas childElements folds it into an empty list; code
  // that must tell the two apart needs the former.
  EXPECT_THAT(childElements(ax, ax.element("l")), IsEmpty());
  EXPECT_EQ(firstChildren(ax, ax.element("l"), 16), std::nullopt);
  // The children are still there: they know their parent.
  EXPECT_EQ(parentElement(ax, ax.element("c3")), ax.element("l"));
}

// Here the read itself succeeds with a value that is no list, and firstChildren answers with an
// empty list, not the nullopt it gives for a failed call.
TEST_F(ChildReads, ChildrenOfTheWrongKindAreAnEmptyListForBothReads) {
  for (AttributeDescription wrong :
       {AttributeDescription(std::string("x")), AttributeDescription(AXNumber{4}),
        AttributeDescription(EmptyRead{}), AttributeDescription(ElementRef{"c1"})}) {
    FinderState state = base;
    list(state).set(ax::kChildren, wrong);
    use(state);
    EXPECT_THAT(childElements(ax, ax.element("l")), IsEmpty());
    EXPECT_EQ(firstChildren(ax, ax.element("l"), 16), std::vector<AXUIElement>{});
  }
}

TEST_F(ChildReads, AGoneElementHasNoChildrenAndFirstChildrenFails) {
  // The empty state no longer holds the window or the list, yet a handle for "l" can still be
  // asked for; child reads through it find nothing or fail.
  use(FinderState{});
  EXPECT_THAT(childElements(ax, ax.element("l")), IsEmpty());
  EXPECT_EQ(firstChildren(ax, ax.element("l"), 16), std::nullopt);
}

TEST(TypedReads, EachReadIsExactlyOneMessage) {
  ProbeTree tree(AttributeDescription(AXNumber{1}));
  const AXUIElement window = tree.window();
  // Reset after the handle is made, so the nine reads below are all that is counted. Several find
  // no value of their kind and still count as one message.
  tree.ax.resetMessageCount();
  stringAttribute(tree.ax, window, kProbe);
  numberAttribute(tree.ax, window, kProbe);
  boolAttribute(tree.ax, window, kProbe);
  urlAttribute(tree.ax, window, kProbe);
  childElements(tree.ax, window);
  parentElement(tree.ax, window);
  elementsAttribute(tree.ax, window, kProbe);
  menuBarElement(tree.ax, window);
  firstChildren(tree.ax, window, 16);
  EXPECT_EQ(tree.ax.messageCount(), 9u);
}

}  // namespace
}  // namespace drovane
