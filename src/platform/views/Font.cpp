/*
 * Resolves a font to a size in points: a font with a text style is looked up in a table, and only
 * one without a style uses its own size field.
 */
#include "platform/views/Font.h"

#include <utility>

namespace drovane {

double Font::pointSize() const { return style ? textStylePointSize(*style) : size; }

// The platform's default sizes of its text styles on the desktop.
constexpr std::pair<TextStyle, double> kTextStyleSizes[] = {
    {TextStyle::largeTitle, 26}, {TextStyle::title, 22},       {TextStyle::title2, 17},
    {TextStyle::title3, 15},     {TextStyle::headline, 13},    {TextStyle::body, 13},
    {TextStyle::callout, 12},    {TextStyle::subheadline, 11}, {TextStyle::footnote, 10},
    {TextStyle::caption, 10},    {TextStyle::caption2, 10},
};

double textStylePointSize(TextStyle style) {
  for (const auto& [entry, size] : kTextStyleSizes) {
    if (entry == style) return size;
  }
  // Reached only by a style with no table entry; 13 matches the body size.
  return 13;
}

}  // namespace drovane
