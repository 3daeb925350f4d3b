/*
 * Shortens text by byte count, moving the cut back to a UTF-8 character boundary before adding the
 * three-byte ellipsis.
 */
#include "support/Abbreviated.h"

namespace drovane::testing {

namespace {

constexpr std::string_view kEllipsis = "…";

// Continuation bytes run from 0x80 to 0xBF.
bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string abbreviated(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  std::size_t end = limit > kEllipsis.size() ? limit - kEllipsis.size() : 0;
  while (end > 0 && isContinuationByte(text[end])) --end;
  return std::string(text.substr(0, end)) + std::string(kEllipsis);
}

}  // namespace drovane::testing
