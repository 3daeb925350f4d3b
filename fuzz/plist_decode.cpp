// Feeds arbitrary bytes through property-list decoding as Finder's string
// tables are read: any encoding, then the string-table view. A value that
// decodes must read back equal from every encoding that can hold it exactly,
// and writing the nearest XML form of anything must be safe.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/plist/PropertyList.h"

namespace {

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  (void)drovane::decodeStringTable(bytes);
  const auto decoded = drovane::decodePropertyList(bytes);
  if (!decoded) return 0;
  for (const auto format :
       {drovane::PropertyListFormat::binary, drovane::PropertyListFormat::xml}) {
    if (const auto written = drovane::encodePropertyList(*decoded, format)) {
      if (drovane::decodePropertyList(bytesOf(*written)) != decoded) std::abort();
    }
  }
  (void)drovane::decodePropertyList(bytesOf(drovane::encodeXmlPropertyList(*decoded)));
  return 0;
}
