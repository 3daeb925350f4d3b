#pragma once

#include <string_view>

namespace drovane {

// An estimate of how much room text takes, so that sizes that follow content
// (a popover, a variable-length status item) are deterministic without a
// font renderer. Widths are proportional to the point size, per character
// class (narrow punctuation and spaces, digits, letters, wide letters);
// counted in Unicode code points.
double textWidth(std::string_view text, double pointSize);

// The height of one line of text at that size.
double lineHeight(double pointSize);

}  // namespace drovane
