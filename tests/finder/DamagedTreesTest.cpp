// Element trees whose "AXChildren" repeat elements or lead back to an
// ancestor, and trees far larger than Finder draws: every walk visits an
// element at most once and stops at its message budget, and a tree of
// Finder's own shape is walked whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "finder/DestinationProbe.h"
#include "finder/FinderProgressScanner.h"
#include "finder/ProgressRows.h"
#include "platform/accessibility/AXNames.h"
#include "platform/accessibility/FinderTreeJSON.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/workspace/InMemoryWorkspace.h"
#include "support/FinderTestSupport.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;

ElementDescription withChildren(ElementDescription element, std::vector<std::string> ids) {
  return std::move(element).set(ax::kChildren, ElementRefs{std::move(ids)});
}

ElementDescription bar(std::string id) {
  return ElementDescription(ax::kProgressIndicatorRole, std::move(id));
}

ElementDescription text(std::string id, std::string_view value) {
  return ElementDescription(ax::kStaticTextRole, std::move(id)).text(value);
}

std::vector<std::string> repeated(const std::string& id, int times) {
  return std::vector<std::string>(static_cast<std::size_t>(times), id);
}

// `count` childless groups "<prefix>0", "<prefix>1", ...: two messages each
// for a walk (role and children), one role for a row's search.
std::vector<ElementDescription> groups(const std::string& prefix, int count) {
  std::vector<ElementDescription> elements;
  for (int i = 0; i < count; ++i) elements.emplace_back("AXGroup", prefix + std::to_string(i));
  return elements;
}

class DamagedTreesTest : public ::testing::Test {
 protected:
  void show(FinderState state) {
    workspace.setApplication(kFinderBundleIdentifier, state.finderProcess());
    ax.setState(std::move(state));
    ax.resetMessageCount();
  }

  // `listed` are Finder's windows; `elements` answer without being listed.
  void show(std::vector<ElementDescription> listed, std::vector<ElementDescription> elements = {}) {
    FinderState state;
    state.windows = std::move(listed);
    state.unlisted = std::move(elements);
    show(std::move(state));
  }

  std::vector<std::string> indicatorsOf(std::string_view window) {
    std::vector<std::string> ids;
    for (const AXUIElement& found :
         collectIndicators(ax, ax.element(window), finderTabularRoles(), flags)) {
      ids.push_back(ax.idOf(found).value_or("?"));
    }
    return ids;
  }

  ManualClock clock;
  const FinderStrings strings = testing::englishStrings();
  InMemoryAccessibility ax{clock};
  InMemoryWorkspace workspace;
  FinderProgressScanner scanner{ax, workspace, clock, strings};
  ScanFlags flags;
};

// --- the walk of a window ---

TEST_F(DamagedTreesTest, AWindowWalkVisitsEachElementOnceThroughCyclesAndRepeats) {
  // The window lists its group four times; the group lists itself, the
  // window and the bar, twice over.
  show({withChildren(ElementDescription(ax::kWindowRole, "w"), repeated("g", 4))},
       {withChildren(ElementDescription("AXGroup", "g"), {"g", "w", "bar", "g", "w", "bar"}),
        bar("bar")});
  EXPECT_THAT(indicatorsOf("w"), ElementsAre("bar"));
  // Role and children of the window and the group, the bar's role.
  EXPECT_EQ(ax.messageCount(), 5u);
  EXPECT_FALSE(flags.cutShort);
}

TEST_F(DamagedTreesTest, AWindowWalkStopsAtItsBudgetAndKeepsWhatItFound) {
  ElementDescription window(ax::kWindowRole, "w");
  window.child(bar("first"));
  for (auto& group : groups("g", static_cast<int>(kWindowWalkBudget))) window.child(group);
  window.child(bar("last"));
  show({std::move(window)});

  EXPECT_THAT(indicatorsOf("w"), ElementsAre("first"));
  EXPECT_EQ(ax.messageCount(), kWindowWalkBudget);
  EXPECT_TRUE(flags.cutShort);
}

TEST_F(DamagedTreesTest, AProgressWindowOfFourHundredRowsIsWalkedWhole) {
  std::vector<testing::ProgressRowDescription> rows;
  for (int i = 0; i < 400; ++i) rows.push_back({"r" + std::to_string(i)});
  show({testing::progressWindow("p", rows)});
  EXPECT_EQ(indicatorsOf("p").size(), 400u);
  EXPECT_FALSE(flags.cutShort);
}

// --- the row around a bar ---

