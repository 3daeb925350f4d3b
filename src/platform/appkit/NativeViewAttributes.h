#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/views/Animation.h"
#include "platform/views/Color.h"
#include "platform/views/Geometry.h"
#include "platform/views/View.h"

namespace drovane {

// What a native display makes of one element of a view tree, as plain
// values: the control it becomes and the property values that control
// takes. Everything a display must decide about a view is decided here, so
// a native back end only converts these values into its own constants and
// applies them. Each enumeration is named after the native constants it
// stands for; the back end maps them one to one.

// The native control of an element.
enum class NativeKind {
  stack,          // a stack view: vstack, hstack, a form's section rows
  label,          // a non-editable text field
  imageView,      // a system symbol image
  pushButton,     // a button titled with text
  symbolButton,   // a button showing only a symbol image
  contentButton,  // a button whose content is a view tree: a stack that takes clicks
  scrollView,     // a vertical scroll view over a stack of its children
  switchToggle,   // a switch beside its label (toggles in a form)
  checkbox,       // a check box titled with its label (toggles elsewhere)
  popUpButton,    // a pop-up menu beside its label (pickers in a form, long lists)
  segmented,      // a segmented control beside its label (short pickers outside forms)
  progressBar,    // a bar-style progress indicator
  separator,      // a horizontal separator line (a divider)
  spacer,         // an empty view that gives way along its stack's axis
  form,           // a vertical stack of sections
  section,        // a section: its header label over a rounded group of rows
};

enum class NativeOrientation { horizontal, vertical };

// Stack alignment, as the native layout attributes.
enum class NativeStackAlignment { leading, centerX, trailing, top, centerY, bottom };

// Text alignment, as the native text alignments.
enum class NativeTextAlignment { natural, left, center, right };

// Line break modes, as the native ones.
enum class NativeLineBreak {
  wordWrapping,
  clipping,
  truncatingHead,
  truncatingTail,
  truncatingMiddle
};

// The system colours the model's colours stand for (the semantic ones follow
// the appearance: dark mode needs no work of ours).
enum class NativeColor {
  labelColor,
  secondaryLabelColor,
  systemBlueColor,
  systemGreenColor,
  whiteColor,
  blackColor,
  clearColor,
  controlAccentColor,
  linkColor,
};

// The system font at a size, weight and design.
enum class NativeFontWeight { regular, medium, semibold, bold };
struct NativeFont {
  double pointSize = 13;
  NativeFontWeight weight = NativeFontWeight::regular;
  bool rounded = false;
  friend bool operator==(const NativeFont&, const NativeFont&) = default;
};

// Button looks, as the native bezel styles plus the bordered flag and tint.
enum class NativeBezel { push, none };
struct NativeButtonLook {
  NativeBezel bezel = NativeBezel::push;
  bool bordered = true;
  std::optional<NativeColor> bezelColor;   // a prominent button's fill
  std::optional<NativeColor> contentTint;  // a link's title colour
  friend bool operator==(const NativeButtonLook&, const NativeButtonLook&) = default;
};

enum class NativeControlSize { regular, small };

// Visual effect materials (the material views' own constants).
enum class NativeMaterial { popover, menu, windowBackground };

// Layout priorities (points on the native scale: 1 gives way first, 1000 is
// required).
inline constexpr float kNativeLowestPriority = 1;
inline constexpr float kNativeDefaultLowPriority = 250;
inline constexpr float kNativeDefaultHighPriority = 750;

// A background: a material view behind the content and/or a layer colour,
// with corners. A capsule's corner radius is half the element's estimated
// height (ViewLayout), so the back end needs no layout callback.
struct NativeBackground {
  std::optional<NativeMaterial> material;
  std::optional<NativeColor> color;
  double cornerRadius = 0;
  // A material at a window's root (a notice on its clear panel) blends with
  // what is behind the window; elsewhere with the window's own content.
  bool behindWindow = false;
  friend bool operator==(const NativeBackground&, const NativeBackground&) = default;
};

struct NativeBorder {
  double cornerRadius = 0;
  double width = 1;
  NativeColor color = NativeColor::labelColor;
  double alpha = 1;
  friend bool operator==(const NativeBorder&, const NativeBorder&) = default;
};

// Size constraints on the element's outer view (its padding included).
struct NativeSizing {
  std::optional<double> width;
  std::optional<double> height;
  std::optional<double> minWidth;
  std::optional<double> maxWidth;  // absent: no limit
  std::optional<double> minHeight;
  std::optional<double> maxHeight;
  // The content's place inside a frame larger than it.
  NativeStackAlignment horizontalAlignment = NativeStackAlignment::centerX;
  friend bool operator==(const NativeSizing&, const NativeSizing&) = default;
};

struct NativeEdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  friend bool operator==(const NativeEdgeInsets&, const NativeEdgeInsets&) = default;
};

// The rounded group a section's rows sit in: inset, with a faint fill of
// the label colour (so it follows the appearance).
struct NativeGroupLook {
  NativeEdgeInsets insets;
  double cornerRadius = 0;
  NativeColor fill = NativeColor::labelColor;
  double fillAlpha = 0;
  friend bool operator==(const NativeGroupLook&, const NativeGroupLook&) = default;
};

