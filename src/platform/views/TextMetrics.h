#pragma once

#include <functional>
#include <string_view>

namespace drovane {

// How much room text takes in the system font, for sizes that follow
// content (a popover, a variable-length status item): the platform's own
// measurement when one is installed (the Mac's), else the estimate below.
double textWidth(std::string_view text, double pointSize);

// The height of one line of text at that size.
double lineHeight(double pointSize);

// An estimate, deterministic without a font renderer, and what tests and
// the stand-ins measure with. Widths are proportional to the point size,
// per character class (narrow punctuation and spaces, digits, letters,
// wide letters); counted in Unicode code points.
double estimatedTextWidth(std::string_view text, double pointSize);
double estimatedLineHeight(double pointSize);

// A platform's measurement of the system font.
struct TextMeasurer {
  std::function<double(std::string_view text, double pointSize)> width;
  std::function<double(double pointSize)> lineHeight;
};

// Installed once by the application at start-up, on the main thread, before
// anything is laid out; never changed afterwards.
void installTextMeasurer(TextMeasurer measurer);

// The system font's measurement (macOS only: NSFont).
TextMeasurer systemTextMeasurer();

}  // namespace drovane
