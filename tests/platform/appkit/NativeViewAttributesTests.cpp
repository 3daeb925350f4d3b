/*
 * Checks how views are translated into the kinds and attributes of native controls, mostly through
 * tables of cases. nativeKindOf and nativeAttributesOf handle one element, given a context that
 * says where it sits. nativeTree walks a whole view, hands font, colour and disabling down to the
 * children and gives the nodes keys. changedAttributes then compares two results and names the
 * groups that differ, which is what an update is built from.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/appkit/NativeViewAttributes.h"
#include "platform/appkit/NativeViewTree.h"
#include "platform/views/ViewElements.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;

// A context for an element placed inside a form, where toggles and pickers take a different native
// form from the one they have elsewhere.
NativeContext inForm() {
  NativeContext context;
  context.inForm = true;
  return context;
}

// The setter is null because these tests translate the view and never operate the control; such a
// binding is unfit for a test that sends input.
Binding<bool> fixedBool(bool value) {
  return {[value] { return value; }, nullptr};
}
Binding<std::string> fixedChoice(std::string value) {
  return {[value] { return value; }, nullptr};
}
// Option i is labelled "Option i" and has the value "i", so options(2) yields the values "0" and
// "1".
std::vector<PickerOption> options(int count) {
  std::vector<PickerOption> out;
  for (int i = 0; i < count; ++i) out.push_back({"Option " + std::to_string(i), std::to_string(i)});
  return out;
}

// The kind depends on the element, its style and its surroundings, so the same toggle or picker
// appears more than once with different contexts.
TEST(NativeViewAttributes, EachElementBecomesItsControlAsStyledAndPlaced) {
  struct Case {
    const char* what;
    View view;
    NativeContext context;
    NativeKind kind;
  };
  std::vector<Case> cases;
  cases.push_back({"text", text("a"), {}, NativeKind::label});
  cases.push_back({"symbol", image("lock.shield"), {}, NativeKind::imageView});
  cases.push_back({"titled button", button("Quit", [] {}), {}, NativeKind::pushButton});
  cases.push_back(
      {"symbol button", symbolButton("xmark.circle.fill", [] {}), {}, NativeKind::symbolButton});
  // A button built from a list of views becomes its own kind, apart from the titled and the symbol
  // button.
  cases.push_back({"content button",
                   button({image("doc.fill"), text("Open")}, [] {}),
                   {},
                   NativeKind::contentButton});
  cases.push_back(
      {"toggle in a form", toggle("a", fixedBool(true)), inForm(), NativeKind::switchToggle});
  cases.push_back({"toggle elsewhere", toggle("a", fixedBool(true)), {}, NativeKind::checkbox});
  // Inside a form even two options give a pop-up button; outside, the number of options decides.
  cases.push_back({"picker in a form", picker("p", options(2), fixedChoice("0")), inForm(),
                   NativeKind::popUpButton});
  // Three options still fit a segmented control and five, in the next case, do not. The table does
  // not pin what four options give.
  cases.push_back({"short picker elsewhere",
                   picker("p", options(3), fixedChoice("0")),
                   {},
                   NativeKind::segmented});
  cases.push_back({"long picker elsewhere",
                   picker("p", options(5), fixedChoice("0")),
                   {},
                   NativeKind::popUpButton});
  cases.push_back({"progress", progress(0.5), {}, NativeKind::progressBar});
  cases.push_back({"divider", divider(), {}, NativeKind::separator});
  cases.push_back({"spacer", spacer(), {}, NativeKind::spacer});
  cases.push_back({"form", form({}), {}, NativeKind::form});
  cases.push_back({"section", section("General", {}), inForm(), NativeKind::section});
  cases.push_back({"scroll", scroll({text("a")}, 12), {}, NativeKind::scrollView});
  for (const Case& c : cases) EXPECT_EQ(nativeKindOf(c.view, c.context), c.kind) << c.what;
}

// A truncation mode counts only together with a line limit. One line takes the mode itself; with
// several lines the text wraps and its last visible line is truncated, so the middle mode is not
// kept. Zero, negative and absent limits all become 0, which AppKit reads as no limit.
TEST(NativeViewAttributes, TextLinesAndTruncationBecomeLineBreakModes) {
  struct Case {
    std::optional<int> lineLimit;
    std::optional<TruncationMode> truncation;
    int lines;
    NativeLineBreak lineBreak;
    bool truncatesLast;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, 0, NativeLineBreak::wordWrapping, false},
      {std::nullopt, TruncationMode::middle, 0, NativeLineBreak::wordWrapping, false},
      {1, std::nullopt, 1, NativeLineBreak::truncatingTail, false},
      {1, TruncationMode::middle, 1, NativeLineBreak::truncatingMiddle, false},
      {1, TruncationMode::head, 1, NativeLineBreak::truncatingHead, false},
      {3, TruncationMode::middle, 3, NativeLineBreak::wordWrapping, true},
      {0, std::nullopt, 0, NativeLineBreak::wordWrapping, false},
      {-2, std::nullopt, 0, NativeLineBreak::wordWrapping, false},
  };
  for (const Case& c : cases) {
    View label = text("report.pdf").lineLimit(c.lineLimit);
    // The modifier changes label in place, so its result can be dropped here.
    if (c.truncation) label.truncation(*c.truncation);
    NativeAttributes native = nativeAttributesOf(label, {});
    // The message prints the limit to identify the case, with -99 standing for no limit.
    EXPECT_EQ(native.maximumNumberOfLines, c.lines) << c.lineLimit.value_or(-99);
    EXPECT_EQ(native.lineBreak, c.lineBreak) << c.lineLimit.value_or(-99);
    EXPECT_EQ(native.truncatesLastVisibleLine, c.truncatesLast) << c.lineLimit.value_or(-99);
  }
}

// A text style brings its own size and weight: headline is 13 semibold. An explicit weight
// replaces that of the style, and a size that is not a number falls back to 13.
TEST(NativeViewAttributes, FontsGiveSizeWeightAndDesign) {
  struct Case {
    Font font;
    NativeFont native;
  };
  const Case cases[] = {
      {Font::textStyle(TextStyle::headline), {13, NativeFontWeight::semibold, false}},
      {Font::textStyle(TextStyle::caption), {10, NativeFontWeight::regular, false}},
      {Font::textStyle(TextStyle::title2), {17, NativeFontWeight::regular, false}},
      {Font{TextStyle::headline, 0, FontWeight::bold}, {13, NativeFontWeight::bold, false}},
      {Font::system(14, FontWeight::semibold, FontDesign::rounded),
       {14, NativeFontWeight::semibold, true}},
      {Font::system(52), {52, NativeFontWeight::regular, false}},
      {Font::system(std::numeric_limits<double>::quiet_NaN()),
       {13, NativeFontWeight::regular, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(nativeFont(c.font), c.native) << c.font.pointSize();
}

// Shared by the inheritance test: an hstack in the callout font and secondary
// colour, disabled, holding a plain text, a text with its own font and
// colour, and a button.
View inheritanceTree() {
  // The modifiers sit on the inner hstack, one level below the root, so the tests can tell
  // inheritance by children from a change to the parent.
  View view = vstack(
      {hstack(
           {text("plain"),
            text("own").font(Font::system(13, FontWeight::semibold)).foreground(Color::systemGreen),
            button("Check for Updates…", [] {})})
           .font(Font::textStyle(TextStyle::callout))
           .foreground(Color::secondary)
           .enabled(false)});
  // Ids are assigned before the tree is translated, as node keys are taken from them when present.
  assignElementIds(view);
  return view;
}

TEST(NativeViewAttributes, FontColourAndDisablingReachTheSubtreeUnlessOverridden) {
  View view = inheritanceTree();
  NativeNode tree = nativeTree(view);
  const NativeNode& plain = tree.children[0].children[0];
  const NativeNode& own = tree.children[0].children[1];
  const NativeNode& button = tree.children[0].children[2];
  // 12 is the size of the callout style set on the hstack; the text names no font of its own.
  EXPECT_EQ(plain.attributes.font.pointSize, 12);
  EXPECT_EQ(plain.attributes.textColor, NativeColor::secondaryLabelColor);
  // A font or colour set on the element itself wins over the inherited one.
  EXPECT_EQ(own.attributes.font.weight, NativeFontWeight::semibold);
  EXPECT_EQ(own.attributes.textColor, NativeColor::systemGreenColor);
  EXPECT_FALSE(button.attributes.enabled) << "a disabled ancestor disables its controls";
  // Disabling travels down and not up, so the root around the disabled stack stays enabled.
  EXPECT_TRUE(tree.attributes.enabled);
}

TEST(NativeViewAttributes, ButtonStylesAndTheReturnKey) {
  struct Case {
    ButtonStyle style;
    NativeButtonLook look;
  };
  // Standard and bordered buttons look the same. The prominent style adds its accent colour in the
  // third field, and the link style has no bezel and puts its colour in the fourth.
  const Case cases[] = {
      {ButtonStyle::standard, {NativeBezel::push, true, std::nullopt, std::nullopt}},
      {ButtonStyle::bordered, {NativeBezel::push, true, std::nullopt, std::nullopt}},
      {ButtonStyle::borderless, {NativeBezel::none, false, std::nullopt, std::nullopt}},
      {ButtonStyle::borderedProminent,
       {NativeBezel::push, true, NativeColor::controlAccentColor, std::nullopt}},
      {ButtonStyle::link, {NativeBezel::none, false, std::nullopt, NativeColor::linkColor}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nativeAttributesOf(button("a", [] {}).buttonStyle(c.style), {}).button, c.look);
  }
  // A default button claims Return through its key equivalent; other buttons carry an empty
  // string, which means no key.
  EXPECT_EQ(nativeAttributesOf(button("Continue", [] {}).defaultAction(true), {}).keyEquivalent,
            "\r");
  EXPECT_EQ(nativeAttributesOf(button("Back", [] {}), {}).keyEquivalent, "");
}

TEST(NativeViewAttributes, StackAlignmentIsAcrossTheStacksAxis) {
  struct Case {
    ViewType stack;
    Alignment alignment;
    NativeStackAlignment native;
  };
  // The last case asks an hstack for leading, which runs along its axis and has no meaning across
  // it; the result is top.
  const Case cases[] = {
      {ViewType::vstack, Alignment::leading, NativeStackAlignment::leading},
      {ViewType::vstack, Alignment::center, NativeStackAlignment::centerX},
      {ViewType::vstack, Alignment::trailing, NativeStackAlignment::trailing},
      {ViewType::hstack, Alignment::center, NativeStackAlignment::centerY},
      {ViewType::hstack, Alignment::top, NativeStackAlignment::top},
      {ViewType::hstack, Alignment::bottom, NativeStackAlignment::bottom},
      {ViewType::hstack, Alignment::leading, NativeStackAlignment::top},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nativeStackAlignment(c.stack, c.alignment), c.native);
  }
  // The default context is enough for stacks, since orientation, spacing and alignment come from
  // the element itself.
  NativeAttributes row = nativeAttributesOf(hstack({}, Alignment::center, 10), {});
  EXPECT_EQ(row.orientation, NativeOrientation::horizontal);
  EXPECT_EQ(row.spacing, 10);
  EXPECT_EQ(nativeAttributesOf(vstack({}), {}).spacing, 8) << "the system's default spacing";
  NativeAttributes list = nativeAttributesOf(scroll({}, 12), {});
  EXPECT_EQ(list.orientation, NativeOrientation::vertical) << "a scroll view stacks its content";
  EXPECT_EQ(list.spacing, 12);
  EXPECT_EQ(list.stackAlignment, NativeStackAlignment::leading);
}

// Hugging says how strongly a control resists growing beyond its content, so the lowest priority
// marks the one that stretches first. A spacer gets it along the axis of its parent stack, which
// is why the context has to name that axis.
TEST(NativeViewAttributes, SpacersAndFillingFramesGiveWayAlongTheirAxis) {
  NativeContext inRow;
  inRow.parentAxis = NativeOrientation::horizontal;
  NativeAttributes rowSpacer = nativeAttributesOf(spacer(), inRow);
  EXPECT_EQ(rowSpacer.horizontalHugging, kNativeLowestPriority);
  // Across the row the spacer must not stretch as readily, or it could make the row taller.
  EXPECT_GT(rowSpacer.verticalHugging, kNativeLowestPriority);

  NativeContext inColumn;
  inColumn.parentAxis = NativeOrientation::vertical;
  EXPECT_EQ(nativeAttributesOf(spacer(), inColumn).verticalHugging, kNativeLowestPriority);

  // A frame that fills the width has an infinite maximum. Infinity cannot be used as a constraint,
  // so it is expressed as low hugging with no maximum width.
  NativeAttributes filling =
      nativeAttributesOf(text("a").frame(Frame::fillWidth(Alignment::leading)), {});
  EXPECT_EQ(filling.horizontalHugging, kNativeLowestPriority);
  EXPECT_EQ(filling.sizing.maxWidth, std::nullopt) << "infinity is no limit";
  EXPECT_EQ(filling.sizing.horizontalAlignment, NativeStackAlignment::leading);
  // Plain text keeps the higher priority and stays at the width of its content.
  EXPECT_EQ(nativeAttributesOf(text("a"), {}).horizontalHugging, kNativeDefaultHighPriority);

  NativeAttributes fixed = nativeAttributesOf(form({}).frame(Frame::fixed(460, 620)), {});
  EXPECT_EQ(fixed.sizing.width, 460);
  EXPECT_EQ(fixed.sizing.height, 620);
}

// A value with a sensible nearest neighbour is clamped, and one without is treated as absent, so
// that no NaN or negative size reaches a constraint.
TEST(NativeViewAttributes, DamagedValuesFallBackInsteadOfReachingTheControls) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A NaN has no nearest value in the range, so the bar becomes indeterminate as if no value had
  // been given; 1.3 and -0.2 are clamped to 1 and 0.
  NativeAttributes bar = nativeAttributesOf(progress(nan), {});
  EXPECT_TRUE(bar.indeterminate);
  EXPECT_EQ(nativeAttributesOf(progress(1.3), {}).progressValue, 1);
  EXPECT_EQ(nativeAttributesOf(progress(-0.2), {}).progressValue, 0);
  EXPECT_TRUE(nativeAttributesOf(progress(std::nullopt), {}).indeterminate);

  NativeAttributes odd = nativeAttributesOf(
      text("a").opacity(4).padding(Insets{nan, 2, 3, 4}).frame(Frame::fixed(-5, nan)), {});
  EXPECT_EQ(odd.alphaValue, 1);
  // Only the side that is not a number becomes 0; the other three keep their values.
  EXPECT_EQ(odd.padding, (NativeEdgeInsets{0, 2, 3, 4}));
  // A width of -5 and a height of NaN are both dropped, leaving the element to size itself.
  EXPECT_EQ(odd.sizing.width, std::nullopt);
  EXPECT_EQ(odd.sizing.height, std::nullopt);

  NativeAttributes none = nativeAttributesOf(picker("p", options(2), fixedChoice("missing")), {});
  // The selected value matches none of the options, so the index is -1 for no selection, while the
  // options are still listed.
  EXPECT_EQ(none.selectedIndex, -1);
  EXPECT_THAT(none.values, ElementsAre("0", "1"));
}

TEST(NativeViewAttributes, BackgroundsBordersAndTheCapsulesRadius) {
  View notice = hstack({text("Transfer started")})
                    .padding(12)
                    .background(Background{Material::ultraThin, std::nullopt,
                                           BackgroundShape::roundedRectangle, 12})
                    .border(Border{12, 1, Color::systemBlue, 0.55});
  NativeAttributes native = nativeAttributesOf(notice, {});
  ASSERT_TRUE(native.background);
  EXPECT_EQ(native.background->material, NativeMaterial::popover);
  EXPECT_EQ(native.background->cornerRadius, 12);
  EXPECT_EQ(native.border, (NativeBorder{12, 1, NativeColor::systemBlueColor, 0.55}));
  // The empty context does not mark this element as a root; the tree walk below does, so the same
  // view gives different answers.
  EXPECT_FALSE(native.background->behindWindow);
  // The same notice placed one level down, to compare with the notice as the root.
  NativeNode panel = nativeTree(vstack({notice}));
  EXPECT_TRUE(nativeTree(notice).attributes.background->behindWindow)
      << "the root of a clear panel shows what is behind the window";
  EXPECT_FALSE(panel.children[0].attributes.background->behindWindow);

  NativeAttributes general = nativeAttributesOf(section("General", {}), inForm());
  // Sections in a form carry a group box style; a plain stack has none.
  ASSERT_TRUE(general.group);
  EXPECT_EQ(general.group->fill, NativeColor::labelColor) << "a fill that follows the appearance";
  EXPECT_EQ(nativeAttributesOf(vstack({}), {}).group, std::nullopt);

  // The capsule is given a radius of 0, which is not used: its radius follows from its height.
  View badge =
      hstack({text("Access granted")})
          .padding(Insets{6, 12, 6, 12})
          .background(Background{std::nullopt, Color::systemGreen, BackgroundShape::capsule, 0});
  NativeAttributes capsule = nativeAttributesOf(badge, {});
  ASSERT_TRUE(capsule.background);
  EXPECT_EQ(capsule.background->color, NativeColor::systemGreenColor);
  // The padding of 6 above and 6 below gives a height of 12 before any text, and half of that is
  // 6. The text adds height, so a radius above 6 shows that both were counted.
  EXPECT_GT(capsule.background->cornerRadius, 6) << "half the height, padding included";
}

// A spring given as response and damping fraction becomes stiffness and damping, and a property
// name becomes a layer key path.
TEST(NativeViewAttributes, AnimationsBecomeSpringsAndLayerKeyPaths) {
  NativeSpring spring = nativeSpring(0.5, 0.82);
  EXPECT_NEAR(spring.stiffness, 157.91, 0.01);  // (2π / 0.5)²
  EXPECT_NEAR(spring.damping, 20.61, 0.01);     // 2 · 0.82 · 2π / 0.5
  // A response of 0 would divide by zero in the stiffness formula. The result equals the spring
  // for 0.5 and 0.82 above, so those are the defaults.
  NativeSpring fallback = nativeSpring(0, -1);
  EXPECT_EQ(fallback.stiffness, spring.stiffness) << "a degenerate spring is the default one";
  EXPECT_EQ(fallback.damping, spring.damping);

  // The fields are a target id, a property name, the values from and to, and the animation, whose
  // last argument is the delay.
  auto slide = nativeAnimation({"hero", "offsetY", -12, 0, Animation::spring(0.5, 0.82, 0.16)});
  ASSERT_TRUE(slide);
  EXPECT_EQ(slide->keyPath, NativeKeyPath::translationY);
  EXPECT_EQ(slide->timing, NativeTiming::spring);
  EXPECT_EQ(slide->delay, 0.16);
  EXPECT_EQ(slide->duration, 0.5) << "its response, for what has no springs";
  EXPECT_EQ(slide->from, -12);

  auto turn = nativeAnimation({"", "rotation", 0, 90, Animation::ease(2.4)});
  ASSERT_TRUE(turn);
  // The view turns clockwise for positive degrees and the layer counterclockwise for positive
  // radians, so 90 becomes -π/2.
  EXPECT_NEAR(turn->to, -M_PI / 2, 1e-12) << "clockwise degrees are negative radians";
  EXPECT_EQ(turn->timing, NativeTiming::easeInEaseOut);
  EXPECT_EQ(turn->duration, 2.4);

  // A property name with no key path gives no animation at all instead of a guess.
  EXPECT_EQ(nativeAnimation({"", "wobble", 0, 1, {}}), std::nullopt);
  // One unknown name is dropped from the list without losing its neighbours: of two animations,
  // the opacity one remains.
  NativeAttributes dropped = nativeAttributesOf(
      text("a").animations({{"", "wobble", 0, 1, {}}, {"", "opacity", 0, 1, {}}}), {});
  ASSERT_EQ(dropped.appearAnimations.size(), 1u);
  EXPECT_EQ(dropped.appearAnimations[0].keyPath, NativeKeyPath::opacity);
}

// Labels come from the title, the tooltip or a known symbol's name. What has none of these is left
// out as an accessibility element, so a screen reader passes over decoration and bare containers.
TEST(NativeViewAttributes, EveryControlCarriesTheLabelAPersonReads) {
  struct Case {
    const char* what;
    View view;
    std::string label;
    bool element;
    bool button;
  };
  std::vector<Case> cases;
  cases.push_back({"text", text("Drovane"), "Drovane", true, false});
  cases.push_back({"button", button("Quit", [] {}), "Quit", true, false});
  // A tooltip is preferred to the symbol's own name, which the next case falls back to as
  // "Cancel".
  cases.push_back({"symbol button by its tooltip",
                   symbolButton("xmark.circle.fill", [] {}).toolTip("Cancel this transfer"),
                   "Cancel this transfer", true, false});
  cases.push_back({"symbol button without tooltip", symbolButton("xmark.circle.fill", [] {}),
                   "Cancel", true, false});
  cases.push_back({"toggle", toggle("Auto-dismiss", fixedBool(true)), "Auto-dismiss", true, false});
  cases.push_back({"known symbol", image("lock.shield"), "Permission", true, false});
  cases.push_back({"unknown symbol is decoration", image("sparkles"), "", false, false});
  // A stack with a tap gesture is read as a whole: the texts of its descendants are joined with a
  // comma, and the symbol adds nothing. The button flag is set here because the native view is not
  // a button by itself; real buttons have it false.
  cases.push_back({"a tappable notice reads as one button",
                   hstack({image("checkmark.circle.fill"),
                           vstack({text("Transfer complete"), text("a.mov was copied.")})})
                       .onTapGesture([] {}),
                   "Transfer complete, a.mov was copied.", true, true});
  // The stack stays silent, since the text inside it carries its own label.
  cases.push_back({"plain stack", vstack({text("a")}), "", false, false});
  cases.push_back({"spacer", spacer(), "", false, false});
  for (const Case& c : cases) {
    NativeAttributes native = nativeAttributesOf(c.view, {});
    EXPECT_EQ(native.accessibilityLabel, c.label) << c.what;
    EXPECT_EQ(native.isAccessibilityElement, c.element) << c.what;
    EXPECT_EQ(native.accessibilityButton, c.button) << c.what;
  }
}

// An edit touches one field, and matching exactly one group also fails if a neighbouring group is
// reported. A new field in NativeAttributes needs a case here to show that its changes are
// noticed.
TEST(NativeViewAttributes, ChangedAttributesNameOnlyTheGroupsThatDiffer) {
  using Edit = void (*)(NativeAttributes&);
  struct Case {
    Edit edit;
    NativeAttribute group;
  };
  // The selected index belongs to the state group with the on flag, while the option values have a
  // group of their own, so picking another option does not rebuild the list.
  const Case cases[] = {
      {[](NativeAttributes& a) { a.text = "b"; }, NativeAttribute::text},
      {[](NativeAttributes& a) { a.font.pointSize = 20; }, NativeAttribute::font},
      {[](NativeAttributes& a) { a.lineBreak = NativeLineBreak::clipping; },
       NativeAttribute::lines},
      {[](NativeAttributes& a) { a.spacing = 3; }, NativeAttribute::stackLayout},
      {[](NativeAttributes& a) { a.on = true; }, NativeAttribute::state},
      {[](NativeAttributes& a) { a.selectedIndex = 2; }, NativeAttribute::state},
      {[](NativeAttributes& a) { a.values = {"x"}; }, NativeAttribute::items},
      {[](NativeAttributes& a) { a.progressValue = 0.5; }, NativeAttribute::progress},
      {[](NativeAttributes& a) { a.verticalHugging = 1; }, NativeAttribute::sizing},
      {[](NativeAttributes& a) { a.hidden = true; }, NativeAttribute::hidden},
      {[](NativeAttributes& a) { a.enabled = false; }, NativeAttribute::enabled},
      {[](NativeAttributes& a) {
         a.translation = {0, 4};
       },
       NativeAttribute::translation},
      {[](NativeAttributes& a) { a.accessibilityButton = true; }, NativeAttribute::accessibility},
  };
  NativeAttributes base;
  for (const Case& c : cases) {
    // Starts again from the base in each round, so edits do not pile up.
    NativeAttributes edited = base;
    c.edit(edited);
    EXPECT_THAT(changedAttributes(base, edited), ElementsAre(c.group));
  }
  NativeAttributes animated = base;
  animated.appearAnimations.push_back({});
  EXPECT_TRUE(changedAttributes(base, animated).empty()) << "appear animations play at creation";
}

// Keys identify the same element across updates, so they have to be unique among siblings even
// when the given ids are not.
TEST(NativeViewAttributes, ElementsWithoutIdsAreKeyedByPlaceAndDuplicatesGetASuffix) {
  View unrendered = vstack({text("a"), hstack({text("b")})});
  NativeNode byPlace = nativeTree(unrendered);
  EXPECT_EQ(byPlace.key, "");
  EXPECT_EQ(byPlace.children[1].key, "1");
  // The path of child indices from the root: the second child, then its first child.
  EXPECT_EQ(byPlace.children[1].children[0].key, "1/0");

  View duplicates = vstack(
      {text("a").id("same"), text("b").id("same"), text("c").keyed("k"), text("d").keyed("k")});
  assignElementIds(duplicates);
  NativeNode tree = nativeTree(duplicates);
  std::vector<std::string> keys;
  for (const NativeNode& child : tree.children) keys.push_back(child.key);
  // Explicit ids are used as they are and keyed elements get a leading "#". The first holder keeps
  // the plain key and the second gains "~2", so inserting a duplicate in front would shift the
  // keys.
  EXPECT_THAT(keys, ElementsAre("same", "same~2", "#k", "#k~2"));
  EXPECT_EQ(tree.children[1].attributes.text, "b");
}

// The limit bounds the recursion on very deep views; what lies below it is left out of the native
// tree.
TEST(NativeViewAttributes, ADeepTreeIsCutAtTheDepthLimit) {
  View deep = text("bottom");
  // Wrapping the text kMostNativeDepth + 50 times gives kMostNativeDepth + 51 levels, counting the
  // text itself.
  for (std::size_t i = 0; i < kMostNativeDepth + 50; ++i) deep = vstack({std::move(deep)});
  NativeNode tree = nativeTree(deep);
  // Starts at 1 to count the root, then adds one for each step down the first children.
  std::size_t depth = 1;
  for (const NativeNode* node = &tree; !node->children.empty(); node = &node->children[0]) ++depth;
  // The 51 lowest levels are cut, the text among them, and the tree has exactly the permitted
  // depth.
  EXPECT_EQ(depth, kMostNativeDepth);
}

}  // namespace
}  // namespace drovane
