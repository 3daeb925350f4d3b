/*
 * Checks the loader that turns a JSON description and a root folder into a FinderState. Valid
 * input is loaded into an in-memory Finder and read back through the ordinary attribute helpers,
 * so the tests cover what a client would see and not just the parsed fields. Invalid input is
 * judged by its message, which has to name the place of the mistake. The state must be set before
 * elements are read, because the answers come from the current state.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/accessibility/AXNames.h"
#include "platform/accessibility/AXReads.h"
#include "platform/accessibility/FinderTreeJSON.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/runtime/ManualClock.h"

namespace drovane {
namespace {

using ::testing::HasSubstr;

// The folder comes from a macro set by the build. A file that cannot be opened gives an empty text
// here instead of an error.
std::string fixture(const std::string& name) {
  std::ifstream file(std::string(DROVANE_FIXTURES_DIR) + "/trees/" + name);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// For input that should load. An error marks the test as failed but does not stop it: the caller
// goes on with an empty state, so further failures may follow from the first one.
FinderState loaded(std::string_view json, std::string_view root = "/tmp/root") {
  FinderTreeLoad load = loadFinderTree(json, root);
  if (auto* error = std::get_if<FinderTreeError>(&load)) {
    ADD_FAILURE() << error->message;
    return FinderState{};
  }
  return std::get<FinderState>(std::move(load));
}

// For input that should be refused. A successful load gives the marker "(loaded)", so an
// unexpected success shows up in the comparison as a readable mismatch.
std::string errorOf(std::string_view json, std::string_view root = "/tmp/root") {
  FinderTreeLoad load = loadFinderTree(json, root);
  auto* error = std::get_if<FinderTreeError>(&load);
  return error ? error->message : "(loaded)";
}

class LoadedTree : public ::testing::Test {
 protected:
  void load(std::string_view json, std::string_view root = "/tmp/root") {
    ax.setState(loaded(json, root));
  }
  // The pid has to match the one in the loaded JSON, or the application element does not answer.
  AXUIElement finder() { return ax.createApplication(501); }

  ManualClock clock;
  InMemoryAccessibility ax{clock};
};

TEST_F(LoadedTree, TheSampleCopyAnswersLikeFinder) {
  // The space in the root makes the encoding visible: it has to become %20 in the document and URL
  // checks below.
  load(fixture("copy-in-progress.json"), "/Users/me/My Files");

  EXPECT_EQ(elementsAttribute(ax, finder(), ax::kWindows),
            std::vector({ax.element("progress"), ax.element("browser")}));
  const auto row = childElements(ax, ax.element("progress"));
  ASSERT_EQ(row.size(), 4u);
  EXPECT_EQ(row[1], ax.element("bar"));
  EXPECT_EQ(stringAttribute(ax, row[0], ax::kValue), "Copying “report.pdf” to “Archive”");
  EXPECT_EQ(numberAttribute(ax, ax.element("bar"), ax::kValue), 40.0);
  EXPECT_EQ(numberAttribute(ax, ax.element("bar"), ax::kMaxValue), 100.0);
  EXPECT_EQ(parentElement(ax, ax.element("bar")), ax.element("progress"));

  // $ROOT is percent-encoded inside URLs, whether they are texts or URL values.
  EXPECT_EQ(stringAttribute(ax, ax.element("browser"), ax::kDocument),
            "file:///Users/me/My%20Files/Archive/");
  EXPECT_EQ(urlAttribute(ax, ax.element("icon-report"), ax::kURL),
            FileURL::fromPath("/Users/me/My Files/Archive/report.pdf"));
  EXPECT_EQ(elementsAttribute(ax, ax.element("icons"), ax::kSelectedChildren),
            std::vector({ax.element("icon-report")}));
  const auto icons = childElements(ax, ax.element("icons"));
  ASSERT_EQ(icons.size(), 2u);
  // The second icon is listed as a child although no URL can be read from it.
  EXPECT_EQ(urlAttribute(ax, icons[1], ax::kURL), std::nullopt);

  EXPECT_EQ(menuBarElement(ax, finder()), ax.element("menubar"));
  EXPECT_EQ(boolAttribute(ax, ax.element("menu-progress"), ax::kEnabled), true);
  EXPECT_EQ(ax.performAction(ax.element("stop"), ax::kPressAction), AXError::success);

  // This element is not one of the two windows listed above, yet it can be read through its id.
  EXPECT_EQ(stringAttribute(ax, ax.element("stale-progress"), ax::kTitle), "Copy");
}

TEST_F(LoadedTree, EveryValueFormReadsAsItsKind) {
  // One window carries an attribute for each way of writing a value. Plain JSON values map
  // directly, while an object with a single key such as "url" or "element" names a kind that JSON
  // lacks.
  load(R"({"pid": 501, "windows": [{"id": "w", "children": [{"id": "c"}], "attrs": {
      "AXText": "$ROOT/a", "AXNumber": 2.5, "AXFlag": false, "AXNull": null, "AXList": [1, 2],
      "AXLink": {"url": "file://$ROOT/a"}, "AXOne": {"element": "c"},
      "AXMany": {"elements": ["c", "w"]}, "AXBroken": {"error": true},
      "AXBlank": {"empty": true}, "AXChildren": "not a list"}}]})",
       "/tmp/root");
  const AXUIElement w = ax.element("w");
  std::optional<AXValue> value;

  EXPECT_EQ(stringAttribute(ax, w, "AXText"), "/tmp/root/a");
  EXPECT_EQ(numberAttribute(ax, w, "AXNumber"), 2.5);
  EXPECT_EQ(boolAttribute(ax, w, "AXFlag"), false);
  // Null and a plain list are not errors: the read succeeds with a value of no supported kind.
  ASSERT_EQ(ax.copyAttributeValue(w, "AXNull", value), AXError::success);
  EXPECT_EQ(value, AXValue(AXOtherValue{}));
  ASSERT_EQ(ax.copyAttributeValue(w, "AXList", value), AXError::success);
  EXPECT_EQ(value, AXValue(AXOtherValue{}));
  EXPECT_EQ(urlAttribute(ax, w, "AXLink"), FileURL::fromPath("/tmp/root/a"));
  ASSERT_EQ(ax.copyAttributeValue(w, "AXOne", value), AXError::success);
  EXPECT_EQ(value, AXValue(ax.element("c")));
  EXPECT_EQ(elementsAttribute(ax, w, "AXMany"), std::vector({ax.element("c"), w}));
  // "error" and "empty" differ in the result code. The first makes the read fail, the second lets
  // it succeed with no value.
  EXPECT_EQ(ax.copyAttributeValue(w, "AXBroken", value), AXError::failure);
  ASSERT_EQ(ax.copyAttributeValue(w, "AXBlank", value), AXError::success);
  EXPECT_EQ(value, std::nullopt);
  // An explicit "AXChildren" replaces the tree's list; the child keeps its parent.
  EXPECT_EQ(childElements(ax, w), std::vector<AXUIElement>{});
  EXPECT_EQ(parentElement(ax, ax.element("c")), w);
}

TEST_F(LoadedTree, StateFlagsReachTheApplicationElement) {
  // The "AXMenuBar" here is a text and not an element reference, so the menu bar lookup finds
  // nothing.
  load(R"({"pid": 501, "windowsError": true, "attrs": {"AXMenuBar": "menu"},
           "windows": [{"id": "w", "childrenError": true, "children": [{}]}]})");
  EXPECT_EQ(elementsAttribute(ax, finder(), ax::kWindows), std::nullopt);
  EXPECT_EQ(menuBarElement(ax, finder()), std::nullopt);
  EXPECT_EQ(firstChildren(ax, ax.element("w"), 16), std::nullopt);

  // A Finder that is not running has no process, whereas a hung one keeps its pid and is only
  // marked as hung.
  FinderState notRunning = loaded(R"({"running": false})");
  EXPECT_EQ(notRunning.finderProcess(), std::nullopt);
  FinderState hung = loaded(R"({"pid": 612, "hung": true})");
  EXPECT_TRUE(hung.hung);
  EXPECT_EQ(hung.finderProcess(), 612);
}

// With the root "/tmp/x y#" the title takes both insertions unchanged. In the file URL the space
// becomes %20 and the # becomes %23, while the %20 already written in "a%20b" is not encoded a
// second time.
TEST(FinderTreeJSON, RootIsInsertedAsAPathOutsideURLs) {
  FinderState state =
      loaded(R"({"windows": [{"title": "$ROOT and $ROOT", "document": "file://$ROOT/a%20b/"}]})",
             "/tmp/x y#");
  EXPECT_EQ(*state.windows[0].attribute(ax::kTitle),
            AttributeDescription(std::string("/tmp/x y# and /tmp/x y#")));
  EXPECT_EQ(*state.windows[0].attribute(ax::kDocument),
            AttributeDescription(std::string("file:///tmp/x%20y%23/a%20b/")));
}

TEST(FinderTreeJSON, BadInputGivesAnErrorThatSaysWhere) {
  // Each pair holds the input and a part of the expected message. The path in it counts list
  // positions from 0, so "windows[0].children[1].titel" is the second child of the first window.
  // The pid 3000000000 lies above 2147483647, the largest signed 32-bit number, and is refused
  // just like a negative one.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"windows": [)", "malformed JSON"},
      {R"([])", "a Finder state must be an object"},
      {R"({"window": []})", "window: unknown key"},
      {R"({"pid": -4})", "pid: expected a process id"},
      {R"({"pid": 3000000000})", "pid: expected a process id"},
      {R"({"pid": "501"})", "pid: expected a process id"},
      {R"({"running": 1})", "running: expected a Boolean, found a number"},
      {R"({"windows": {}})", "windows: expected a list of elements, found an object"},
      {R"({"windows": ["w"]})", "windows[0]: expected an element, found a text"},
      {R"({"windows": [{"children": [{}, {"titel": "x"}]}]})",
       "windows[0].children[1].titel: unknown key"},
      {R"({"windows": [{"id": 3}]})", "windows[0].id: expected a text, found a number"},
      {R"({"windows": [{"id": "a"}], "unlisted": [{"id": "a"}]})",
       "the id \"a\" is given to more than one element"},
      {R"({"windows": [{"title": "x", "attrs": {"AXTitle": "y"}}]})", "\"AXTitle\" is given twice"},
      {R"({"windows": [{"press": "yes"}]})", "windows[0].press: expected \"fail\" or \"accept\""},
      {R"({"windows": [{"value": {"error": false}}]})", "windows[0].value.error: expected true"},
      {R"({"windows": [{"value": {"colour": 1}}]})", "windows[0].value.colour: unknown kind"},
      {R"({"windows": [{"value": {"url": "x", "empty": true}}]})",
       "windows[0].value: expected one of"},
      {R"({"windows": [{"url": "https://example.com/a"}]})", "is not a file URL"},
      {R"({"windows": [{"selected": ["a", 2]}]})", "windows[0].selected[1]: expected a text"},
      {R"({"menuBar": {"attrs": []}})", "menuBar.attrs: expected an object of attributes"},
      {R"({"windows": [{"url": "file://$ROOT/a"}]})",
       "$ROOT inside a URL needs an absolute folder"},
  };
  for (const auto& [json, message] : cases) {
    SCOPED_TRACE(json);
    // The one case whose message mentions $ROOT needs a root that is not absolute; the others get
    // a valid root so that nothing but their own mistake can fail.
    const std::string_view root =
        message.find("$ROOT") != std::string_view::npos ? "relative" : "/tmp/root";
    EXPECT_THAT(errorOf(json, root), HasSubstr(std::string(message)));
  }
}

TEST(FinderTreeJSON, NestingIsBoundedInsteadOfExhaustingTheStack) {
  // Builds elements inside one another: depth 1 gives {"windows": [{"children": [{}]}]}.
  auto nested = [](int depth) {
    std::string json = R"({"windows": [)";
    for (int level = 0; level < depth; ++level) json += R"({"children": [)";
    json += "{}";
    for (int level = 0; level < depth; ++level) json += "]}";
    return json + "]}";
  };
  // Depth 200 opens over 400 brackets, an object and a list per level, and still loads. The limit
  // of 256 therefore counts elements, not brackets.
  EXPECT_EQ(errorOf(nested(200)), "(loaded)");
  EXPECT_THAT(errorOf(nested(5000)), HasSubstr("nested deeper than 256"));
}

}  // namespace
}  // namespace drovane
