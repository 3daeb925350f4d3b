// Feeds arbitrary bytes to the reader of text property lists (.strings).
#include <cstddef>
#include <cstdint>

#include "platform/plist/TextPropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto decoded = drovane::decodeTextPropertyList({data, size});
  if (decoded) {
    // A value that was read must be whole: walking it must be safe.
    if (const auto* dictionary = decoded->as<drovane::PlistValue::Dictionary>()) {
      std::size_t total = 0;
      for (const auto& [key, value] : *dictionary) total += key.size() + value.value.index();
      (void)total;
    }
  }
  return 0;
}
