// The Info.plist the build writes from src/app/Info.plist.in: what the Mac
// reads before Drovane runs (a malformed file or a missing key only shows
// there, as an application that does not launch or shows a Dock icon).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/plist/PropertyList.h"

namespace drovane {
namespace {

// Returns an empty dictionary when the file cannot be opened, does not decode, or has another
// top-level type, so callers need just one check. A file that fails to open simply yields no
// bytes.
PlistValue::Dictionary writtenInfo() {
  std::ifstream in(DROVANE_INFO_PLIST, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  const auto plist = decodePropertyList(bytes);
  if (!plist || !plist->as<PlistValue::Dictionary>()) return {};
  return *plist->as<PlistValue::Dictionary>();
}

// Gives the same marker for an absent key and for one that is not a string, which turns either
// into an ordinary failed comparison.
std::string text(const PlistValue::Dictionary& info, const char* key) {
  const auto found = info.find(key);
  if (found == info.end() || !found->second.as<std::string>()) return "<missing>";
  return *found->second.as<std::string>();
}

TEST(InfoPlistTemplate, TheWrittenFileIsAnApplicationBundlesDescription) {
  const auto info = writtenInfo();
  // Stops here on an empty result; otherwise one unreadable file would show up as a failure for
  // each key.
  ASSERT_FALSE(info.empty()) << DROVANE_INFO_PLIST << " does not parse";
  EXPECT_EQ(text(info, "CFBundleIdentifier"), "com.drovane.Drovane");
  EXPECT_EQ(text(info, "CFBundlePackageType"), "APPL");
  EXPECT_EQ(text(info, "LSMinimumSystemVersion"), "13.0");
  EXPECT_NE(text(info, "CFBundleExecutable"), "<missing>");
  EXPECT_NE(text(info, "CFBundleShortVersionString"), "<missing>");
  EXPECT_NE(text(info, "CFBundleVersion"), "<missing>");
  // Must be an assertion, since at() on the next line throws for an absent key.
  ASSERT_TRUE(info.count("LSUIElement"));
  EXPECT_EQ(info.at("LSUIElement"), PlistValue{true}) << "a menu-bar application: no Dock icon";
}

TEST(InfoPlistTemplate, TheUpdateSettingsArePlaceholdersThatReachNobody) {
  const auto info = writtenInfo();
  const std::string feed = text(info, "SUFeedURL");
  // A missing key fails here too, because the marker text does not start with the scheme.
  EXPECT_TRUE(feed.starts_with("https://")) << feed;
  EXPECT_NE(text(info, "SUPublicEDKey"), "<missing>");
  // Looks at top-level strings only. An '@' left in one suggests a template name, as in @NAME@,
  // that the build did not substitute.
  for (const auto& [key, value] : info) {
    if (const auto* string = value.as<std::string>()) {
      EXPECT_EQ(string->find('@'), std::string::npos) << key << ": a placeholder left unfilled";
    }
  }
}

}  // namespace
}  // namespace drovane
