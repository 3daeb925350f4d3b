#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/views/Animation.h"
#include "platform/views/Binding.h"
#include "platform/views/Color.h"
#include "platform/views/Font.h"
#include "platform/views/Geometry.h"

namespace drovane {

// The kinds of element in a declarative view tree; each is named in
// snapshots by the case name.
enum class ViewType {
  vstack,
  hstack,
  text,
  image,
  button,
  toggle,
  picker,
  progress,
  divider,
  spacer,
  form,
  section,
  scroll
};

// Stack alignment across the stacking axis: a vertical stack aligns its
// children leading/center/trailing, a horizontal one top/center/bottom; a
// frame aligns its content by the same names.
enum class Alignment { leading, center, trailing, top, bottom };

enum class TruncationMode { head, middle, tail };

enum class ButtonStyle { standard, borderless, bordered, borderedProminent, link };

enum class ControlSize { regular, small };

enum class Material { ultraThin, thin, regular };

// Space around an element, per edge.
struct Insets {
  double top = 0;
  double leading = 0;
  double bottom = 0;
  double trailing = 0;
  static Insets all(double value) { return {value, value, value, value}; }
  static Insets vertical(double value) { return {value, 0, value, 0}; }
  static Insets horizontal(double value) { return {0, value, 0, value}; }
  friend bool operator==(const Insets&, const Insets&) = default;
};

// A frame modifier: fixed sizes, or limits; `kInfinity` as a maximum means
// "take all the space offered".
inline constexpr double kInfinity = 1e300;
struct Frame {
  std::optional<double> width = std::nullopt;
  std::optional<double> height = std::nullopt;
  std::optional<double> minWidth = std::nullopt;
  std::optional<double> maxWidth = std::nullopt;
  std::optional<double> minHeight = std::nullopt;
  std::optional<double> maxHeight = std::nullopt;
  Alignment alignment = Alignment::center;

  static Frame fixed(std::optional<double> width, std::optional<double> height = std::nullopt) {
    Frame frame;
    frame.width = width;
    frame.height = height;
    return frame;
  }
  // All the width offered, content aligned as given.
  static Frame fillWidth(Alignment alignment = Alignment::center) {
    Frame frame;
    frame.maxWidth = kInfinity;
    frame.alignment = alignment;
    return frame;
  }
  friend bool operator==(const Frame&, const Frame&) = default;
};

// A background behind an element: a material and/or a colour, clipped to a
// rectangle, a rounded rectangle of `cornerRadius` (continuous corners) or a
// capsule.
enum class BackgroundShape { rectangle, roundedRectangle, capsule };
struct Background {
  std::optional<Material> material;
  std::optional<Color> color;
  BackgroundShape shape = BackgroundShape::rectangle;
  double cornerRadius = 0;
};

// A rounded-rectangle border stroked inside the element's edge.
struct Border {
  double cornerRadius = 0;
  double lineWidth = 1;
  Color color = Color::primary;
  double opacity = 1;
};

struct PickerOption {
  std::string label;
  std::string value;
  friend bool operator==(const PickerOption&, const PickerOption&) = default;
};

// One element of a declarative view tree, and (through `children`) the tree
// below it. A plain value, rebuilt from scratch by its host's body whenever
// an input changes; it holds the actions that input dispatch invokes, never
// state. Build trees with the functions below and chain modifiers:
//
//   vstack({text("Drovane").font(Font::textStyle(TextStyle::headline)),
//           button("Quit", quit)}, Alignment::leading, 10)
//       .padding(12)
//       .frame(Frame{.width = 320});
//
// A font or foreground colour applies to the element's whole subtree unless
// a descendant sets its own, as the platform's environment does.
//
// Layout order: an element's content, then its padding, then its frame, so
// `.padding(12).frame(Frame::fixed(320))` is 320 points wide in all.
//
// Identity: `key` gives an element its identity among its siblings (a row
// keeps its identity by transfer id while values change or rows move);
// `elementId` is assigned by the host at each render from the path of
// explicit ids, keys and child positions (see ViewElements.h), so an element
// keeps its id from render to render as long as its place in the tree does.
//
// Actions run on the main thread, called by input dispatch; a disabled or
// hidden element's actions are never called.
struct View {
  ViewType type = ViewType::vstack;
  std::vector<View> children;

