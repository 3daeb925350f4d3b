// Feeds arbitrary bytes through property-list decoding as Finder's string
// tables are read: any encoding, then the dictionary-of-texts check; values
// that decode are written back as XML and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/plist/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  (void)drovane::decodeStringTable(bytes);
  const auto decoded = drovane::decodePropertyList(bytes);
  if (decoded) {
    const std::string xml = drovane::encodeXmlPropertyList(*decoded);
    const std::span<const std::uint8_t> written(reinterpret_cast<const std::uint8_t*>(xml.data()),
                                                xml.size());
    (void)drovane::decodePropertyList(written);
  }
  return 0;
}
