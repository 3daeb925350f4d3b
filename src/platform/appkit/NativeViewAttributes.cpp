/*
 * Translates one model View at a time into the plain values a native AppKit view is set up with,
 * and lists which groups of those values differ between two results. nativeAttributesOf drives the
 * work: it asks nativeKindOf for the kind of native view, then the put helpers fill one
 * NativeAttributes in an order that matters, since later helpers overwrite or read what earlier
 * ones stored. What depends on ancestors (form, font, colour, enabling, axis) comes in through
 * NativeContext, which childContext derives for the next level down. No state is kept between
 * calls, so equal input gives equal output. Numbers from the model are checked on the way, with
 * fallbacks for values that are not finite.
 */
#include "platform/appkit/NativeViewAttributes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "platform/foundation/EnumTexts.h"
#include "platform/views/ViewLayout.h"

namespace drovane {

namespace {

// A picker with more options than this is a pop-up even outside a form: a
// segmented control that long no longer fits a row.
constexpr std::size_t kMostSegments = 4;
// The stack spacing the model means by "the system's default".
constexpr double kDefaultSpacing = 8;
// Used when a button with its own content gives no spacing, or one that is not finite.
constexpr double kContentButtonSpacing = 6;
// A grouped form's section: its rows inset in a rounded, faintly filled group.
constexpr NativeGroupLook kSectionGroup{{10, 12, 10, 12}, 8, NativeColor::labelColor, 0.05};

// A button with children is laid out like a stack too but is not counted here, because that
// depends on its children and not on its type. Callers test for it separately.
bool isStack(ViewType type) {
  return type == ViewType::vstack || type == ViewType::hstack || type == ViewType::form ||
         type == ViewType::section || type == ViewType::scroll;
}

// These types handle clicks themselves, so nativeAttributesOf does not also mark them clickable
// when they have an onTap.
bool isControl(ViewType type) {
  return type == ViewType::button || type == ViewType::toggle || type == ViewType::picker;
}

// Replaces NaN and both infinities. A NaN would pass through std::clamp unchanged, and as it
// compares unequal even to itself, changedAttributes would report a change between two otherwise
// equal results.
double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// The texts of a subtree, visible ones in order, joined as VoiceOver reads a
// group ("Transfer started, report.pdf").
std::string joinedTexts(const View& view) {
  std::string joined;
  // The lambda receives itself as `self`, since a lambda has no name to recurse by. The view
  // passed in is visited first, then its children depth first, which gives the reading order.
  auto visit = [&](const View& element, auto& self) -> void {
    // Returning before the loop leaves out the whole subtree of a hidden element, even children
    // not marked hidden themselves.
    if (element.hiddenValue) return;
    if (element.type == ViewType::text && !element.text.empty()) {
      if (!joined.empty()) joined += ", ";
      joined += element.text;
    }
    for (const View& child : element.children) self(child, self);
  };
  visit(view, visit);
  return joined;
}

NativeLineBreak truncationBreak(TruncationMode mode) {
  switch (mode) {
    case TruncationMode::head:
      return NativeLineBreak::truncatingHead;
    case TruncationMode::middle:
      return NativeLineBreak::truncatingMiddle;
    case TruncationMode::tail:
      return NativeLineBreak::truncatingTail;
  }
  // Reached just for a value outside the enumerators; the tail is also what putLines assumes when
  // no mode is set.
  return NativeLineBreak::truncatingTail;
}

// Fills the line fields of a label. With a limit of 1 the truncation mode picks where the text is
// cut; with a limit of 3 the text wraps onto three lines and the mode is not consulted. No limit,
// or one of zero or less, leaves the defaults in place.
void putLines(NativeAttributes& out, const View& view) {
  if (!view.lineLimitValue || *view.lineLimitValue <= 0) return;  // wraps onto all it needs
  out.maximumNumberOfLines = *view.lineLimitValue;
  if (*view.lineLimitValue == 1) {
    out.lineBreak = truncationBreak(view.truncationValue.value_or(TruncationMode::tail));
  } else {
    // Several lines wrap by words; the last visible one is cut short.
    out.truncatesLastVisibleLine = true;
  }
}

// The order is top, leading, bottom, trailing. Negative insets pass through; just values that are
// not finite become 0.
NativeEdgeInsets nativeInsets(const Insets& insets) {
  return {finiteOr(insets.top, 0), finiteOr(insets.leading, 0), finiteOr(insets.bottom, 0),
          finiteOr(insets.trailing, 0)};
}

// Turns a frame length into a usable constraint, or none when it is absent, negative or not
// finite. Zero is kept as a real length. An unlimited maximum therefore gives no constraint here
// and is expressed through hugging in putSizing.
std::optional<double> length(const std::optional<double>& value) {
  if (!value || !std::isfinite(*value) || *value < 0 || *value >= kInfinity) return std::nullopt;
  return *value;
}

// Call after putHugging, which would otherwise overwrite the priorities lowered here. For a
// maxWidth of kInfinity, sizing.maxWidth stays empty and the horizontal hugging drops to the
// lowest priority, so the view widens before its neighbours do.
void putSizing(NativeAttributes& out, const Frame& frame) {
  out.sizing.width = length(frame.width);
  out.sizing.height = length(frame.height);
  out.sizing.minWidth = length(frame.minWidth);
  out.sizing.maxWidth = length(frame.maxWidth);
  out.sizing.minHeight = length(frame.minHeight);
  out.sizing.maxHeight = length(frame.maxHeight);
  // Asking as a vertical stack yields the horizontal words: leading, centerX or trailing. Top and
  // bottom come out as leading and trailing.
  out.sizing.horizontalAlignment = nativeStackAlignment(ViewType::vstack, frame.alignment);
  // A maximum of "all the room offered" gives way to the room, not the content.
  if (frame.maxWidth && *frame.maxWidth >= kInfinity) out.horizontalHugging = kNativeLowestPriority;
  if (frame.maxHeight && *frame.maxHeight >= kInfinity) out.verticalHugging = kNativeLowestPriority;
}

// Sets both hugging priorities from the kind alone. A higher priority resists growing beyond the
// content's size, so when a stack has room to spare, the views with the lowest priority along its
// axis take it.
void putHugging(NativeAttributes& out, NativeKind kind, const NativeContext& context) {
  // Controls and texts keep their content's size; stacks and spacers take
  // the room their stack gives them.
  bool leaf = kind != NativeKind::stack && kind != NativeKind::form &&
              kind != NativeKind::section && kind != NativeKind::contentButton &&
              kind != NativeKind::scrollView && kind != NativeKind::spacer &&
              kind != NativeKind::separator;
  float hugging = leaf ? kNativeDefaultHighPriority : kNativeDefaultLowPriority;
  out.horizontalHugging = hugging;
  out.verticalHugging = hugging;
  // A separator is not a leaf, so it stretches horizontally, while this keeps it from growing in
  // height.
  if (kind == NativeKind::separator) out.verticalHugging = kNativeDefaultHighPriority;
  // A spacer yields first along its parent's axis and keeps the ordinary low priority across it.
  // In an hstack the horizontal priority is the lowest; without a known parent axis the vertical
  // one is.
  if (kind == NativeKind::spacer) {
    bool horizontal =
        context.parentAxis.value_or(NativeOrientation::vertical) == NativeOrientation::horizontal;
    (horizontal ? out.horizontalHugging : out.verticalHugging) = kNativeLowestPriority;
  }
}

// The view must have a background: the optional is dereferenced unchecked, and nativeAttributesOf
// tests it before calling.
void putBackground(NativeAttributes& out, const View& view, const NativeContext& context) {
  const Background& background = *view.backgroundValue;
  NativeBackground native;
  // Just the root of a tree blends with what lies behind the window; childContext clears isRoot
  // for everything below it.
  native.behindWindow = context.isRoot;
  if (background.material) native.material = nativeMaterial(*background.material);
  if (background.color) native.color = nativeColor(*background.color);
  switch (background.shape) {
    case BackgroundShape::rectangle:
      break;
    case BackgroundShape::roundedRectangle:
      native.cornerRadius = std::max(0.0, finiteOr(background.cornerRadius, 0));
      break;
    case BackgroundShape::capsule:
      // Half the height makes the ends semicircles: a fitting height of 28 gives a radius of 14.
      // It comes from the model's measured size, so it is a fixed number that changes when the
      // attributes are worked out again.
      native.cornerRadius = fittingSize(view).height / 2;
      break;
  }
  out.background = native;
}

// Runs first, because putAccessibility later names labels and controls by the text stored here.
void putContent(NativeAttributes& out, const View& view, NativeKind kind) {
  switch (view.type) {
    case ViewType::text:
    case ViewType::button:
    case ViewType::toggle:
    case ViewType::picker:
      out.text = view.text;
      break;
    case ViewType::section:
      out.text = view.header;
      break;
    default:
      break;
  }
  // Besides images, a symbol is carried for buttons that nativeKindOf found to have a symbol but
  // neither text nor children.
  if (view.type == ViewType::image || kind == NativeKind::symbolButton) out.symbol = view.symbol;
  out.on = view.on;
  for (const PickerOption& option : view.options) {
    // The size before the push is the index this option is about to get. The test for a negative
    // index makes the first match win: with values a, b, b and b selected, the index is 1. When
    // nothing matches, the index keeps its initial value.
    if (out.selectedIndex < 0 && option.value == view.selected) {
      out.selectedIndex = static_cast<int>(out.items.size());
    }
    out.items.push_back(option.label);
    out.values.push_back(option.value);
  }
  if (view.type == ViewType::progress) {
    // A fraction that is not a number shows as work of unknown length.
    out.indeterminate = !view.fraction || !std::isfinite(*view.fraction);
    // The value is left alone when the length is unknown. Otherwise it is held to the range 0 to
    // 1, so a fraction of 1.2 shows as a full bar.
    if (!out.indeterminate) out.progressValue = std::clamp(*view.fraction, 0.0, 1.0);
  }
}

// Takes the kind as well as the view, because a button with content has the type button yet is
// laid out as a horizontal row.
void putStack(NativeAttributes& out, const View& view, NativeKind kind) {
  out.orientation = view.type == ViewType::hstack || kind == NativeKind::contentButton
                        ? NativeOrientation::horizontal
                        : NativeOrientation::vertical;
  double fallback = kind == NativeKind::contentButton ? kContentButtonSpacing : kDefaultSpacing;
  // The fallback covers both a missing spacing and one that is not finite, and a negative one
  // becomes 0. For a vstack, NaN gives 8 and -4 gives 0.
  out.spacing = std::max(0.0, finiteOr(view.spacingValue.value_or(fallback), fallback));
  Alignment alignment = view.alignmentValue;
  // Forms and sections line up their rows at the leading edge whatever alignment the view carries.
  if (view.type == ViewType::form || view.type == ViewType::section) alignment = Alignment::leading;
  // nativeStackAlignment tells the axis by view type, so forms, scroll views and content buttons
  // are passed as the plain stack with the same orientation.
  ViewType axis =
      out.orientation == NativeOrientation::horizontal ? ViewType::hstack : ViewType::vstack;
  out.stackAlignment = nativeStackAlignment(axis, alignment);
}

// Must run after putContent and after clickable is set, since it reads both. A view that ends up
// without a label is not an accessibility element, which keeps plain stacks, separators and
// spacers from being elements of their own.
void putAccessibility(NativeAttributes& out, const View& view, NativeKind kind) {
  switch (kind) {
    case NativeKind::label:
    case NativeKind::pushButton:
    case NativeKind::switchToggle:
    case NativeKind::checkbox:
    case NativeKind::popUpButton:
    case NativeKind::segmented:
      out.accessibilityLabel = out.text;
      break;
    case NativeKind::imageView:
      out.accessibilityLabel = symbolAccessibilityLabel(view.symbol.value_or(""));
      break;
    case NativeKind::symbolButton:
      // A tooltip says what the button does, so it comes before the general name of its symbol.
      out.accessibilityLabel =
          view.toolTipValue.value_or(symbolAccessibilityLabel(view.symbol.value_or("")));
      break;
    case NativeKind::contentButton:
      out.accessibilityLabel = view.toolTipValue.value_or(joinedTexts(view));
      break;
    case NativeKind::progressBar:
      out.accessibilityLabel = view.toolTipValue.value_or("Progress");
      break;
    default:
      break;
  }
  // Overrides the label chosen by kind. Controls do not get here, because clickable excludes them.
  if (out.clickable) {
    // A tappable group (a notice) is one button named by its texts.
    out.accessibilityLabel = view.toolTipValue.value_or(joinedTexts(view));
    out.accessibilityButton = true;
  }
  out.isAccessibilityElement = !out.accessibilityLabel.empty();
}

// The model's animated properties (Animation.h) and the layer key paths
// they animate.
constexpr EnumTexts<NativeKeyPath, 6> kAnimatedProperties{{{
    {NativeKeyPath::opacity, "opacity"},
    {NativeKeyPath::translationX, "offsetX"},
    {NativeKeyPath::translationY, "offsetY"},
    {NativeKeyPath::scale, "scale"},
    {NativeKeyPath::rotationZ, "rotation"},
    {NativeKeyPath::progressValue, "fraction"},
}}};

// Converts the curve and timing only. The key path and the from and to values are left for the
// caller to fill in.
NativeAnimation timingOf(const Animation& animation) {
  NativeAnimation native;
  switch (animation.curve) {
    case Animation::Curve::spring: {
      native.timing = NativeTiming::spring;
      NativeSpring spring = nativeSpring(animation.response, animation.dampingFraction);
      native.stiffness = spring.stiffness;
      native.damping = spring.damping;
      break;
    }
    case Animation::Curve::easeInOut:
      native.timing = NativeTiming::easeInEaseOut;
      break;
    case Animation::Curve::linear:
      native.timing = NativeTiming::linear;
      break;
  }
  // A spring is described by its response rather than a duration, so the response stands in for
  // it. Negative or non-finite times become 0.
  double duration =
      animation.curve == Animation::Curve::spring ? animation.response : animation.duration;
  native.duration = std::max(0.0, finiteOr(duration, 0));
  native.delay = std::max(0.0, finiteOr(animation.delay, 0));
  native.repeatsForever = animation.repeatsForever;
  native.autoreverses = animation.autoreverses;
  return native;
}

}  // namespace

// An explicit weight wins over the style's own: a headline is semibold unless a weight is set, and
// every other style defaults to regular. The size is at least 1 point, or 13 when it is not
// finite.
NativeFont nativeFont(const Font& font) {
  NativeFont native;
  native.pointSize = std::max(1.0, finiteOr(font.pointSize(), 13));
  FontWeight weight = font.weight.value_or(font.style == TextStyle::headline ? FontWeight::semibold
                                                                             : FontWeight::regular);
  switch (weight) {
    case FontWeight::regular:
      native.weight = NativeFontWeight::regular;
      break;
    case FontWeight::medium:
      native.weight = NativeFontWeight::medium;
      break;
    case FontWeight::semibold:
      native.weight = NativeFontWeight::semibold;
      break;
    case FontWeight::bold:
      native.weight = NativeFontWeight::bold;
      break;
  }
  native.rounded = font.design == FontDesign::rounded;
  return native;
}

// Primary and secondary become the semantic label colours, which AppKit adapts to light and dark
// appearance, while white and black stay fixed.
NativeColor nativeColor(Color color) {
  switch (color) {
    case Color::primary:
      return NativeColor::labelColor;
    case Color::secondary:
      return NativeColor::secondaryLabelColor;
    case Color::systemBlue:
      return NativeColor::systemBlueColor;
    case Color::systemGreen:
      return NativeColor::systemGreenColor;
    case Color::white:
      return NativeColor::whiteColor;
    case Color::black:
      return NativeColor::blackColor;
    case Color::clear:
      return NativeColor::clearColor;
  }
  return NativeColor::labelColor;
}

// Text is aligned just horizontally, so top counts as leading and bottom as trailing. Natural
// leaves the side to the text's writing direction.
NativeTextAlignment nativeTextAlignment(Alignment alignment) {
  switch (alignment) {
    case Alignment::leading:
    case Alignment::top:
      return NativeTextAlignment::natural;
    case Alignment::center:
      return NativeTextAlignment::center;
    case Alignment::trailing:
    case Alignment::bottom:
      return NativeTextAlignment::right;
  }
  return NativeTextAlignment::natural;
}

// Anything but an hstack is treated as vertical. Leading in an hstack therefore becomes top, and
// bottom in a vstack becomes trailing.
NativeStackAlignment nativeStackAlignment(ViewType stack, Alignment alignment) {
  // The model names cross-axis alignment by either axis' words; a stack only
  // has the ones across its own axis, so the other axis' words map across.
  bool horizontal = stack == ViewType::hstack;
  switch (alignment) {
    case Alignment::leading:
    case Alignment::top:
      return horizontal ? NativeStackAlignment::top : NativeStackAlignment::leading;
    case Alignment::center:
      return horizontal ? NativeStackAlignment::centerY : NativeStackAlignment::centerX;
    case Alignment::trailing:
    case Alignment::bottom:
      return horizontal ? NativeStackAlignment::bottom : NativeStackAlignment::trailing;
  }
  return horizontal ? NativeStackAlignment::centerY : NativeStackAlignment::centerX;
}

// The values go by position. The prominent style differs from the bordered one just by the accent
// colour in third place, and the link style from the borderless one by the link colour in fourth.
NativeButtonLook nativeButtonLook(ButtonStyle style) {
  switch (style) {
    case ButtonStyle::standard:
    case ButtonStyle::bordered:
      return {NativeBezel::push, true, std::nullopt, std::nullopt};
    case ButtonStyle::borderless:
      return {NativeBezel::none, false, std::nullopt, std::nullopt};
    case ButtonStyle::borderedProminent:
      return {NativeBezel::push, true, NativeColor::controlAccentColor, std::nullopt};
    case ButtonStyle::link:
      return {NativeBezel::none, false, std::nullopt, NativeColor::linkColor};
  }
  return {};
}

NativeMaterial nativeMaterial(Material material) {
  switch (material) {
    case Material::ultraThin:
      return NativeMaterial::popover;
    case Material::thin:
      return NativeMaterial::menu;
    case Material::regular:
      return NativeMaterial::windowBackground;
  }
  return NativeMaterial::windowBackground;
}

// Returns stiffness and damping for a spring of unit mass. With a response of 0.5 and a damping
// fraction of 0.8, the angular frequency is 2π / 0.5 ≈ 12.57, the stiffness its square ≈ 157.9,
// and the damping 2 × 0.8 × 12.57 ≈ 20.1.
NativeSpring nativeSpring(double response, double dampingFraction) {
  // A spring that settles "in about `response` seconds": its undamped period.
  // Degenerate values fall back to the model's default spring.
  if (!std::isfinite(response) || response <= 0) response = Animation{}.response;
  // Zero is accepted here, unlike for the response: it means a spring without damping, whereas a
  // zero response would divide by zero below.
  if (!std::isfinite(dampingFraction) || dampingFraction < 0) {
    dampingFraction = Animation{}.dampingFraction;
  }
  double angular = 2 * std::numbers::pi / response;
  return {angular * angular, 2 * dampingFraction * angular};
}

// Gives nothing for a property missing from kAnimatedProperties, and nativeAttributesOf then skips
// the track. A newly animatable property needs an entry in that table.
std::optional<NativeAnimation> nativeAnimation(const AnimationTrack& track) {
  std::optional<NativeKeyPath> keyPath = kAnimatedProperties.parse(track.property);
  if (!keyPath) return std::nullopt;
  NativeAnimation native = timingOf(track.animation);
  native.keyPath = *keyPath;
  native.from = finiteOr(track.from, 0);
  native.to = finiteOr(track.to, 0);
  // Just rotation needs converting; the other properties keep the model's numbers. A turn to 90
  // degrees becomes about -1.571 radians.
  if (*keyPath == NativeKeyPath::rotationZ) {
    // The model turns clockwise for positive degrees; a layer whose y grows
    // upwards turns counterclockwise for positive radians.
    native.from = -native.from * std::numbers::pi / 180;
    native.to = -native.to * std::numbers::pi / 180;
  }
  return native;
}

// Names a symbol by exact match, so the filled and outlined variants need separate entries. An
// unlisted symbol gives an empty label, and an image showing it is then no accessibility element
// unless it is clickable and named another way.
std::string symbolAccessibilityLabel(std::string_view symbol) {
  struct Entry {
    std::string_view symbol;
    std::string_view label;
  };
  static constexpr Entry kLabels[] = {
      {"tray.and.arrow.down", "Transfers"},
      {"tray.and.arrow.down.fill", "Transfers"},
      {"exclamationmark.triangle", "Warning"},
      {"exclamationmark.triangle.fill", "Warning"},
      {"folder.fill", "Folder"},
      {"doc.fill", "Document"},
      {"arrow.down.circle.fill", "Started"},
      {"checkmark.circle.fill", "Done"},
      {"info.circle.fill", "Information"},
      {"xmark.circle.fill", "Cancel"},
      {"lock.shield", "Permission"},
  };
  for (const Entry& entry : kLabels) {
    if (entry.symbol == symbol) return std::string(entry.label);
  }
  return {};
}

// Picks the native view from the type, and for controls also from the content and surroundings.
// The same model view can thus map to different kinds, such as a toggle that is a switch inside a
// form and a checkbox outside.
NativeKind nativeKindOf(const View& view, const NativeContext& context) {
  switch (view.type) {
    case ViewType::vstack:
    case ViewType::hstack:
      return NativeKind::stack;
    case ViewType::text:
      return NativeKind::label;
    case ViewType::image:
      return NativeKind::imageView;
    case ViewType::button:
      // The order decides: children win over both text and symbol. A button with no text and no
      // symbol still becomes a push button.
      if (!view.children.empty()) return NativeKind::contentButton;
      if (view.text.empty() && view.symbol) return NativeKind::symbolButton;
      return NativeKind::pushButton;
    case ViewType::toggle:
      return context.inForm ? NativeKind::switchToggle : NativeKind::checkbox;
    case ViewType::picker:
      // Outside a form, four options still make a segmented control and five make a pop-up; inside
      // one, the number does not matter.
      return context.inForm || view.options.size() > kMostSegments ? NativeKind::popUpButton
                                                                   : NativeKind::segmented;
    case ViewType::progress:
      return NativeKind::progressBar;
    case ViewType::divider:
      return NativeKind::separator;
    case ViewType::spacer:
      return NativeKind::spacer;
    case ViewType::form:
      return NativeKind::form;
    case ViewType::section:
      return NativeKind::section;
    case ViewType::scroll:
      return NativeKind::scrollView;
  }
  return NativeKind::stack;
}

// Takes the context the view itself was given and returns the one for its direct children. Values
// the view does not set carry on from further up, so a font set on an outer stack reaches a text
// several levels down until a nearer view sets its own.
NativeContext childContext(const View& view, const NativeContext& context) {
  NativeContext child = context;
  child.isRoot = false;
  child.inForm = context.inForm || view.type == ViewType::form;
  // Once an ancestor is disabled, this stays false for the whole subtree, and a descendant cannot
  // enable itself again.
  child.ancestorsEnabled = context.ancestorsEnabled && view.enabledValue;
  if (view.fontValue) child.inheritedFont = view.fontValue;
  if (view.colorValue) child.inheritedColor = view.colorValue;
  // A button with content counts as horizontal to match the layout putStack gives it. Types that
  // are not stacks pass on the axis they received.
  if (view.type == ViewType::hstack || (view.type == ViewType::button && !view.children.empty())) {
    child.parentAxis = NativeOrientation::horizontal;
  } else if (isStack(view.type)) {
    child.parentAxis = NativeOrientation::vertical;
  }
  return child;
}

// The context must describe the view's own place in the tree, as made by childContext from its
// parent. The helper calls below depend on their order, so check what each one reads and writes
// before moving it.
NativeAttributes nativeAttributesOf(const View& view, const NativeContext& context) {
  NativeKind kind = nativeKindOf(view, context);
  NativeAttributes out;
  putContent(out, view, kind);
  // The view's own font comes before the inherited one. With neither, the field keeps its default;
  // the colour below follows the same rule.
  std::optional<Font> font = view.fontValue ? view.fontValue : context.inheritedFont;
  if (font) out.font = nativeFont(*font);
  std::optional<Color> color = view.colorValue ? view.colorValue : context.inheritedColor;
  if (color) out.textColor = nativeColor(*color);
  if (kind == NativeKind::label) {
    putLines(out, view);
    if (view.textAlignmentValue) out.alignment = nativeTextAlignment(*view.textAlignmentValue);
  }
  if (isStack(view.type) || kind == NativeKind::contentButton) putStack(out, view, kind);
  if (view.type == ViewType::button) {
    out.button = nativeButtonLook(view.buttonStyleValue);
    // Comes after the general colour above so that a link keeps the link colour even when the view
    // sets or inherits another.
    if (view.buttonStyleValue == ButtonStyle::link) out.textColor = NativeColor::linkColor;
  }
  out.controlSize = view.controlSizeValue == ControlSize::small ? NativeControlSize::small
                                                                : NativeControlSize::regular;
  // A carriage return is the Return key's equivalent in AppKit, which makes this the button Return
  // presses.
  if (view.defaultActionValue && view.type == ViewType::button) out.keyEquivalent = "\r";
  putHugging(out, kind, context);
  if (view.paddingValue) out.padding = nativeInsets(*view.paddingValue);
  if (view.frameValue) putSizing(out, *view.frameValue);
  // An opacity that is not finite shows the view fully rather than hiding it, and one of 1.5 is
  // held to 1.
  out.alphaValue = std::clamp(finiteOr(view.opacityValue, 1), 0.0, 1.0);
  out.hidden = view.hiddenValue;
  out.enabled = context.ancestorsEnabled && view.enabledValue;
  out.toolTip = view.toolTipValue;
  if (view.backgroundValue) putBackground(out, view, context);
  if (kind == NativeKind::section) out.group = kSectionGroup;
  if (view.borderValue) {
    const Border& border = *view.borderValue;
    out.border =
        NativeBorder{std::max(0.0, finiteOr(border.cornerRadius, 0)),
                     std::max(0.0, finiteOr(border.lineWidth, 1)), nativeColor(border.color),
                     std::clamp(finiteOr(border.opacity, 1), 0.0, 1.0)};
  }
  // Set before putAccessibility, which turns a clickable group into a single button.
  out.clickable = static_cast<bool>(view.onTap) && !isControl(view.type);
  if (view.offsetValue) {
    out.translation = {finiteOr(view.offsetValue->x, 0), finiteOr(view.offsetValue->y, 0)};
  }
  if (view.changeAnimationValue) {
    // Describes how a later change of offset moves the view. It carries timing and key path but no
    // from and to values of its own, as those depend on the change.
    NativeAnimation change = timingOf(*view.changeAnimationValue);
    change.keyPath = NativeKeyPath::translationY;
    out.translationChange = change;
  }
  for (const AnimationTrack& track : view.animationsValue) {
    if (auto animation = nativeAnimation(track)) out.appearAnimations.push_back(*animation);
  }
  putAccessibility(out, view, kind);
  return out;
}

// Compares field by field and groups fields that belong together under one attribute: going from a
// spacing of 8 to 10 reports stackLayout once, even if the orientation changed too. Equal inputs
// give an empty list. A field added to NativeAttributes has to be compared here for its changes to
// be reported; appearAnimations is not compared, so a difference in it alone adds nothing.
std::vector<NativeAttribute> changedAttributes(const NativeAttributes& a,
                                               const NativeAttributes& b) {
  std::vector<NativeAttribute> changed;
  auto note = [&](bool differs, NativeAttribute attribute) {
    if (differs) changed.push_back(attribute);
  };
  note(a.text != b.text, NativeAttribute::text);
  note(a.symbol != b.symbol, NativeAttribute::symbol);
  note(a.font != b.font, NativeAttribute::font);
  note(a.textColor != b.textColor, NativeAttribute::textColor);
  note(a.maximumNumberOfLines != b.maximumNumberOfLines || a.lineBreak != b.lineBreak ||
           a.truncatesLastVisibleLine != b.truncatesLastVisibleLine,
       NativeAttribute::lines);
  note(a.alignment != b.alignment, NativeAttribute::alignment);
  note(a.orientation != b.orientation || a.spacing != b.spacing ||
           a.stackAlignment != b.stackAlignment,
       NativeAttribute::stackLayout);
  note(a.button != b.button, NativeAttribute::buttonLook);
  note(a.controlSize != b.controlSize, NativeAttribute::controlSize);
  note(a.keyEquivalent != b.keyEquivalent, NativeAttribute::keyEquivalent);
  // A toggle's on and a picker's selection share one attribute, separate from the options
  // themselves, so choosing another option does not report the items as changed.
  note(a.on != b.on || a.selectedIndex != b.selectedIndex, NativeAttribute::state);
  note(a.items != b.items || a.values != b.values, NativeAttribute::items);
  note(a.indeterminate != b.indeterminate || a.progressValue != b.progressValue,
       NativeAttribute::progress);
  note(a.padding != b.padding, NativeAttribute::padding);
  // Hugging is reported with the sizes because putSizing derives both from the frame: changing a
  // maximum width from 200 to unlimited alters the two together.
  note(a.sizing != b.sizing || a.horizontalHugging != b.horizontalHugging ||
           a.verticalHugging != b.verticalHugging,
       NativeAttribute::sizing);
  note(a.alphaValue != b.alphaValue, NativeAttribute::alphaValue);
  note(a.hidden != b.hidden, NativeAttribute::hidden);
  note(a.enabled != b.enabled, NativeAttribute::enabled);
  note(a.toolTip != b.toolTip, NativeAttribute::toolTip);
  note(a.background != b.background, NativeAttribute::background);
  note(a.border != b.border, NativeAttribute::border);
  note(a.group != b.group, NativeAttribute::group);
  note(a.clickable != b.clickable, NativeAttribute::clickable);
  note(a.translation != b.translation || a.translationChange != b.translationChange,
       NativeAttribute::translation);
  note(a.accessibilityLabel != b.accessibilityLabel ||
           a.isAccessibilityElement != b.isAccessibilityElement ||
           a.accessibilityButton != b.accessibilityButton,
       NativeAttribute::accessibility);
  return changed;
}

}  // namespace drovane
