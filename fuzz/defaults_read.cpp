// Feeds arbitrary bytes to the preferences reader as a domain file: whatever
// it reads must be what the bytes decode to, and a damaged file must be kept
// aside, never lost. Every domain that decodes must survive being written in
// each encoding that can hold it and read back, unchanged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/defaults/DefaultsPlist.h"
#include "platform/defaults/FileUserDefaults.h"
#include "platform/plist/PropertyList.h"

namespace {

// The run's one scratch folder, made for the first input and removed when
// the fuzzer exits (libFuzzer ends a run with exit, which runs this
// destructor; a crash leaves the folder with the input that caused it).
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "drovane-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const std::filesystem::path& scratchFolder() {
  static const ScratchFolder folder;
  return folder.path();
}

void checkRoundTrips(const drovane::DefaultsDictionary& domain) {
  const auto plist = drovane::domainToPlist(domain);
  bool written = false;
  for (const auto format :
       {drovane::PropertyListFormat::binary, drovane::PropertyListFormat::xml}) {
    const auto encoded = drovane::encodePropertyList(plist, format);
    if (!encoded) continue;
    written = true;
    const auto reread = drovane::decodePropertyList(
        {reinterpret_cast<const std::uint8_t*>(encoded->data()), encoded->size()});
    if (!reread || drovane::domainFromPlist(*reread) != domain) std::abort();
  }
  if (!written) std::abort();  // a decoded domain always fits one encoding
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto decoded = drovane::decodePropertyList(bytes);
  const auto domain = decoded ? drovane::domainFromPlist(*decoded) : std::nullopt;
  if (domain) checkRoundTrips(*domain);

  const auto file = scratchFolder() / "domain.plist";
  std::error_code ignored;
  std::filesystem::remove(drovane::corruptCopyPath(file), ignored);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const drovane::FileUserDefaults defaults(file, [](std::string_view) {});
  if (domain) {
    if (defaults.storedValues() != *domain) std::abort();
  } else if (!defaults.storedValues().empty() ||
             !std::filesystem::exists(drovane::corruptCopyPath(file))) {
    std::abort();
  }
  return 0;
}
