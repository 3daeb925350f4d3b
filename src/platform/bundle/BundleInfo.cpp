/*
 * Describes a bundle from the property list in its folder. The folder and the fallback program are
 * filled in first, so a file that can't be read or decoded, or isn't a dictionary at its top
 * level, still gives a usable result. Each value is then looked up on its own, and a missing or
 * non-text one doesn't affect the others.
 */
#include "platform/bundle/BundleInfo.h"

#include <vector>

#include "platform/foundation/RegularFile.h"
#include "platform/plist/PropertyList.h"

namespace drovane {

namespace {

std::optional<std::string> textValue(const PlistValue::Dictionary& info, const char* key) {
  const auto found = info.find(key);
  if (found == info.end()) return std::nullopt;
  if (const auto* text = found->second.as<std::string>()) return *text;
  return std::nullopt;
}

// Far more than any Info.plist holds.
constexpr std::size_t kMaxInfoBytes = std::size_t{1} << 20;

std::optional<PlistValue::Dictionary> readInfo(const std::filesystem::path& file) {
  const RegularFileRead read = readRegularFile(file, kMaxInfoBytes);
  if (read.status != RegularFileRead::Status::read) return std::nullopt;
  const std::vector<std::uint8_t> bytes(read.bytes.begin(), read.bytes.end());
  const auto plist = decodePropertyList(bytes);
  if (!plist) return std::nullopt;
  if (const auto* dictionary = plist->as<PlistValue::Dictionary>()) return *dictionary;
  return std::nullopt;
}

}  // namespace

BundleInfo readBundleInfo(const std::filesystem::path& bundleFolder,
                          const std::string& fallbackExecutable) {
  BundleInfo bundle;
  bundle.bundlePath = bundleFolder.string();
  bundle.executablePath = fallbackExecutable;
  const auto info = readInfo(bundleFolder / kInfoPlistName);
  if (!info) return bundle;
  bundle.shortVersion = textValue(*info, "CFBundleShortVersionString");
  bundle.buildVersion = textValue(*info, "CFBundleVersion");
  // An empty name, or one with a slash, leaves the fallback in place. An absolute name would make
  // the path join drop the folder altogether; a plain "Demo" in "/opt/demo" gives
  // "/opt/demo/Demo".
  if (const auto executable = textValue(*info, "CFBundleExecutable");
      executable && !executable->empty() && executable->find('/') == std::string::npos) {
    bundle.executablePath = (bundleFolder / *executable).string();
  }
  return bundle;
}

}  // namespace drovane