TEST_F(DamagedTreesTest, ARowReadsASiblingListedManyTimesOnce) {
  std::vector<std::string> siblings = {"primary"};
  for (const auto& id : repeated("empty", 50)) siblings.push_back(id);
  for (const auto& id : std::vector<std::string>{"i", "stop", "stop", "secondary"}) {
    siblings.push_back(id);
  }
  show({withChildren(ElementDescription("AXGroup", "row"), siblings)},
       {text("primary", "Copying"), text("empty", ""), bar("i").set(ax::kParent, ElementRef{"row"}),
        ElementDescription(ax::kButtonRole, "stop"), text("secondary", "1 of 2")});

  const IndicatorRow row = readIndicatorRow(ax, ax.element("i"));
  EXPECT_EQ(row, (IndicatorRow{"Copying", "1 of 2", std::nullopt, ax.element("stop")}));
  // The value; parent and siblings; role and value of "empty", "primary"
  // and "secondary"; the button's role.
  EXPECT_EQ(ax.messageCount(), 10u);
}

TEST_F(DamagedTreesTest, ASiblingOnBothSidesOfTheBarLabelsBothAsBefore) {
  show({withChildren(ElementDescription("AXGroup", "row"), {"t", "i", "t"})},
       {text("t", "Same"), bar("i").set(ax::kParent, ElementRef{"row"})});
  const IndicatorRow row = readIndicatorRow(ax, ax.element("i"));
  EXPECT_EQ(row.primaryLabel, "Same");
  EXPECT_EQ(row.secondaryLabel, "Same");
}

TEST_F(DamagedTreesTest, ARowStopsReadingAtItsBudget) {
  ElementDescription row("AXGroup", "row");
  row.child(text("primary", "Copying"));
  for (auto& group : groups("g", static_cast<int>(kRowReadBudget))) row.child(group);
  row.child(bar("i").value(0.5));
  show({std::move(row)});

  EXPECT_EQ(readIndicatorRow(ax, ax.element("i")),
            (IndicatorRow{std::string(kDefaultPrimaryLabel), std::nullopt, 0.5, std::nullopt}));
  EXPECT_EQ(ax.messageCount(), kRowReadBudget);
}

// --- the icon view of a browser window ---

TEST_F(DamagedTreesTest, TheIconViewIsFoundThroughACycle) {
  show({withChildren(ElementDescription(ax::kWindowRole, "w"), {"split"})},
       {withChildren(ElementDescription(ax::kSplitGroupRole, "split"), {"split", "w", "content"}),
        ElementDescription(ax::kScrollAreaRole, "content")
            .child(ElementDescription(ax::kListRole, "view").identifier(ax::kIconViewIdentifier))});
  EXPECT_EQ(findIconView(ax, ax.element("w")), ax.element("view"));
}

TEST_F(DamagedTreesTest, TheIconViewSearchGivesUpAtItsBudget) {
  ElementDescription window(ax::kWindowRole, "w");
  for (int i = 0; i < static_cast<int>(kIconViewSearchBudget); ++i) {
    window.child(ElementDescription(ax::kScrollAreaRole, "s" + std::to_string(i)));
  }
  window.child(ElementDescription(ax::kListRole, "view").identifier(ax::kIconViewIdentifier));
  show({std::move(window)});
  EXPECT_EQ(findIconView(ax, ax.element("w")), std::nullopt);
  EXPECT_EQ(ax.messageCount(), kIconViewSearchBudget);
}

// --- the menus ---

TEST_F(DamagedTreesTest, TheMenuSearchLooksAtARepeatedMenuOnce) {
  FinderState state;
  // 500 listings of the File menu (whose items repeat too), then the Window
  // menu; the preferred index is the one before the last: a File listing.
  std::vector<std::string> topLevel = repeated("file", 500);
  topLevel.push_back("window");
  state.menuBar = withChildren(ElementDescription("AXMenuBar", "bar"), topLevel);
  state.unlisted = {
      ElementDescription("AXMenuBarItem", "file")
          .child(withChildren(ElementDescription("AXMenu", "file.menu"), repeated("new", 100))),
      testing::menuItem("new", "New Finder Window", true),
      testing::topMenu("window", "Window",
                       {testing::menuItem("progress", testing::kProgressItemTitle, false)})};
  show(std::move(state));

  const AXUIElement application = ax.createApplication(501);
  EXPECT_EQ(scanner.progressMenuState(application), ProgressMenuState::disabled);
  EXPECT_EQ(scanner.menuIndex(), 500u);
  // The menu bar and its items; the File menu, its items and the one item's
  // title; the Window menu, its items, the item's title and state.
  EXPECT_EQ(ax.messageCount(), 9u);
}

