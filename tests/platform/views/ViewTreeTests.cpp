/*
 * Builds view trees as plain values and checks three things done with them: assigning element ids,
 * writing JSON and computing sizes. row() and list() make the tree that several tests share.
 * assignElementIds must run before an id is looked up, and before viewJSON where ids matter in the
 * output; the layout tests need no ids.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/views/ViewElements.h"
#include "platform/views/ViewJSON.h"
#include "platform/views/ViewLayout.h"

namespace drovane {
namespace {

using nlohmann::json;

// Child 0 is the text over its progress bar and child 1 the cancel button, so the button's path
// ends in /1. The key replaces the row's position in element ids.
View row(const std::string& key, double fraction) {
  return hstack({vstack({text(key).lineLimit(1).truncation(TruncationMode::middle),
                         progress(fraction)},
                        Alignment::leading, 4)
                     .frame(Frame{.maxWidth = kInfinity, .alignment = Alignment::leading}),
                 symbolButton("xmark.circle.fill", [] {}).toolTip("Cancel this transfer")},
                Alignment::center, 8)
      .keyed(key);
}

// The rows sit in child 2 and the quit button is child 3. Padding of 12 on both sides of the fixed
// 320 leaves 296 for a row.
View list(std::vector<View> rows) {
  return vstack({text("Drovane"), divider(), vstack(std::move(rows), Alignment::center, 12),
                 button("Quit", [] {}).id("quit")},
                Alignment::leading, 10)
      .padding(12)
      .frame(Frame{.width = 320});
}

TEST(ElementIds, FollowPathsOfKeysExplicitIdsAndPositions) {
  View tree = list({row("A", 0.1), row("B", 0.2)});
  assignElementIds(tree);
  // Child 2 of the list, then the row keyed B in place of position 1, then position 1 inside the
  // row. frame() and padding() add no level to the path.
  EXPECT_EQ(tree.children[2].children[1].children[1].elementId, "2/#B/1");
  EXPECT_EQ(tree.children[3].elementId, "quit");
  ASSERT_NE(findElementById(tree, "2/#B/1"), nullptr);
  EXPECT_EQ(findElementById(tree, "2/#B/1")->toolTipValue, "Cancel this transfer");
}

TEST(ElementIds, AKeyedRowKeepsItsIdsWhenRowsMove) {
  View before = list({row("A", 0.1), row("B", 0.2)});
  View after = list({row("C", 0.0), row("B", 0.3), row("A", 0.2)});
  assignElementIds(before);
  assignElementIds(after);
  EXPECT_EQ(before.children[2].children[1].children[1].elementId,
            after.children[2].children[1].children[1].elementId);
  // A moved from position 0 to 2, yet its button is still found under 2/#A/1.
  EXPECT_EQ(findElementById(after, "2/#A/1"), &after.children[2].children[2].children[1]);
}

TEST(ElementIds, HiddenElementsAreNotFound) {
  View tree = vstack({button("Back", [] {}).hidden(true), text("Welcome")});
  assignElementIds(tree);
  // As the first child the button would answer to id 0, but while hidden it cannot be found.
  EXPECT_EQ(findElementById(tree, "0"), nullptr);
  EXPECT_EQ(firstText(tree)->text, "Welcome");
}

TEST(ViewJSON, WritesTheAttributesThatDifferFromTheirDefaults) {
  View tree = row("A", 0.42);
  tree.children.push_back(progress(std::nullopt));
  assignElementIds(tree);
  // The prefix goes in front of the button's id. The stack, text and progress elements are written
  // without ids, and the row's centre alignment is left out as the default, while the leading
  // alignment inside it is written.
  json out = viewJSON(tree, "w2:");
  EXPECT_EQ(out, json::parse(R"({
    "type": "hstack", "spacing": 8, "key": "A",
    "children": [
      {"type": "vstack", "alignment": "leading", "spacing": 4,
       "frame": {"maxWidth": "infinity", "alignment": "leading"},
       "children": [
         {"type": "text", "text": "A", "lineLimit": 1, "truncation": "middle"},
         {"type": "progress", "fraction": 0.42}]},
      {"type": "button", "id": "w2:1", "symbol": "xmark.circle.fill",
       "toolTip": "Cancel this transfer"},
      {"type": "progress", "fraction": null}]})"));
}

TEST(ViewJSON, ControlsCarryTheirValuesAndTapGesturesAreMarked) {
  View tree = vstack({toggle("Auto-dismiss", Binding<bool>::constant(true)),
                      picker("Dismiss after", {{"3 seconds", "3"}, {"5 seconds", "5"}},
                             Binding<std::string>::constant("5")),
                      text("Transfer complete").onTapGesture([] {}),
                      button("Done", [] {}).defaultAction(true).enabled(false)});
  assignElementIds(tree);
  json out = viewJSON(tree, "");
  EXPECT_EQ(out["children"][0],
            json::parse(R"({"type":"toggle","id":"0","label":"Auto-dismiss","on":true})"));
  // The selection is written as the option's value, not its label 5 seconds.
  EXPECT_EQ(out["children"][1]["selected"], "5");
  EXPECT_EQ(out["children"][1]["options"][1], json::parse(R"({"label":"5 seconds","value":"5"})"));
  EXPECT_EQ(out["children"][2]["tappable"], true);
  EXPECT_EQ(out["children"][3]["keyShortcut"], "return");
  EXPECT_EQ(out["children"][3]["enabled"], false);
}

TEST(ViewJSON, AnimationsCarryTheirCurveTimingAndRepetition) {
  // 8 is the duration and 0.5 the delay, as the JSON below shows. A spring is written with
  // response and damping instead and has no duration.
  Animation breathe = Animation::ease(8.0, 0.5);
  breathe.repeatsForever = true;
  breathe.autoreverses = true;
  View tree = text("Hi").animations(
      {{"", "opacity", 0, 1, Animation::spring(0.5, 0.82)}, {"", "scale", 0.94, 1.06, breathe}});
  EXPECT_EQ(viewJSON(tree, "")["animations"], json::parse(R"([
    {"property": "opacity", "from": 0, "to": 1, "curve": "spring", "response": 0.5,
     "dampingFraction": 0.82},
    {"property": "scale", "from": 0.94, "to": 1.06, "curve": "easeInOut", "duration": 8,
     "delay": 0.5, "repeatsForever": true, "autoreverses": true}])"));
  EXPECT_FALSE(viewJSON(text("Hi"), "").contains("animations"));
}

TEST(ViewJSON, ABackdropAndAnOffsetAreWrittenButTakeNoPartInLayout) {
  View circle = vstack({})
                    .frame(Frame::fixed(320, 320))
                    .offset({-150, 180})
                    .animatesChanges(Animation::spring(0.5, 0.82));
  View flow = vstack({text("Welcome")}).frame(Frame::fixed(580, 660)).backdrop(circle);
  json out = viewJSON(flow, "");
  EXPECT_EQ(out["backdrop"]["offset"], json::parse("[-150, 180]"));
  EXPECT_EQ(out["backdrop"]["changes"],
            json::parse(R"({"curve": "spring", "response": 0.5, "dampingFraction": 0.82})"));
  // The backdrop has its own key and is not counted among the children.
  EXPECT_EQ(out["children"].size(), 1u);
  View wide = vstack({text("Welcome")}).backdrop(vstack({}).frame(Frame::fixed(2000, 2000)));
  EXPECT_EQ(fittingSize(wide), fittingSize(vstack({text("Welcome")})));
}

TEST(Layout, AFixedWidthListGrowsWithEveryRowAndKeepsItsWidth) {
  Size one = fittingSize(list({row("A", 0.1)}));
  Size two = fittingSize(list({row("A", 0.1), row("B", 0.2)}));
  // The rows share the key A, which does not matter here because no ids are assigned for layout.
  Size twenty = fittingSize(list(std::vector<View>(20, row("A", 0.1))));
  EXPECT_EQ(one.width, 320);
  EXPECT_EQ(twenty.width, 320);
  EXPECT_GT(two.height, one.height);
  // 20 rows against 1 means 19 more, each adding one row height plus the spacing of 12.
  EXPECT_DOUBLE_EQ(twenty.height - one.height, 19 * (two.height - one.height));
}

TEST(Layout, UnlimitedTextWrapsInTheWidthOfferedAndOneLineTextDoesNot) {
  // The text has no spaces, so wrapping it cannot depend on word breaks.
  std::string sentence(200, 'a');
  Size wrapped = fittingSize(text(sentence).frame(Frame{.width = 100}));
  Size oneLine = fittingSize(text(sentence).lineLimit(1).frame(Frame{.width = 100}));
  Size free = fittingSize(text(sentence));
  EXPECT_EQ(wrapped.width, 100);
  EXPECT_GT(wrapped.height, 3 * oneLine.height);
  EXPECT_EQ(free.height, oneLine.height);
  EXPECT_GT(free.width, 100);
}

TEST(Layout, AFontAppliesToItsSubtreeUnlessOverridden) {
  View body = hstack({button("Settings…", [] {}), text("Quit")});
  View callout =
      hstack({button("Settings…", [] {}), text("Quit")}).font(Font::textStyle(TextStyle::callout));
  View overridden =
      hstack({button("Settings…", [] {}), text("Quit")}).font(Font::textStyle(TextStyle::callout));
  // A font set on the child wins over the one inherited from the stack; the button keeps the
  // callout size.
  overridden.children[1].font(Font::system(20));
  EXPECT_LT(fittingSize(callout).width, fittingSize(body).width);
  EXPECT_GT(fittingSize(overridden).width, fittingSize(callout).width);
  EXPECT_GT(fittingSize(image("lock.shield").font(Font::system(52))).height, 60);
}

TEST(Layout, PaddingSitsInsideTheFrame) {
  Size size = fittingSize(text("x").padding(12).frame(Frame{.width = 320}));
  EXPECT_EQ(size.width, 320);
  // 12 above and 12 below make 24 before the text itself; the width stays 320 rather than growing
  // to 344.
  EXPECT_GT(size.height, 24);
  Size vertical = fittingSize(text("x").padding(Insets::vertical(8)));
  EXPECT_EQ(vertical.height, fittingSize(text("x")).height + 16);
}

TEST(Layout, AScrollViewAsksForItsContentUntilAMaximumHeightCapsIt) {
  const std::vector<View> rows(20, row("A", 0.1));
  // 296 is the width offered, the same as list() leaves inside its padding.
  const Size content = fittingSize(vstack(rows, Alignment::center, 12), 296);
  EXPECT_EQ(fittingSize(scroll({vstack(rows, Alignment::center, 12)}), 296), content);
  const Size capped = fittingSize(
      scroll({vstack(rows, Alignment::center, 12)}).frame(Frame{.maxHeight = 200}), 296);
  // The cap changes the height alone: 20 rows are cut to 200 while the width stays that of the
  // content.
  EXPECT_EQ(capped, (Size{content.width, 200}));
  // Short content stays short under a cap.
  const Size one = fittingSize(scroll({row("A", 0.1)}).frame(Frame{.maxHeight = 200}), 296);
  EXPECT_EQ(one, fittingSize(row("A", 0.1), 296));
  EXPECT_EQ(viewJSON(scroll({text("a")}).frame(Frame{.maxHeight = 200}), "")["type"], "scroll");
}

}  // namespace
}  // namespace drovane
