// Turns arbitrary templates into expressions: the first byte picks which
// placeholders are required, the rest is the template. Every expression that
// comes out must compile and be searchable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "finder/vocabulary/FinderStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::set<int> placeholders;
  for (int digit = 0; digit < 4; ++digit) {
    if (data[0] & (1 << digit)) placeholders.insert(digit);
  }
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (const auto regex = drovane::templateRegex(text, placeholders)) {
    (void)regex->search(text);
    (void)regex->search("Copying \u201Ca\u201D to \u201Cb\u201D");
    // A template without placeholders must match exactly itself.
    if (placeholders.empty() && !regex->search(text)) std::abort();
  }
  if (const auto regex = drovane::sizeRegex(text)) {
    (void)regex->search(text);
    (void)regex->search("1,5 GB of 3,2 GB \u2013 About 2 minutes");
  }
  return 0;
}
