// Parses arbitrary text as a file URL, as Finder's document and icon URLs
// are parsed, and checks the properties the destination probes rely on: a
// parsed URL prints back to itself, and appending a name never leaves the
// folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/foundation/FileURL.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using drovane::FileURL;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (const auto url = FileURL::parse(text)) {
    if (url->path().empty() || url->path().front() != '/') std::abort();
    const auto reparsed = FileURL::parse(url->absoluteString());
    if (!reparsed || !(*reparsed == *url)) std::abort();
    if (!(url->deletingLastPathComponent() == url->deletingLastPathComponent())) std::abort();
  }

  // The same bytes as a name inside a folder.
  const auto folder = FileURL::fromPath("/Users/someone/Documents");
  if (!folder) std::abort();
  if (const auto child = folder->appending(text)) {
    if (!(child->deletingLastPathComponent() == *folder)) std::abort();
    if (child->lastPathComponent() != text) std::abort();
  }
  return 0;
}
