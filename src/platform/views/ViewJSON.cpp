#include "platform/views/ViewJSON.h"

#include <cmath>
#include <string>

namespace drovane {

namespace {

using nlohmann::json;

std::string_view typeName(ViewType type) {
  switch (type) {
    case ViewType::vstack:
      return "vstack";
    case ViewType::hstack:
      return "hstack";
    case ViewType::text:
      return "text";
    case ViewType::image:
      return "image";
    case ViewType::button:
      return "button";
    case ViewType::toggle:
      return "toggle";
    case ViewType::picker:
      return "picker";
    case ViewType::progress:
      return "progress";
    case ViewType::divider:
      return "divider";
    case ViewType::spacer:
      return "spacer";
    case ViewType::form:
      return "form";
    case ViewType::section:
      return "section";
    case ViewType::scroll:
      return "scroll";
  }
  return "vstack";
}

std::string_view alignmentName(Alignment alignment) {
  switch (alignment) {
    case Alignment::leading:
      return "leading";
    case Alignment::center:
      return "center";
    case Alignment::trailing:
      return "trailing";
    case Alignment::top:
      return "top";
    case Alignment::bottom:
      return "bottom";
  }
  return "center";
}

std::string_view truncationName(TruncationMode mode) {
  switch (mode) {
    case TruncationMode::head:
      return "head";
    case TruncationMode::middle:
      return "middle";
    case TruncationMode::tail:
      return "tail";
  }
  return "tail";
}

std::string_view buttonStyleName(ButtonStyle style) {
  switch (style) {
    case ButtonStyle::standard:
      return "standard";
    case ButtonStyle::borderless:
      return "borderless";
    case ButtonStyle::bordered:
      return "bordered";
    case ButtonStyle::borderedProminent:
      return "borderedProminent";
    case ButtonStyle::link:
      return "link";
  }
  return "standard";
}

std::string_view materialName(Material material) {
  switch (material) {
    case Material::ultraThin:
      return "ultraThin";
    case Material::thin:
      return "thin";
    case Material::regular:
      return "regular";
  }
  return "regular";
}

std::string_view shapeName(BackgroundShape shape) {
  switch (shape) {
    case BackgroundShape::rectangle:
      return "rectangle";
    case BackgroundShape::roundedRectangle:
      return "roundedRectangle";
    case BackgroundShape::capsule:
      return "capsule";
  }
  return "rectangle";
}

// Lengths in snapshots: whole numbers as integers, others to 1/1000.
json length(double value) {
  if (value >= kInfinity) return "infinity";
  double rounded = std::round(value * 1000) / 1000;
  if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e15) {
    return static_cast<long long>(rounded);
  }
  return rounded;
}

json insetsJSON(const Insets& insets) {
  if (insets.top == insets.leading && insets.top == insets.bottom &&
      insets.top == insets.trailing) {
    return length(insets.top);
  }
  return json::array(
      {length(insets.top), length(insets.leading), length(insets.bottom), length(insets.trailing)});
}

json frameJSON(const Frame& frame) {
  json out = json::object();
  auto put = [&](const char* name, const std::optional<double>& value) {
    if (value) out[name] = length(*value);
  };
  put("width", frame.width);
  put("height", frame.height);
  put("minWidth", frame.minWidth);
  put("maxWidth", frame.maxWidth);
  put("minHeight", frame.minHeight);
  put("maxHeight", frame.maxHeight);
  if (frame.alignment != Alignment::center) out["alignment"] = alignmentName(frame.alignment);
  return out;
}

void putFont(json& out, const Font& font) {
  if (font.style) {
    out["font"] = textStyleName(*font.style);
  } else {
    out["font"] = length(font.size);
  }
  if (font.weight) out["weight"] = fontWeightName(*font.weight);
  if (font.design == FontDesign::rounded) out["design"] = "rounded";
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
      out["fraction"] = view.fraction ? json(std::round(*view.fraction * 1e6) / 1e6) : json();
      break;
    case ViewType::section:
      out["header"] = view.header;
      break;
    case ViewType::form:
      out["style"] = "grouped";
      break;
    default:
      break;
  }
}

