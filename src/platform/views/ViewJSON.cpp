/*
 * Writes a view tree as JSON, parent before children. For each view, viewJSON puts down type and
 * id, putContent adds what belongs to its type, and putModifiers adds what was set on it, all into
 * one flat object; the backdrop and children then recurse with the same prefix. Enumeration values
 * become text through the tables of ViewVocabulary.h.
 */
#include "platform/views/ViewJSON.h"

#include <cmath>
#include <string>

#include "platform/views/ViewVocabulary.h"

namespace drovane {

namespace {

using nlohmann::json;

// Lengths in snapshots: whole numbers as integers, others to 1/1000.
json length(double value) {
  // JSON has no number for infinity, so it goes out as text before any arithmetic on it.
  if (value >= kInfinity) return "infinity";
  double rounded = std::round(value * 1000) / 1000;
  // The bound keeps the cast well inside the range of long long. 12.0004 rounds to 12 and is
  // written as the integer 12, while 12.3456 is written as 12.346.
  if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e15) {
    return static_cast<long long>(rounded);
  }
  return rounded;
}

json insetsJSON(const Insets& insets) {
  // Compared before rounding, so insets of 12 and 12.0001 still give the four-element array even
  // though each is written as 12.
  if (insets.top == insets.leading && insets.top == insets.bottom &&
      insets.top == insets.trailing) {
    return length(insets.top);
  }
  return json::array(
      {length(insets.top), length(insets.leading), length(insets.bottom), length(insets.trailing)});
}

json frameJSON(const Frame& frame) {
  // Starting from an object makes a frame with nothing set come out as {} instead of null.
  json out = json::object();
  auto put = [&](const char* name, const std::optional<double>& value) {
    // An absent dimension writes no key, so a width of 0 stays distinct from no width.
    if (value) out[name] = length(*value);
  };
  put("width", frame.width);
  put("height", frame.height);
  put("minWidth", frame.minWidth);
  put("maxWidth", frame.maxWidth);
  put("minHeight", frame.minHeight);
  put("maxHeight", frame.maxHeight);
  if (frame.alignment != Alignment::center)
    out["alignment"] = kAlignmentNames.text(frame.alignment);
  return out;
}

void putFont(json& out, const Font& font) {
  // A text style takes precedence: when one is set, the point size is not written.
  if (font.style) {
    out["font"] = kTextStyleNames.text(*font.style);
  } else {
    out["font"] = length(font.size);
  }
  if (font.weight) out["weight"] = kFontWeightNames.text(*font.weight);
  if (font.design == FontDesign::rounded) out["design"] = kFontDesignNames.text(font.design);
}

void putContent(json& out, const View& view) {
  switch (view.type) {
    case ViewType::text:
      out["text"] = view.text;
      break;
    case ViewType::image:
      if (view.symbol) out["symbol"] = *view.symbol;
      break;
    case ViewType::button:
      if (!view.text.empty()) out["label"] = view.text;
      if (view.symbol) out["symbol"] = *view.symbol;
      break;
    case ViewType::toggle:
      // Unlike a button's, an empty label is still written here.
      out["label"] = view.text;
      out["on"] = view.on;
      break;
    case ViewType::picker: {
      out["label"] = view.text;
      json options = json::array();
      for (const PickerOption& option : view.options) {
        options.push_back({{"label", option.label}, {"value", option.value}});
      }
      out["options"] = std::move(options);
      out["selected"] = view.selected;
      break;
    }
    case ViewType::progress:
      // The key is written even without a fraction. Six decimals are kept, so one third becomes
      // 0.333333.
      out["fraction"] = view.fraction ? json(std::round(*view.fraction * 1e6) / 1e6) : json();
      break;
    case ViewType::section:
      out["header"] = view.header;
      break;
    case ViewType::form:
      out["style"] = "grouped";
      break;
    // Stacks, scrolls, dividers and spacers have no content of their own; spacing and alignment
    // come from putModifiers.
    default:
      break;
  }
}

json timingJSON(const Animation& animation) {
  json out = {{"curve", kCurveNames.text(animation.curve)}};
  // Only the parameters the curve uses are written: a spring has no duration, and the other curves
  // have no response or damping.
  if (animation.curve == Animation::Curve::spring) {
    out["response"] = animation.response;
    out["dampingFraction"] = animation.dampingFraction;
  } else {
    out["duration"] = animation.duration;
  }
  if (animation.delay > 0) out["delay"] = animation.delay;
  if (animation.repeatsForever) out["repeatsForever"] = true;
  if (animation.autoreverses) out["autoreverses"] = true;
  return out;
}

json animationJSON(const AnimationTrack& track) {
  json out = {{"property", track.property}, {"from", track.from}, {"to", track.to}};
  // Merges the timing into the same object; update replaces equal keys, so timing names must stay
  // different from property, from and to.
  out.update(timingJSON(track.animation));
  return out;
}

void putModifiers(json& out, const View& view) {
  if (view.fontValue) putFont(out, *view.fontValue);
  if (view.colorValue) out["color"] = kColorNames.text(*view.colorValue);
  if (view.lineLimitValue) out["lineLimit"] = *view.lineLimitValue;
  if (view.truncationValue) out["truncation"] = kTruncationNames.text(*view.truncationValue);
  if (view.textAlignmentValue)
    out["textAlignment"] = kAlignmentNames.text(*view.textAlignmentValue);
  bool isStack = view.type == ViewType::vstack || view.type == ViewType::hstack ||
                 view.type == ViewType::scroll;
  // A centred alignment is the default and is left out, whereas spacing is written whenever it was
  // set, even to the value the layout would use anyway.
  if (isStack) {
    if (view.spacingValue) out["spacing"] = length(*view.spacingValue);
    if (view.alignmentValue != Alignment::center) {
      out["alignment"] = kAlignmentNames.text(view.alignmentValue);
    }
  }
  if (view.paddingValue) out["padding"] = insetsJSON(*view.paddingValue);
  if (view.frameValue) out["frame"] = frameJSON(*view.frameValue);
  // The test is on the unrounded value, so 0.9999 is written, as 1.
  if (view.opacityValue != 1.0) out["opacity"] = std::round(view.opacityValue * 1000) / 1000;
  if (!view.enabledValue) out["enabled"] = false;
  if (view.hiddenValue) out["hidden"] = true;
  if (view.toolTipValue) out["toolTip"] = *view.toolTipValue;
  if (view.type == ViewType::button && view.buttonStyleValue != ButtonStyle::standard) {
    out["style"] = kButtonStyleNames.text(view.buttonStyleValue);
  }
  if (view.controlSizeValue == ControlSize::small)
    out["controlSize"] = kControlSizeNames.text(ControlSize::small);
  if (view.backgroundValue) {
    const Background& background = *view.backgroundValue;
    json value = {{"shape", kBackgroundShapeNames.text(background.shape)}};
    if (background.material) value["material"] = kMaterialNames.text(*background.material);
    if (background.color) value["color"] = kColorNames.text(*background.color);
    if (background.shape == BackgroundShape::roundedRectangle) {
      value["cornerRadius"] = length(background.cornerRadius);
    }
    out["background"] = std::move(value);
  }
  if (view.borderValue) {
    const Border& border = *view.borderValue;
    out["border"] = {{"cornerRadius", length(border.cornerRadius)},
                     {"lineWidth", length(border.lineWidth)},
                     {"color", kColorNames.text(border.color)},
                     {"opacity", std::round(border.opacity * 1000) / 1000}};
  }
  if (view.defaultActionValue) out["keyShortcut"] = "return";
  if (view.key) out["key"] = *view.key;
  if (!view.animationsValue.empty()) {
    json animations = json::array();
    for (const AnimationTrack& track : view.animationsValue) {
      animations.push_back(animationJSON(track));
    }
    out["animations"] = std::move(animations);
  }
  // Offsets are written as they stand, without the rounding that length applies.
  if (view.offsetValue) out["offset"] = json::array({view.offsetValue->x, view.offsetValue->y});
  if (view.changeAnimationValue) out["changes"] = timingJSON(*view.changeAnimationValue);
}

}  // namespace

json viewJSON(const View& view, std::string_view idPrefix) {
  json out = {{"type", kViewTypeNames.text(view.type)}};
  if (view.isActionable()) {
    // Ids must have been assigned to the tree beforehand, as ViewHost::render does; the prefix is
    // put in front of each one, nested views included.
    out["id"] = std::string(idPrefix) + view.elementId;
    bool isControl = view.type == ViewType::button || view.type == ViewType::toggle ||
                     view.type == ViewType::picker;
    if (!isControl) out["tappable"] = true;
  }
  putContent(out, view);
  putModifiers(out, view);
  // Only the first backdrop entry is written.
  if (!view.backdropValue.empty()) out["backdrop"] = viewJSON(view.backdropValue.front(), idPrefix);
  if (!view.children.empty()) {
    json children = json::array();
    for (const View& child : view.children) children.push_back(viewJSON(child, idPrefix));
    out["children"] = std::move(children);
  }
  return out;
}

}  // namespace drovane