  // Content.
  std::string text;                   // text: the string; button, toggle, picker: the label
  std::optional<std::string> symbol;  // image: the symbol; button: a symbol shown as its content
  bool on = false;                    // toggle
  std::vector<PickerOption> options;  // picker
  std::string selected;               // picker: the selected option's value
  std::optional<double> fraction;     // progress: absent = indeterminate
  std::string header;                 // section

  // Modifiers.
  std::optional<Font> fontValue;
  std::optional<Color> colorValue;
  std::optional<int> lineLimitValue;  // absent: as many lines as needed
  std::optional<TruncationMode> truncationValue;
  std::optional<Alignment> textAlignmentValue;  // multi-line text alignment
  std::optional<double> spacingValue;
  Alignment alignmentValue = Alignment::center;
  std::optional<Insets> paddingValue;
  std::optional<Frame> frameValue;
  double opacityValue = 1.0;
  bool enabledValue = true;
  bool hiddenValue = false;
  std::optional<std::string> toolTipValue;
  ButtonStyle buttonStyleValue = ButtonStyle::standard;
  ControlSize controlSizeValue = ControlSize::regular;
  std::optional<Background> backgroundValue;
  std::optional<Border> borderValue;
  bool defaultActionValue = false;              // activated by the Return key in its window
  std::vector<AnimationTrack> animationsValue;  // played when the element appears
  // Drawn moved by this much (points, y up); its place in the layout stays.
  std::optional<Point> offsetValue;
  // How a display moves the element to changed values (a new offset).
  std::optional<Animation> changeAnimationValue;
  // At most one view drawn behind the element's content and filling it; it
  // takes no part in layout or input (a decoration).
  std::vector<View> backdropValue;

  // Identity.
  std::optional<std::string> key;
  std::optional<std::string> explicitId;
  std::string elementId;  // assigned by the host; empty until rendered

  // Actions.
  std::function<void()> onTap;  // button action, or a tap gesture on any element
  std::function<void(bool)> onToggle;
  std::function<void(const std::string&)> onChoose;

  // Whether input can act on this element: a button, toggle, picker, or any
  // element with a tap gesture.
  bool isActionable() const;

#define DROVANE_VIEW_MODIFIER(name, Type, field) \
  View& name(Type value)& {                      \
    field = std::move(value);                    \
    return *this;                                \
  }                                              \
  View&& name(Type value)&& {                    \
    field = std::move(value);                    \
    return std::move(*this);                     \
  }
  DROVANE_VIEW_MODIFIER(font, Font, fontValue)
  DROVANE_VIEW_MODIFIER(foreground, Color, colorValue)
  DROVANE_VIEW_MODIFIER(lineLimit, std::optional<int>, lineLimitValue)
  DROVANE_VIEW_MODIFIER(truncation, TruncationMode, truncationValue)
  DROVANE_VIEW_MODIFIER(textAlignment, Alignment, textAlignmentValue)
  DROVANE_VIEW_MODIFIER(padding, Insets, paddingValue)
  DROVANE_VIEW_MODIFIER(frame, Frame, frameValue)
  DROVANE_VIEW_MODIFIER(opacity, double, opacityValue)
  DROVANE_VIEW_MODIFIER(enabled, bool, enabledValue)
  DROVANE_VIEW_MODIFIER(hidden, bool, hiddenValue)
  DROVANE_VIEW_MODIFIER(toolTip, std::optional<std::string>, toolTipValue)
  DROVANE_VIEW_MODIFIER(buttonStyle, ButtonStyle, buttonStyleValue)
  DROVANE_VIEW_MODIFIER(controlSize, ControlSize, controlSizeValue)
  DROVANE_VIEW_MODIFIER(background, Background, backgroundValue)
  DROVANE_VIEW_MODIFIER(border, Border, borderValue)
  DROVANE_VIEW_MODIFIER(defaultAction, bool, defaultActionValue)
  DROVANE_VIEW_MODIFIER(animations, std::vector<AnimationTrack>, animationsValue)
  DROVANE_VIEW_MODIFIER(offset, Point, offsetValue)
  DROVANE_VIEW_MODIFIER(animatesChanges, Animation, changeAnimationValue)
  View& backdrop(View view) & {
    backdropValue = {std::move(view)};
    return *this;
  }
  View&& backdrop(View view) && {
    backdropValue = {std::move(view)};
    return std::move(*this);
  }
  DROVANE_VIEW_MODIFIER(id, std::string, explicitId)
  DROVANE_VIEW_MODIFIER(keyed, std::string, key)
  DROVANE_VIEW_MODIFIER(onTapGesture, std::function<void()>, onTap)
#undef DROVANE_VIEW_MODIFIER