std::string_view curveName(Animation::Curve curve) {
  switch (curve) {
    case Animation::Curve::spring:
      return "spring";
    case Animation::Curve::easeInOut:
      return "easeInOut";
    case Animation::Curve::linear:
      return "linear";
  }
  return "spring";
}

json timingJSON(const Animation& animation) {
  json out = {{"curve", curveName(animation.curve)}};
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
  out.update(timingJSON(track.animation));
  return out;
}

void putModifiers(json& out, const View& view) {
  if (view.fontValue) putFont(out, *view.fontValue);
  if (view.colorValue) out["color"] = colorName(*view.colorValue);
  if (view.lineLimitValue) out["lineLimit"] = *view.lineLimitValue;
  if (view.truncationValue) out["truncation"] = truncationName(*view.truncationValue);
  if (view.textAlignmentValue) out["textAlignment"] = alignmentName(*view.textAlignmentValue);
  bool isStack = view.type == ViewType::vstack || view.type == ViewType::hstack ||
                 view.type == ViewType::scroll;
  if (isStack) {
    if (view.spacingValue) out["spacing"] = length(*view.spacingValue);
    if (view.alignmentValue != Alignment::center) {
      out["alignment"] = alignmentName(view.alignmentValue);
    }
  }
  if (view.paddingValue) out["padding"] = insetsJSON(*view.paddingValue);
  if (view.frameValue) out["frame"] = frameJSON(*view.frameValue);
  if (view.opacityValue != 1.0) out["opacity"] = std::round(view.opacityValue * 1000) / 1000;
  if (!view.enabledValue) out["enabled"] = false;
  if (view.hiddenValue) out["hidden"] = true;
  if (view.toolTipValue) out["toolTip"] = *view.toolTipValue;
  if (view.type == ViewType::button && view.buttonStyleValue != ButtonStyle::standard) {
    out["style"] = buttonStyleName(view.buttonStyleValue);
  }
  if (view.controlSizeValue == ControlSize::small) out["controlSize"] = "small";
  if (view.backgroundValue) {
    const Background& background = *view.backgroundValue;
    json value = {{"shape", shapeName(background.shape)}};
    if (background.material) value["material"] = materialName(*background.material);
    if (background.color) value["color"] = colorName(*background.color);
    if (background.shape == BackgroundShape::roundedRectangle) {
      value["cornerRadius"] = length(background.cornerRadius);
    }
    out["background"] = std::move(value);
  }
  if (view.borderValue) {
    const Border& border = *view.borderValue;
    out["border"] = {{"cornerRadius", length(border.cornerRadius)},
                     {"lineWidth", length(border.lineWidth)},
                     {"color", colorName(border.color)},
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
  if (view.offsetValue) out["offset"] = json::array({view.offsetValue->x, view.offsetValue->y});
  if (view.changeAnimationValue) out["changes"] = timingJSON(*view.changeAnimationValue);
}

}  // namespace

json viewJSON(const View& view, std::string_view idPrefix) {
  json out = {{"type", typeName(view.type)}};
  if (view.isActionable()) {
    out["id"] = std::string(idPrefix) + view.elementId;
    bool isControl = view.type == ViewType::button || view.type == ViewType::toggle ||
                     view.type == ViewType::picker;
    if (!isControl) out["tappable"] = true;
  }
  putContent(out, view);
  putModifiers(out, view);
  if (!view.backdropValue.empty()) out["backdrop"] = viewJSON(view.backdropValue.front(), idPrefix);
  if (!view.children.empty()) {
    json children = json::array();
    for (const View& child : view.children) children.push_back(viewJSON(child, idPrefix));
    out["children"] = std::move(children);
  }
  return out;
}

}  // namespace drovane
