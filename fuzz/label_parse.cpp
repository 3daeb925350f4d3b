// Parses arbitrary labels and size lines with the sample vocabulary.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "finder/vocabulary/CopyLabel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const drovane::FinderStrings strings =
      drovane::loadFinderStrings(DROVANE_FIXTURES_DIR "/FinderResources");
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto label = drovane::CopyLabel::parse(text, strings)) {
    // Exactly one of name and count, and a count always has its template.
    if (label->name.has_value() == label->remaining.has_value()) std::abort();
    if (label->remaining.has_value() != label->countTemplate.has_value()) std::abort();
    if (label->remaining && *label->remaining < 0) std::abort();
  }
  if (const auto total = drovane::totalSize(text, strings)) {
    if (!std::isfinite(total->bytes) || !(total->tolerance > 0)) std::abort();
  }
  return 0;
}