  // Equal padding on every side.
  View& padding(double all) & { return padding(Insets::all(all)); }
  View&& padding(double all) && { return std::move(padding(Insets::all(all))); }
};

// The children given to a builder: a braced list of views, moved in (a
// plain braced list of std::vector<View> would copy every subtree at each
// level of nesting), or a vector built in a loop.
class ViewChildren {
 public:
  // One element of a braced list; holds its view mutably so that the list's
  // elements can be moved out of.
  struct Element {
    Element(View view) : view(std::move(view)) {}
    mutable View view;
  };

  ViewChildren() = default;
  ViewChildren(std::vector<View> views) : views_(std::move(views)) {}
  ViewChildren(std::initializer_list<Element> elements) {
    views_.reserve(elements.size());
    for (const Element& element : elements) views_.push_back(std::move(element.view));
  }

  std::vector<View> take() && { return std::move(views_); }

 private:
  std::vector<View> views_;
};

// Stacks. `spacing` absent means the system's default spacing (8 points).
View vstack(ViewChildren children, Alignment alignment = Alignment::center,
            std::optional<double> spacing = std::nullopt);
View hstack(ViewChildren children, Alignment alignment = Alignment::center,
            std::optional<double> spacing = std::nullopt);

View text(std::string content);
// A system symbol by name (see the symbol catalogue in platform/appkit).
View image(std::string symbol);

// A button titled `label`; `action` runs on each tap.
View button(std::string label, std::function<void()> action);
// A button whose content is only the symbol; give it a tooltip, which is how
// input dispatch finds it by label.
View symbolButton(std::string symbol, std::function<void()> action);
// A button with custom content (for instance an image beside a text).
View button(ViewChildren content, std::function<void()> action);

// A toggle labelled `label`; shows `value.get()` at render, calls
// `value.set(new)` when the user flips it.
View toggle(std::string label, const Binding<bool>& value);
// A picker labelled `label` over `options` (label, value); shows the option
// whose value equals `value.get()` at render and calls `value.set(value)`
// when the user chooses another.
View picker(std::string label, std::vector<PickerOption> options,
            const Binding<std::string>& value);

// A linear progress bar: `fraction` of 1.0, or indeterminate when absent.
View progress(std::optional<double> fraction);

View divider();
// Flexible space along its stack's axis.
View spacer();

// A grouped form of sections.
View form(ViewChildren sections);
View section(std::string header, ViewChildren rows);

// A vertical scroll view: `content` stacked top to bottom, leading-aligned,
// `spacing` apart. It asks for the content's size; a frame's maximum height
// caps it, and a display then shows the part that fits and scrolls the rest
// (every element stays in the tree, so input reaches it).
View scroll(ViewChildren content, double spacing = 0);

}  // namespace drovane
