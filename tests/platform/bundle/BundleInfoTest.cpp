/*
 * Checks how bundle details are read from an Info.plist in a temporary folder. Each case writes a
 * small property list, or none, and calls the reader with the folder and a fallback executable
 * path. Values that cannot be used come back absent, and the executable path then stays the
 * fallback.
 */
#include <gtest/gtest.h>

#include "platform/bundle/BundleInfo.h"
#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

// Leaves the dictionary open; each test appends its keys and the closing tags.
constexpr const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";

TEST(BundleInfo, VersionsAndExecutableComeFromInfoPlist) {
  testing::TemporaryFolder bundle;
  bundle.writeFile("Info.plist", std::string(kHeader) +
                                     "<key>CFBundleShortVersionString</key><string>1.2</string>"
                                     "<key>CFBundleVersion</key><string>34</string>"
                                     "<key>CFBundleExecutable</key><string>drovane</string>"
                                     "</dict></plist>");
  const BundleInfo info = readBundleInfo(bundle.path(), "/elsewhere/drovane");
  EXPECT_EQ(info.bundlePath, bundle.path().string());
  // The name from the file is joined to the bundle folder and wins over the path passed in.
  EXPECT_EQ(info.executablePath, (bundle.path() / "drovane").string());
  EXPECT_EQ(info.shortVersion, "1.2");
  EXPECT_EQ(info.buildVersion, "34");
}

TEST(BundleInfo, MissingOrMistypedValuesAreAbsent) {
  testing::TemporaryFolder bundle;
  bundle.writeFile("Info.plist", std::string(kHeader) +
                                     "<key>CFBundleShortVersionString</key><integer>2</integer>"
                                     "<key>CFBundleExecutable</key><string>../escape</string>"
                                     "</dict></plist>");
  // An integer is not taken as a version string, and an executable name that climbs out of the
  // bundle is not used.
  const BundleInfo info = readBundleInfo(bundle.path(), "/run/drovane");
  EXPECT_FALSE(info.shortVersion);
  EXPECT_FALSE(info.buildVersion);
  EXPECT_EQ(info.executablePath, "/run/drovane");

  testing::TemporaryFolder empty;
  empty.writeFile("Info.plist", "damaged <plist");
  EXPECT_FALSE(readBundleInfo(empty.path(), "/run/drovane").shortVersion);
  testing::TemporaryFolder none;
  // A folder without the file gives a usable result rather than an error.
  EXPECT_EQ(readBundleInfo(none.path(), "/run/drovane").executablePath, "/run/drovane");
}

}  // namespace
}  // namespace drovane
