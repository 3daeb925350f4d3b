#include "platform/views/TextMetrics.h"

#include <cstdint>
#include <utility>

#include "platform/text/Utf8.h"

namespace drovane {

namespace {

// Advance widths as fractions of the point size, by character class; close
// enough to the system font for sizes that follow content.
double advance(std::uint32_t c) {
  if (c == ' ' || c == '.' || c == ',' || c == ':' || c == ';' || c == '\'' || c == '!' ||
      c == '|' || c == 'i' || c == 'l' || c == 'j' || c == 'I' || c == 0x00B7) {
    return 0.28;
  }
  if (c >= '0' && c <= '9') return 0.62;
  if (c == 'm' || c == 'w' || c == 'M' || c == 'W' || c == '%') return 0.85;
  if (c >= 'A' && c <= 'Z') return 0.68;
  if (c < 0x80) return 0.55;
  if (c >= 0x2E80) return 1.0;  // CJK and beyond: full width
  return 0.6;
}

}  // namespace

double estimatedTextWidth(std::string_view text, double pointSize) {
  double width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Sequence sequence = decodeUtf8(text.substr(i));
    width += advance(sequence.codePoint) * pointSize;
    i += sequence.length;
  }
  return width;
}

double estimatedLineHeight(double pointSize) { return pointSize * 1.25; }

namespace {
// Set once at start-up, before the first layout (see installTextMeasurer).
TextMeasurer installed;
}  // namespace

void installTextMeasurer(TextMeasurer measurer) { installed = std::move(measurer); }

double textWidth(std::string_view text, double pointSize) {
  return installed.width ? installed.width(text, pointSize) : estimatedTextWidth(text, pointSize);
}

double lineHeight(double pointSize) {
  return installed.lineHeight ? installed.lineHeight(pointSize) : estimatedLineHeight(pointSize);
}

}  // namespace drovane
