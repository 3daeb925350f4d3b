#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/plist/PropertyList.h"
#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> fixture(std::string_view relative) {
  std::ifstream in(testing::fixturePath(relative), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

PlistValue sample() {
  PlistValue::Dictionary dictionary;
  dictionary["text"] = PlistValue{"a <b> & \u201Cc\u201D\r\n"};
  dictionary["integer"] = PlistValue{std::int64_t{-42}};
  dictionary["large"] = PlistValue{std::int64_t{9'000'000'000'000}};
  dictionary["real"] = PlistValue{0.1};
  dictionary["yes"] = PlistValue{true};
  dictionary["no"] = PlistValue{false};
  dictionary["date"] = PlistValue{PlistDate{700'000'000}};
  dictionary["before"] = PlistValue{PlistDate{-100'000}};
  dictionary["data"] = PlistValue{PlistData{{0, 1, 2, 253, 254}}};
  dictionary["empty"] = PlistValue{PlistValue::Array{}};
  dictionary["list"] = PlistValue{PlistValue::Array{PlistValue{"x"}, PlistValue{1.5}}};
  dictionary["nested"] = PlistValue{PlistValue::Dictionary{{"k", PlistValue{"v"}}}};
  return PlistValue{dictionary};
}

TEST(PropertyList, ReadsBackWhatItWritesAsXml) {
  const std::string xml = encodeXmlPropertyList(sample());
  EXPECT_EQ(decodePropertyList(bytesOf(xml)), sample());
}

TEST(PropertyList, WritesSpecialRealsAndEmptyContainers) {
  PlistValue::Dictionary dictionary;
  dictionary["infinity"] = PlistValue{HUGE_VAL};
  dictionary["nothing"] = PlistValue{PlistValue::Dictionary{}};
  const auto decoded = decodePropertyList(bytesOf(encodeXmlPropertyList(PlistValue{dictionary})));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, PlistValue{dictionary});
  EXPECT_NE(encodeXmlPropertyList(PlistValue{dictionary}).find("<dict/>"), std::string::npos);
}

TEST(PropertyList, TellsTheEncodingsApartByContent) {
  const auto table = [](std::string_view relative) {
    return decodeStringTable(fixture(relative)).value_or(std::map<std::string, std::string>{});
  };
  EXPECT_EQ(table("FinderResources/de.lproj/LocalizableMerged.strings")["PW32"], "Kopieren");
  EXPECT_EQ(table("FinderResources/fr.lproj/LocalizableMerged.strings")["PW32"], "Copier");
  EXPECT_EQ(table("FinderResources/en.lproj/LocalizableMerged.strings")["PE94"], "Stopping\u2026");
  EXPECT_EQ(table("FinderResources/ja.lproj/LocalizableMerged.strings")["PW32"],
            "\u30B3\u30D4\u30FC");
  EXPECT_EQ(table("FinderResources/es.lproj/LocalizableMerged.strings")["PW23"], "Listo");
}

TEST(StringTable, RefusesAnythingButTextsUnderTexts) {
  for (const std::string_view relative : {
           "BrokenFinderResources/truncated.lproj/LocalizableMerged.strings",
           "BrokenFinderResources/array.lproj/LocalizableMerged.strings",
           "BrokenFinderResources/mixed.lproj/LocalizableMerged.strings",
           "BrokenFinderResources/unterminated.lproj/LocalizableMerged.strings",
           "BrokenFinderResources/notext.lproj/LocalizableMerged.strings",
       }) {
    EXPECT_FALSE(decodeStringTable(fixture(relative))) << relative;
  }
  EXPECT_FALSE(decodeStringTable(bytesOf("k = (a, b);")));
  EXPECT_FALSE(decodeStringTable(bytesOf("\"just text\"")));
  EXPECT_FALSE(decodeStringTable(bytesOf("bplist00")));
  EXPECT_FALSE(decodeStringTable(bytesOf("<?xml version=\"1.0\"?><plist><dict><key>k</key>")));
}

TEST(StringTable, ReadsTextTablesInAnyEncoding) {
  const auto table = decodeStringTable(bytesOf("{ \"k\" = \"v\"; }"));
  ASSERT_TRUE(table);
  EXPECT_EQ(*table, (std::map<std::string, std::string>{{"k", "v"}}));
  EXPECT_EQ(decodeStringTable(bytesOf("")), (std::map<std::string, std::string>{}));
}

}  // namespace
}  // namespace drovane
