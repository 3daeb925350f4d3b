/*
 * Checks how a copy's label and the Finder windows on screen are turned into a destination: a
 * target URL, sometimes a source, sometimes a search for the item to watch. The first tests build
 * browser windows as in-memory element trees, show them through the fixture and compare what a
 * single probe returns. The middle part puts several rows through one BrowserReads, comparing
 * results and messages with those of separate probes. The last part passes document, listed and
 * selected URLs straight to documentFolder and destinationFrom, with no windows at all.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "finder/DestinationProbe.h"
#include "platform/accessibility/AXNames.h"
#include "platform/accessibility/ForwardingAccessibility.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/runtime/ManualClock.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsSubsetOf;

// Passed to the probes and written into each expected destination, so comparing whole
// CopyDestination values also checks that the time handed in comes back unchanged.
constexpr double kNow = 42.5;

// Dereferences the result without a check, so a path given here has to be one that
// FileURL::fromPath accepts.
FileURL url(std::string_view path) { return *FileURL::fromPath(path); }

// A label for one item: it has a name and neither a count nor a count text. The counterpart below
// has the count and no name, which is what sends the decision down its other branch.
CopyLabel named(std::string folder, std::string name) {
  return CopyLabel{std::move(folder), std::move(name), std::nullopt, std::nullopt};
}
// The count stays 3 whatever the window lists. Tests that show two icons still expect a result, so
// the count is not matched against the number of icons.
CopyLabel counted(std::string folder) {
  return CopyLabel{std::move(folder), std::nullopt, 3, "Copying # items to “" + folder + "”"};
}

// Builds the whole expected value. With the defaults it means a target alone: no source was paired
// and no root search is wanted, so a test that passes only a target also asserts that both are
// absent.
CopyDestination destination(std::string_view target, std::optional<std::string_view> source = {},
                            std::optional<RootSearch> rootSearch = {}) {
  return CopyDestination{url(target), source ? std::optional(url(*source)) : std::nullopt, kNow, 0,
                         std::move(rootSearch)};
}

// An icon: an item whose first child carries the file's URL.
ElementDescription icon(std::string id, std::string_view path) {
  // The id sits on the group and the URL on its child. Selections name the group's id, so a
  // selected icon's URL is also reached through that child.
  return ElementDescription("AXGroup", std::move(id))
      .child(ElementDescription("AXImage").url(url(path)));
}

// An icon view whose first child holds the icons.
ElementDescription iconView(std::vector<ElementDescription> icons,
                            std::vector<std::string> selected = {}) {
  // The container gets no id because no test refers to it, but the level is needed: the icons are
  // read from the view's first child, not from the view itself.
  ElementDescription container("AXGroup");
  container.children = std::move(icons);
  return ElementDescription(ax::kListRole)
      .identifier(ax::kIconViewIdentifier)
      .selected(std::move(selected))
      .child(std::move(container));
}

// A Finder browser window: window > split group > scroll area > view.
ElementDescription browser(std::string id, std::string_view title,
                           std::optional<ElementDescription> view,
                           std::optional<std::string_view> document = {}) {
  // The nesting is fixed: window, then children[0] the split group, its children[0] the scroll
  // area, and its children[0] the view. The shared-reads fixture indexes down this path to damage
  // a view, so a new level here has to be matched there.
  ElementDescription scrollArea(ax::kScrollAreaRole);
  if (view) scrollArea.child(std::move(*view));
  ElementDescription window =
      ElementDescription(ax::kWindowRole, std::move(id))
          .identifier(ax::kFinderWindowIdentifier)
          .title(title)
          .child(ElementDescription(ax::kSplitGroupRole).child(std::move(scrollArea)));
  // Without a document the probe has only the listed icons to find the target, which several tests
  // rely on to rule out the fallback to the document's folder.
  if (document) window.document(*document);
  return window;
}

class DestinationProbeTest : public ::testing::Test {
 protected:
  void show(std::vector<ElementDescription> windows) {
    windowIDs.clear();
    // Each window needs an id, since it is dereferenced here. The ids are taken before the windows
    // are moved into the state, and their order becomes the order in which the probe receives the
    // windows.
    for (const ElementDescription& window : windows) windowIDs.push_back(*window.id);
    FinderState state;
    state.windows = std::move(windows);
    ax.setState(std::move(state));
  }

  std::vector<AXUIElement> windows() {
    // Handles are made from ids alone, so an id added to windowIDs after show() gives a handle to
    // an element that is not in the tree.
    std::vector<AXUIElement> handles;
    for (const std::string& id : windowIDs) handles.push_back(ax.element(id));
    return handles;
  }

  std::optional<CopyDestination> probe(const CopyLabel& label) {
    return probeDestination(ax, label, windows(), kNow);
  }

  ManualClock clock{kNow};
  InMemoryAccessibility ax{clock};
  std::vector<std::string> windowIDs;
};

// Neither window has a document, so the target comes from the listed icon named Report.pdf. The
// source is the one icon selected in the other browser, accepted because its last component is the
// same name.
TEST_F(DestinationProbeTest, ListedItemPairedWithTheItemSelectedElsewhere) {
  show({browser("docs", "Documents",
                iconView({icon("r", "/Users/me/Documents/Report.pdf"),
                          icon("n", "/Users/me/Documents/Notes.txt")})),
        browser("desk", "Desktop", iconView({icon("s", "/Users/me/Desktop/Report.pdf")}, {"s"}))});
  EXPECT_EQ(probe(named("Documents", "Report.pdf")),
            destination("/Users/me/Documents/Report.pdf", "/Users/me/Desktop/Report.pdf"));
}

// The same two windows, but nothing is selected on the Desktop. An icon with the right name is
// then not enough to become a source.
TEST_F(DestinationProbeTest, WithoutASelectionTheDocumentFolderGivesTheTarget) {
  show({browser("docs", "Documents", iconView({icon("r", "/Users/me/Documents/Report.pdf")}),
                "file:///Users/me/Documents/"),
        browser("desk", "Desktop", iconView({icon("s", "/Users/me/Desktop/Report.pdf")}))});
  EXPECT_EQ(probe(named("Documents", "Report.pdf")), destination("/Users/me/Documents/Report.pdf"));
}

// Two browsers share the title and point to different folders. The title is all the label offers
// to tell them apart, so the probe returns nothing instead of taking the first.
TEST_F(DestinationProbeTest, AmbiguousOrMissingDestinationWindowGivesNothing) {
  const auto docs = [](std::string id, std::string_view folder) {
    return browser(std::move(id), "Documents", iconView({}), folder);
  };
  show({docs("a", "file:///Users/me/Documents"), docs("b", "file:///Users/other/Documents")});
  EXPECT_EQ(probe(named("Documents", "Report.pdf")), std::nullopt);

  // A window that is not a Finder browser does not count, even with the title.
  show({ElementDescription(ax::kWindowRole, "copy")
            .title("Documents")
            .document("file:///Users/me/Documents")});
  EXPECT_EQ(probe(named("Documents", "Report.pdf")), std::nullopt);
}

// An outline stands where an icon view would be, so there are no icons to list. The target becomes
// the folder itself, and the search covers the directory.
TEST_F(DestinationProbeTest, CountLabelWithoutIconViewSearchesTheDocumentFolder) {
  show({browser("docs", "Documents", ElementDescription(ax::kOutlineRole),
                "file:///Users/me/Documents/")});
  EXPECT_EQ(probe(counted("Documents")),
            destination("/Users/me/Documents", std::nullopt, RootSearch::directory()));
}

// No icon is selected elsewhere, so nothing pairs. Both icons have the parent /Users/me/Documents,
// which becomes the target, and the search carries the two URLs in the order listed.
TEST_F(DestinationProbeTest, CountLabelWithIconViewSearchesTheSharedParentsIcons) {
  show({browser(
      "docs", "Documents",
      iconView({icon("a", "/Users/me/Documents/a.txt"), icon("b", "/Users/me/Documents/b")}),
      "file:///Users/me/Documents/")});
  EXPECT_EQ(probe(counted("Documents")),
            destination("/Users/me/Documents", std::nullopt,
                        RootSearch::icons(
                            {url("/Users/me/Documents/a.txt"), url("/Users/me/Documents/b")})));
}

// Icons 0 to 15 use up the limit, and the matching one is the seventeenth. The browser has no
// document on purpose: with one, the folder plus the name would give a target and hide the limit.
TEST_F(DestinationProbeTest, OnlyTheFirstSixteenIconsAreRead) {
  std::vector<ElementDescription> icons;
  for (int i = 0; i < 16; ++i) {
    icons.push_back(icon("i" + std::to_string(i), "/D/Docs/other" + std::to_string(i)));
  }
  icons.push_back(icon("late", "/D/Docs/Report.pdf"));
  show({browser("docs", "Docs", iconView(std::move(icons)))});
  EXPECT_EQ(probe(named("Docs", "Report.pdf")), std::nullopt);
}

TEST_F(DestinationProbeTest, SelectionsCountOnlyWhenSingleAndInTheFirstSevenOtherBrowsers) {
  auto docs = [] { return browser("docs", "Docs", iconView({icon("r", "/D/Docs/Report.pdf")})); };

  // Two selected items: no source.
  show({docs(), browser("o", "Other",
                        iconView({icon("s1", "/D/Other/Report.pdf"), icon("s2", "/D/Other/x")},
                                 {"s1", "s2"}))});
  // The selected s1 has the matching name, yet it gives no source because s2 is selected with it.
  // The target does not depend on the selection and is still found.
  EXPECT_EQ(probe(named("Docs", "Report.pdf")), destination("/D/Docs/Report.pdf"));

  // The single selection sits in the eighth other browser: not visited.
  std::vector<ElementDescription> windows{docs()};
  // Seven fillers, e0 to e6, push "far" to eighth place among the other browsers. The destination
  // window itself is not counted as one of them.
  for (int i = 0; i < 7; ++i)
    windows.push_back(browser("e" + std::to_string(i), "E", iconView({})));
  windows.push_back(browser("far", "Far", iconView({icon("s", "/D/Far/Report.pdf")}, {"s"})));
  show(windows);
  EXPECT_EQ(probe(named("Docs", "Report.pdf")), destination("/D/Docs/Report.pdf"));

  // One browser fewer in between: it is.
  windows.erase(windows.begin() + 1);
  // Removing e0 leaves six fillers, so "far" is now seventh and its selection is read. show()
  // takes its windows by value, which is why the vector could be shown before and edited now.
  show(windows);
  EXPECT_EQ(probe(named("Docs", "Report.pdf")),
            destination("/D/Docs/Report.pdf", "/D/Far/Report.pdf"));
}

TEST_F(DestinationProbeTest, FinderWindowsKeepsOnlyBrowsersInOrder) {
  show({browser("b1", "One", std::nullopt), ElementDescription(ax::kWindowRole, "plain"),
        browser("b2", "Two", std::nullopt)});
  EXPECT_THAT(finderWindows(ax, windows()), ElementsAre(ax.element("b1"), ax.element("b2")));
}

TEST_F(DestinationProbeTest, IconViewIsFoundOnlyThroughContainersAndWithinDepthSix) {
  const auto lookFor = [this](ElementDescription window) {
    // The wrapped elements have no id, but show() dereferences one and the search starts from it,
    // so the outermost element is named here.
    window.id = "w";
    show({std::move(window)});
    return findIconView(ax, ax.element("w")).has_value();
  };
  const auto wrap = [](std::string_view role, ElementDescription inner) {
    return ElementDescription(role).child(std::move(inner));
  };
  const ElementDescription view =
      ElementDescription(ax::kListRole, "view").identifier(ax::kIconViewIdentifier);

  EXPECT_TRUE(
      lookFor(wrap(ax::kWindowRole, wrap(ax::kSplitGroupRole, wrap(ax::kScrollAreaRole, view)))));
  EXPECT_FALSE(lookFor(wrap(ax::kWindowRole, wrap("AXGroup", view))));
  // A list is not a container to search: its role matches the icon view's, but its identifier
  // differs, and the real view inside it stays unfound.
  EXPECT_FALSE(lookFor(wrap(ax::kWindowRole, wrap(ax::kListRole, view).identifier("ListView"))));

  ElementDescription deep = view;  // at depth 6 inside six scroll areas below the window
  // Five wraps put five scroll areas above the view, making it the sixth element on the way down
  // from the window. The extra wrap in the last check makes it the seventh, one level too deep.
  for (int i = 0; i < 5; ++i) deep = wrap(ax::kScrollAreaRole, std::move(deep));
  EXPECT_TRUE(lookFor(wrap(ax::kWindowRole, deep)));
  EXPECT_FALSE(lookFor(wrap(ax::kWindowRole, wrap(ax::kScrollAreaRole, deep))));
}

// --- one scan's rows sharing the reads ---

using Message = std::pair<std::uint64_t, std::string>;

// Notes each message as the element and attribute it asks about.
ForwardingAccessibility::Hooks recordMessages(std::vector<Message>& messages) {
  // The hooks keep a reference to the vector, so it has to outlive the accessibility object they
  // are set on.
  ForwardingAccessibility::Hooks hooks;
  hooks.onTimeout = [&messages](const AXUIElement& element, float) {
    messages.emplace_back(element.identity(), "timeout");
  };
  hooks.beforeRead = [&messages](const AXUIElement& element, std::string_view attribute,
                                 ForwardingAccessibility::ReadKind kind) {
    const bool list = kind == ForwardingAccessibility::ReadKind::values;
    // The "[]" suffix keeps a list read of an attribute apart from a single read of it. Without
    // it, the two would look like one message sent twice.
    messages.emplace_back(element.identity(), std::string(attribute) + (list ? "[]" : ""));
  };
  return hooks;
}

// An empty `expected` means that the row has to yield no destination, not that the result is
// ignored.
struct RowCase {
  CopyLabel label;
  std::optional<CopyDestination> expected;
};

// Rows of one scan into different folders, beside a progress window, a
// window that is gone and a browser whose reads fail. Documents and Desktop
// each select the item the other lists, so each is the other's source.
class DestinationProbeSharedReadsTest : public DestinationProbeTest {
 protected:
  void SetUp() override {
    ElementDescription broken = browser("broken", "", iconView({icon("x", "/Users/me/X/x")}));
    // This browser passes the identifier check, but its title and its view's selection cannot be
    // read. The other rows have to get their results in spite of it.
    broken.set(ax::kTitle, FailingRead{});
    // The three steps lead from the window through the split group and the scroll area to the icon
    // view.
    broken.children[0].children[0].children[0].set(ax::kSelectedChildren, FailingRead{});
    show({ElementDescription(ax::kWindowRole, "progress").title("Copy"),
          browser("docs", "Documents",
                  iconView({icon("r", "/Users/me/Documents/Report.pdf"),
                            icon("n", "/Users/me/Documents/Notes.txt")},
                           {"n"}),
                  "file:///Users/me/Documents/"),
          browser("desk", "Desktop",
                  iconView({icon("s", "/Users/me/Desktop/Report.pdf"),
                            icon("dn", "/Users/me/Desktop/Notes.txt")},
                           {"s"}),
                  "file:///Users/me/Desktop/"),
          browser("pics", "Pictures", ElementDescription(ax::kOutlineRole),
                  "file:///Users/me/Pictures/"),
          browser(
              "movies", "Movies",
              iconView({icon("a", "/Users/me/Movies/a.mov"), icon("b", "/Users/me/Movies/b.mov")})),
          browser("m1", "Music", iconView({})), browser("m2", "Music", iconView({})),
          std::move(broken)});
    // Added after show(), which rebuilds the list. Index 2 puts the vanished window between
    // Documents and Desktop, so a probe that stopped at it would miss the Desktop selection and
    // lose the source for Report.pdf.
    windowIDs.insert(windowIDs.begin() + 2, "gone");
  }

  // The last row repeats the first, so a shared pass has to answer the same label twice with equal
  // results. Music matches two windows, Downloads none, and ".." is refused as a name although its
  // folder is shown.
  const std::vector<RowCase> rows{
      {named("Documents", "Report.pdf"),
       destination("/Users/me/Documents/Report.pdf", "/Users/me/Desktop/Report.pdf")},
      {named("Desktop", "Notes.txt"),
       destination("/Users/me/Desktop/Notes.txt", "/Users/me/Documents/Notes.txt")},
      {counted("Pictures"),
       destination("/Users/me/Pictures", std::nullopt, RootSearch::directory())},
      {counted("Movies"), destination("/Users/me/Movies", std::nullopt,
                                      RootSearch::icons({url("/Users/me/Movies/a.mov"),
                                                         url("/Users/me/Movies/b.mov")}))},
      // A count label pairs too, when one listed icon is selected elsewhere.
      {counted("Documents"),
       destination("/Users/me/Documents/Report.pdf", "/Users/me/Desktop/Report.pdf")},
      {named("Music", "a.mp3"), std::nullopt},
      {named("Downloads", "a.zip"), std::nullopt},
      {named("Documents", ".."), std::nullopt},
      {named("Documents", "Report.pdf"),
       destination("/Users/me/Documents/Report.pdf", "/Users/me/Desktop/Report.pdf")},
  };
};

TEST_F(DestinationProbeSharedReadsTest, EveryRowGetsTheDestinationItWouldGetAloneInAnyOrder) {
  // Probing each label on its own first ties `expected` to the unshared result; the loops below
  // then compare the shared result with the same value.
  for (const RowCase& row : rows) {
    EXPECT_EQ(probe(row.label), row.expected) << row.label.folder;
  }
  const std::vector<RowCase> reversed(rows.rbegin(), rows.rend());
  for (const std::vector<RowCase>* order : {&rows, &reversed}) {
    // Each order starts with a new BrowserReads. Going backwards makes other rows the first to
    // trigger a read, so a result that depended on what an earlier row had read would show up.
    BrowserReads reads(ax, windows());
    for (const RowCase& row : *order) {
      EXPECT_EQ(probeDestination(reads, row.label, kNow), row.expected) << row.label.folder;
    }
  }
}

TEST_F(DestinationProbeSharedReadsTest, ReadOnlyWhatSingleProbesReadAndNothingTwice) {
  std::vector<Message> messages;
  ForwardingAccessibility recording(ax);
  recording.setHooks(recordMessages(messages));
  std::set<Message> alone;
  for (const RowCase& row : rows) {
    probeDestination(recording, row.label, windows(), kNow);
    // Emptying the vector after each row keeps one row's messages from being handled again with
    // the next. The set is the union over all rows, so repeats between separate probes do not
    // matter.
    for (auto& message : std::exchange(messages, {})) alone.insert(std::move(message));
  }

  BrowserReads reads(recording, windows());
  for (const RowCase& row : rows) probeDestination(reads, row.label, kNow);
  const std::vector<Message> shared = std::exchange(messages, {});
  const std::set<Message> distinct(shared.begin(), shared.end());

  // The two checks cover different mistakes. The subset shows that sharing asks nothing a single
  // probe would not ask; equal sizes show that no element and attribute pair was asked twice,
  // since the set would have dropped the repeat.
  EXPECT_THAT(distinct, IsSubsetOf(alone));
  EXPECT_EQ(distinct.size(), shared.size());
}

TEST_F(DestinationProbeTest, MessagesForManyRowsGrowFarSlowerThanTheRowCount) {
  std::vector<ElementDescription> browsers;
  for (int i = 0; i < 8; ++i) {
    const std::string folder = "/D/Folder" + std::to_string(i);
    std::vector<ElementDescription> icons;
    for (int k = 0; k < 20; ++k) {
      icons.push_back(icon("i" + std::to_string(i) + "." + std::to_string(k),
                           folder + "/file" + std::to_string(k)));
    }
    // Each browser has its own first icon selected and a document for its folder, so the probes
    // have selections to read in all eight windows and a target even for a file that is not among
    // the icons read.
    browsers.push_back(browser("b" + std::to_string(i), "Folder" + std::to_string(i),
                               iconView(std::move(icons), {"i" + std::to_string(i) + ".0"}),
                               "file://" + folder + "/"));
  }
  show(std::move(browsers));
  const auto messagesFor = [this](int rows, int folders) {
    BrowserReads reads(ax, windows());
    ax.resetMessageCount();
    for (int row = 0; row < rows; ++row) {
      // Row 5 with four folders asks for file5 in Folder1. Rows 16 to 19 name icons beyond the
      // sixteen that are read; their target comes from the document's folder, so has_value() still
      // holds.
      const CopyLabel label =
          named("Folder" + std::to_string(row % folders), "file" + std::to_string(row));
      EXPECT_TRUE(probeDestination(reads, label, kNow).has_value()) << row;
    }
    return ax.messageCount();
  };

  // Nothing is read ahead of need: making the reads costs nothing, and a
  // folder no window shows costs each window's identifier and title only.
  EXPECT_EQ(messagesFor(0, 1), 0u);
  ax.resetMessageCount();
  probe(named("Elsewhere", "file0"));
  EXPECT_EQ(ax.messageCount(), 8u + 8u);

  // One row reads the icon views and selections of all 8 browsers; later
  // rows into the same folder read nothing more, and each further destination
  // window adds only its own document and icons.
  const std::uint64_t oneRow = messagesFor(1, 1);
  // The lower bound, more than 64 messages, shows that the first row does real work. Otherwise the
  // equality below could hold with next to nothing read.
  EXPECT_GT(oneRow, 8u * 8u);
  EXPECT_EQ(messagesFor(20, 1), oneRow);
  // Twenty rows over four folders add three more destination windows to the cost of one row.
  // Reading everything again for each row would come to about twenty times that cost.
  EXPECT_LT(messagesFor(20, 4), 2 * oneRow);
}

// --- the decision, without windows ---

struct DocumentCase {
  const char* name;
  std::optional<std::string> document;
  const char* folder;
  std::optional<std::string> path;
  // GoogleTest uses this to print the parameter, so a failure shows the case's name.
  friend void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.name; }
};

class DocumentFolder : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(DocumentFolder, IsAFileURLEndingInTheFolderName) {
  const std::optional<FileURL> folder = documentFolder(GetParam().document, GetParam().folder);
  // An absent path stands for no folder. Otherwise the result has to equal the URL made from the
  // path, so the trailing slash in the first document makes no difference.
  EXPECT_EQ(folder, GetParam().path ? FileURL::fromPath(*GetParam().path) : std::nullopt);
}

// A plain path is refused even though it ends in the right name, because the text has to be a file
// URL. In the accent case the document writes é as e followed by a combining accent (%CC%81), and
// the expected path keeps the document's bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, DocumentFolder,
    ::testing::Values(DocumentCase{"folderURL", "file:///Users/me/Documents/", "Documents",
                                   "/Users/me/Documents"},
                      DocumentCase{"otherLastComponent", "file:///Users/me/Downloads/", "Documents",
                                   std::nullopt},
                      DocumentCase{"notAFileURL", "https://example.com/Documents", "Documents",
                                   std::nullopt},
                      DocumentCase{"plainPath", "/Users/me/Documents", "Documents", std::nullopt},
                      DocumentCase{"absent", std::nullopt, "Documents", std::nullopt},
                      DocumentCase{"decomposedAccent", "file:///Users/me/Re%CC%81sume%CC%81",
                                   "Résumé", "/Users/me/Re\xCC\x81sume\xCC\x81"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DecisionCase {
  const char* name;
  CopyLabel label;
  std::optional<std::string> document;
  // Absent means that the window has no icon view; an empty vector means a view that shows no
  // icons. For a count label with a document the difference decides the result: the first gives a
  // directory search, the second nothing.
  std::optional<std::vector<FileURL>> listed;
  // The URLs selected in other windows, one entry for each selection, so the same URL may occur
  // twice.
  std::vector<FileURL> selected;
  std::optional<CopyDestination> expected;
  friend void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }
};

class DestinationFrom : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(DestinationFrom, DecidesFromWhatTheWindowsShowed) {
  const DecisionCase& c = GetParam();
  // The arguments are everything the decision needs, so cases that are awkward to build as windows
  // can be tested directly.
  EXPECT_EQ(destinationFrom(c.label, c.document, c.listed, c.selected, kNow), c.expected);
}

// Ends in the folder name that the labels below carry, so documentFolder accepts it. A case that
// expects nothing despite this document is therefore refused for another reason.
const std::string kDocs = "file:///D/Docs";

// Pairs are counted by distinct URL: /E/a selected twice is one source, while /E/a and /F/a are
// two and leave the target alone. With a and b both paired, a count label falls back to the shared
// parent /D/Docs and its icons. Parents /D/Docs and /X/Docs end in the same name but differ, so
// nothing results. The NUL case passes a length of 3, as the string would otherwise end after "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, DestinationFrom,
    ::testing::Values(
        DecisionCase{"parentName", named("Docs", ".."), kDocs, std::nullopt, {}, std::nullopt},
        DecisionCase{"currentName", named("Docs", "."), kDocs, std::nullopt, {}, std::nullopt},
        DecisionCase{"emptyName", named("Docs", ""), kDocs, std::nullopt, {}, std::nullopt},
        DecisionCase{"nameWithSlash", named("Docs", "a/b"), kDocs, std::nullopt, {}, std::nullopt},
        DecisionCase{"nameWithNul",
                     named("Docs", std::string("a\0b", 3)),
                     kDocs,
                     std::nullopt,
                     {},
                     std::nullopt},
        DecisionCase{"parentNameEvenWhenListed",
                     named("Docs", ".."),
                     std::nullopt,
                     std::vector{url("/D/Docs/..")},
                     {url("/E/..")},
                     std::nullopt},
        DecisionCase{"documentFolderWithoutIconView",
                     named("Docs", "a"),
                     kDocs,
                     std::nullopt,
                     {},
                     destination("/D/Docs/a")},
        DecisionCase{"singleListedWithoutDocument",
                     named("Docs", "a"),
                     std::nullopt,
                     std::vector{url("/D/Docs/a")},
                     {},
                     destination("/D/Docs/a")},
        DecisionCase{
            "nothingKnown", named("Docs", "a"), std::nullopt, std::nullopt, {}, std::nullopt},
        DecisionCase{"selectionAtTheSameURLIsNoSource",
                     named("Docs", "a"),
                     std::nullopt,
                     std::vector{url("/D/Docs/a")},
                     {url("/D/Docs/a")},
                     destination("/D/Docs/a")},
        DecisionCase{"twoSourcesOfOneNameAreNoPair",
                     named("Docs", "a"),
                     std::nullopt,
                     std::vector{url("/D/Docs/a")},
                     {url("/E/a"), url("/F/a")},
                     destination("/D/Docs/a")},
        DecisionCase{"oneSourceSelectedInTwoWindowsIsOnePair",
                     named("Docs", "a"),
                     std::nullopt,
                     std::vector{url("/D/Docs/a")},
                     {url("/E/a"), url("/E/a")},
                     destination("/D/Docs/a", "/E/a")},
        DecisionCase{"pairsForTwoListedItemsAreAmbiguous",
                     counted("Docs"),
                     std::nullopt,
                     std::vector{url("/D/Docs/a"), url("/D/Docs/b")},
                     {url("/E/a"), url("/E/b")},
                     destination("/D/Docs", std::nullopt,
                                 RootSearch::icons({url("/D/Docs/a"), url("/D/Docs/b")}))},
        DecisionCase{"countLabelIconsWithDifferentParents",
                     counted("Docs"),
                     kDocs,
                     std::vector{url("/D/Docs/a"), url("/X/Docs/b")},
                     {},
                     std::nullopt},
        DecisionCase{"countLabelWithEmptyIconView",
                     counted("Docs"),
                     kDocs,
                     std::vector<FileURL>{},
                     {},
                     std::nullopt},
        DecisionCase{"countLabelWithoutIconViewOrDocument",
                     counted("Docs"),
                     std::nullopt,
                     std::nullopt,
                     {},
                     std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace drovane