// A layer animation: a key path animated from a value to a value with a
// spring (mass 1 and the stiffness and damping that give the model's response
// and damping fraction) or a timed curve, after a delay.
enum class NativeKeyPath { opacity, translationX, translationY, scale, rotationZ, progressValue };
enum class NativeTiming { spring, easeInEaseOut, linear };
struct NativeAnimation {
  NativeKeyPath keyPath = NativeKeyPath::opacity;
  double from = 0;
  double to = 0;
  NativeTiming timing = NativeTiming::spring;
  double stiffness = 0;  // spring
  double damping = 0;    // spring
  double duration = 0;   // timed curves; a spring: its response, for what has no springs
  double delay = 0;
  bool repeatsForever = false;
  bool autoreverses = false;
  friend bool operator==(const NativeAnimation&, const NativeAnimation&) = default;
};

// The attributes of one native control. Which ones a kind uses is in the
// comments; the others stay at their defaults.
struct NativeAttributes {
  std::string text;  // label's string; button's title; toggle, picker: label; section: header
  std::optional<std::string> symbol;  // image view, symbol button
  NativeFont font;
  NativeColor textColor = NativeColor::labelColor;
  int maximumNumberOfLines = 0;  // 0: as many as needed
  NativeLineBreak lineBreak = NativeLineBreak::wordWrapping;
  bool truncatesLastVisibleLine = false;
  NativeTextAlignment alignment = NativeTextAlignment::natural;

  // Stacks (and forms, sections, content buttons).
  NativeOrientation orientation = NativeOrientation::vertical;
  double spacing = 8;
  NativeStackAlignment stackAlignment = NativeStackAlignment::centerX;

  // Buttons and other controls.
  NativeButtonLook button;
  NativeControlSize controlSize = NativeControlSize::regular;
  std::string keyEquivalent;        // "\r" for the Return-key button
  bool on = false;                  // toggles
  std::vector<std::string> items;   // pickers: option labels, in order
  std::vector<std::string> values;  // pickers: option values, in order
  int selectedIndex = -1;           // pickers: -1 when no option is selected
  bool indeterminate = false;       // progress
  double progressValue = 0;         // progress: 0...1

  // Every kind.
  NativeEdgeInsets padding;
  NativeSizing sizing;
  float horizontalHugging = kNativeDefaultLowPriority;
  float verticalHugging = kNativeDefaultLowPriority;
  double alphaValue = 1;
  bool hidden = false;
  bool enabled = true;  // the element's and all its ancestors'
  std::optional<std::string> toolTip;
  std::optional<NativeBackground> background;
  std::optional<NativeBorder> border;
  std::optional<NativeGroupLook> group;  // sections
  bool clickable = false;                // a tap gesture on a non-control (a click recogniser)
  Point translation;                     // drawn moved (y up); layout unchanged
  std::optional<NativeAnimation> translationChange;  // how a changed translation moves
  std::vector<NativeAnimation> appearAnimations;     // played once when created

  // Accessibility: what a person hears for the element, and whether it is
  // an element of its own (decorations and stacks are not).
  std::string accessibilityLabel;
  bool isAccessibilityElement = false;
  bool accessibilityButton = false;  // a clickable non-control reads as a button

  friend bool operator==(const NativeAttributes&, const NativeAttributes&) = default;
};

// One attribute group, for the update operation's list of what changed.
enum class NativeAttribute {
  text,
  symbol,
  font,
  textColor,
  lines,  // maximumNumberOfLines, lineBreak, truncatesLastVisibleLine
  alignment,
  stackLayout,  // orientation, spacing, stackAlignment
  buttonLook,
  controlSize,
  keyEquivalent,
  state,     // on, selectedIndex
  items,     // items and values
  progress,  // indeterminate, progressValue
  padding,
  sizing,  // sizing and hugging priorities
  alphaValue,
  hidden,
  enabled,
  toolTip,
  background,
  border,
  group,
  clickable,
  translation,  // translation and translationChange
  accessibility,
};

// The groups in which two attribute sets differ, in the enumeration's order.
// Appear animations play at creation only and are not compared.
std::vector<NativeAttribute> changedAttributes(const NativeAttributes& before,
                                               const NativeAttributes& after);

// Where an element sits, for the choices that depend on it.
struct NativeContext {
  bool isRoot = false;  // the root of a window's or popover's content
  bool inForm = false;  // below a form: toggles are switches, pickers pop-ups
  std::optional<NativeOrientation> parentAxis;  // the enclosing stack's axis
  bool ancestorsEnabled = true;
  std::optional<Font> inheritedFont;
  std::optional<Color> inheritedColor;
};

// The control and attribute values of `view` where it sits.
NativeKind nativeKindOf(const View& view, const NativeContext& context);
NativeAttributes nativeAttributesOf(const View& view, const NativeContext& context);

// The context the children of `view` sit in.
NativeContext childContext(const View& view, const NativeContext& context);

// The individual mappings, for the back end and tests.
NativeFont nativeFont(const Font& font);
NativeColor nativeColor(Color color);
NativeTextAlignment nativeTextAlignment(Alignment alignment);
NativeStackAlignment nativeStackAlignment(ViewType stack, Alignment alignment);
NativeButtonLook nativeButtonLook(ButtonStyle style);
NativeMaterial nativeMaterial(Material material);
// None for a property the native layers do not animate.
std::optional<NativeAnimation> nativeAnimation(const AnimationTrack& track);
// Spring constants for a unit mass: what the model's response (seconds for
// one period of the undamped spring) and damping fraction mean natively.
struct NativeSpring {
  double stiffness = 0;
  double damping = 0;
};
NativeSpring nativeSpring(double response, double dampingFraction);

// What VoiceOver reads for a system symbol of ours; empty for one it does
// not know (the image is then left out of the accessibility tree).
std::string symbolAccessibilityLabel(std::string_view symbol);

}  // namespace drovane
