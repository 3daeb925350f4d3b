#pragma once

#include <optional>
#include <string_view>

namespace drovane {

// The system's text styles, each with its own size (see `pointSize`).
enum class TextStyle {
  largeTitle,
  title,
  title2,
  title3,
  headline,
  body,
  callout,
  subheadline,
  footnote,
  caption,
  caption2
};

enum class FontWeight { regular, medium, semibold, bold };

enum class FontDesign { standard, rounded };

// A font: a text style, or the system font at a size; optionally a weight
// (a text style has its own weight when none is given: headline is semibold).
struct Font {
  std::optional<TextStyle> style;  // absent: the system font at `size`
  double size = 13;
  std::optional<FontWeight> weight;
  FontDesign design = FontDesign::standard;

  static Font textStyle(TextStyle style) { return Font{style, 0, std::nullopt}; }
  static Font system(double size, std::optional<FontWeight> weight = std::nullopt,
                     FontDesign design = FontDesign::standard) {
    return Font{std::nullopt, size, weight, design};
  }

  // The size in points: the style's size, or `size`.
  double pointSize() const;

  friend bool operator==(const Font&, const Font&) = default;
};

double textStylePointSize(TextStyle style);

}  // namespace drovane