TEST_F(DamagedTreesTest, TheMenuSearchGivesUpAtItsBudget) {
  ElementDescription menuBar("AXMenuBar", "bar");
  for (auto& item : groups("top", static_cast<int>(kMenuSearchBudget))) menuBar.child(item);
  menuBar.child(testing::topMenu(
      "window", "Window", {testing::menuItem("progress", testing::kProgressItemTitle, true)}));
  FinderState state;
  state.menuBar = std::move(menuBar);
  show(std::move(state));

  const AXUIElement application = ax.createApplication(501);
  // Tried first (the menu before the last), then every other one in order.
  EXPECT_EQ(scanner.progressMenuState(application), ProgressMenuState::unreadable);
  EXPECT_EQ(ax.messageCount(), kMenuSearchBudget);
}

// --- whole scans ---

// A Finder tree of 168 bytes (199 as a `drovane-diag scan` file) that once
// kept a scan busy for hours: the window lists its group four times, and the
// group lists itself four times and the window once. Also a seed of the
// finder_tree fuzz target (fuzz/corpus/finder_tree/cyclic-children.json).
constexpr std::string_view kCyclicChildren =
    R"({"pid":1,"windows":[{"id":"w","attrs":{"AXChildren":{"elements":["g","g","g","g"]}}}],)"
    R"("unlisted":[{"id":"g","attrs":{"AXChildren":{"elements":["g","g","g","g","w"]}}}]})";

TEST_F(DamagedTreesTest, AScanOfCyclicChildrenEndsAtOnce) {
  FinderTreeLoad load = loadFinderTree(kCyclicChildren, "");
  ASSERT_TRUE(std::holds_alternative<FinderState>(load));
  show(std::get<FinderState>(std::move(load)));
  for (const ScanMode mode : {ScanMode::active, ScanMode::idle}) {
    ax.resetMessageCount();
    // No menu bar: the progress item cannot be read.
    EXPECT_TRUE(scanner.scan(mode).is<FinderScan::Unavailable>());
    EXPECT_LT(ax.messageCount(), 20u);
  }
}

TEST_F(DamagedTreesTest, AWindowListedOverAndOverIsWalkedOnce) {
  FinderState state = testing::finderWith({});
  state.unlisted = {testing::progressWindow("p", {{"r1"}})};
  state.applicationAttributes = {{std::string(ax::kWindows), ElementRefs{repeated("p", 1000)}}};
  show(std::move(state));

  const FinderScan scan = scanner.scan(ScanMode::active);
  const auto* rows = scan.get<FinderScan::Rows>();
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->transfers.size(), 1u);
  // Each listing costs its subrole and role, and its identifier when the
  // destination probe looks for browsers; walks of all 1000 would cost
  // 11 000 more.
  EXPECT_LT(ax.messageCount(), 3100u);
}

// A browser window with a sidebar outline and `groups` empty groups.
ElementDescription browserWith(int groupCount) {
  ElementDescription window = testing::plainBrowser("b", "Docs");
  for (auto& group : groups("b.g", groupCount)) window.child(group);
  return window;
}

TEST_F(DamagedTreesTest, ABrowserNotWalkedWholeIsNeverCachedAsPlain) {
  show(testing::finderWith({browserWith(10)}));
  ASSERT_TRUE(scanner.scan(ScanMode::idle).is<FinderScan::Rows>());
  ASSERT_TRUE(scanner.plainBrowsers().contains(ax.element("b")));

  scanner.reset();
  show(testing::finderWith({browserWith(static_cast<int>(kWindowWalkBudget))}));
  ASSERT_TRUE(scanner.scan(ScanMode::idle).is<FinderScan::Rows>());
  EXPECT_TRUE(scanner.plainBrowsers().empty());
}

TEST_F(DamagedTreesTest, RevalidationEvictsACachedBrowserThatCanNoLongerBeWalkedWhole) {
  show(testing::finderWith({browserWith(10)}));
  scanner.scan(ScanMode::idle);
  ASSERT_TRUE(scanner.plainBrowsers().contains(ax.element("b")));

  show(testing::finderWith({browserWith(static_cast<int>(kWindowWalkBudget))}));
  EXPECT_EQ(scanner.revalidateBrowsers(100, 60), 1u);
  EXPECT_TRUE(scanner.plainBrowsers().empty());
  EXPECT_FALSE(scanner.alertShowing());
}

}  // namespace
}  // namespace drovane
