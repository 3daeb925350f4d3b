#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace drovane {

// The file in the bundle folder that describes the application, written by
// the build from one template (src/app/Info.plist.in).
inline constexpr const char* kInfoPlistName = "Info.plist";

// What the application knows about its own bundle. On this platform the
// bundle is the folder holding the executable and its Info.plist.
struct BundleInfo {
  // The bundle folder, absolute.
  std::string bundlePath;
  // The program to run it: "<bundle>/<CFBundleExecutable>" (or the running
  // program when Info.plist does not name one).
  std::string executablePath;
  // CFBundleShortVersionString and CFBundleVersion; absent when Info.plist
  // lacks them, holds another kind, or cannot be read.
  std::optional<std::string> shortVersion;
  std::optional<std::string> buildVersion;
  friend bool operator==(const BundleInfo&, const BundleInfo&) = default;
};

// Reads "<bundleFolder>/Info.plist". A missing or damaged file leaves the
// versions absent; the executable then defaults to `fallbackExecutable`.
BundleInfo readBundleInfo(const std::filesystem::path& bundleFolder,
                          const std::string& fallbackExecutable);

// The running program's bundle. On Linux: the folder of the executable
// (/proc/self/exe), read as above. On macOS: NSBundle's main bundle, whose
// information dictionary the system has already read.
BundleInfo mainBundleInfo();

}  // namespace drovane
