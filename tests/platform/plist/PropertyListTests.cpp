/*
 * Checks property lists and string tables through the entry points that work out the encoding from
 * the content. Values built in code are written and read back, and fixture files are decoded and
 * compared with values spelled out here, then written again in both formats. The string table
 * tests use the same fixtures but expect a flat map of texts, so other kinds of value drop out and
 * a top level that is no dictionary is refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/plist/PropertyList.h"
#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Binary mode keeps the bytes as stored, without line-end translation. A file that cannot be
// opened gives an empty vector rather than an error, so a wrong path shows up only in the checks
// that follow.
std::vector<std::uint8_t> fixture(std::string_view relative) {
  std::ifstream in(testing::fixturePath(relative), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

PlistValue sample() {
  PlistValue::Dictionary dictionary;
  // Holds what XML treats specially: markup characters that need escaping, and a carriage return,
  // which an XML reader turns into a plain line feed unless it was written as a character
  // reference.
  dictionary["text"] = PlistValue{"a <b> & \u201Cc\u201D\r\n"};
  dictionary["integer"] = PlistValue{std::int64_t{-42}};
  // Too large for 32 bits, so a narrower integer on either side would change it.
  dictionary["large"] = PlistValue{std::int64_t{9'000'000'000'000}};
  dictionary["real"] = PlistValue{0.1};
  dictionary["yes"] = PlistValue{true};
  dictionary["no"] = PlistValue{false};
  dictionary["date"] = PlistValue{PlistDate{700'000'000}};
  // Dates count seconds from the start of 2001 UTC, so a negative one lies before it: this is
  // 2000-12-30T20:13:20Z.
  dictionary["before"] = PlistValue{PlistDate{-100'000}};
  // Five bytes are no multiple of three, so the base64 text needs padding.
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
  // HUGE_VAL is positive infinity, which has no decimal digits and needs a spelling of its own.
  dictionary["infinity"] = PlistValue{HUGE_VAL};
  dictionary["nothing"] = PlistValue{PlistValue::Dictionary{}};
  const auto decoded = decodePropertyList(bytesOf(encodeXmlPropertyList(PlistValue{dictionary})));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, PlistValue{dictionary});
  EXPECT_NE(encodeXmlPropertyList(PlistValue{dictionary}).find("<dict/>"), std::string::npos);
}

TEST(PropertyList, TellsTheEncodingsApartByContent) {
  // A table that fails to decode becomes an empty map, so the lookups below yield an empty text
  // and a readable mismatch instead of a crash.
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

// What tests/fixtures/make_property_lists.py stores, as our reader must see it.
PlistValue::Dictionary writtenByPlistlib() {
  PlistValue::Dictionary d;
  d["text"] = PlistValue{"plain"};
  d["unicode"] = PlistValue{"Gr\u00FC\u00DFe \u201Cquoted\u201D \U0001F600"};
  d["empty"] = PlistValue{""};
  d["small"] = PlistValue{std::int64_t{7}};
  d["twoBytes"] = PlistValue{std::int64_t{300}};
  d["fourBytes"] = PlistValue{std::int64_t{70'000}};
  d["eightBytes"] = PlistValue{std::int64_t{5'000'000'000}};
  d["negative"] = PlistValue{std::int64_t{-42}};
  // Its magnitude, 2^63, does not fit a signed 64-bit integer, so reading the digits first and
  // negating afterwards would overflow.
  d["smallest"] = PlistValue{std::numeric_limits<std::int64_t>::min()};
  d["largestSigned"] = PlistValue{std::numeric_limits<std::int64_t>::max()};
  // 2^63 is one more than the largest signed value, the first integer that needs PlistUnsigned.
  d["unsignedLow"] = PlistValue{PlistUnsigned{1ull << 63}};
  d["unsignedHigh"] = PlistValue{PlistUnsigned{~0ull}};
  d["real"] = PlistValue{0.1};
  // A NaN is unequal to itself as a plain double, so the comparisons with this dictionary rely on
  // PlistValue treating NaNs as equal.
  d["notANumber"] = PlistValue{std::numeric_limits<double>::quiet_NaN()};
  d["infinity"] = PlistValue{HUGE_VAL};
  d["negativeInfinity"] = PlistValue{-HUGE_VAL};
  d["negativeZero"] = PlistValue{-0.0};
  d["yes"] = PlistValue{true};
  d["no"] = PlistValue{false};
  d["date"] = PlistValue{PlistDate{721'692'800}};  // 2023-11-14T22:13:20Z
  // 0001-01-01T00:00:00Z; the next entry is 9999-12-31T23:59:59Z, so the two span the years that
  // four digits can write.
  d["firstYear"] = PlistValue{PlistDate{-63'113'904'000}};
  d["lastYear"] = PlistValue{PlistDate{252'423'993'599}};
  d["data"] = PlistValue{PlistData{{0x00, 0x01, 0xFE, 0xFF}}};
  d["array"] = PlistValue{PlistValue::Array{PlistValue{std::int64_t{1}}, PlistValue{"two"},
                                            PlistValue{PlistValue::Array{PlistValue{3.5}}}}};
  d["nested"] = PlistValue{PlistValue::Dictionary{
      {"inner", PlistValue{PlistValue::Dictionary{{"deep", PlistValue{true}}}}}}};
  return d;
}

TEST(PropertyList, ReadsEveryKindAnIndependentWriterWritesAndWritesItBackUnchanged) {
  auto binaryExpected = writtenByPlistlib();
  // Only the binary fixture is expected to hold a UID; the XML ones are compared without it.
  binaryExpected["uid"] = PlistValue{PlistUid{42}};
  const struct {
    std::string_view file;
    PropertyListFormat format;
    PlistValue expected;
  } cases[] = {
      {"every-kind.binary.plist", PropertyListFormat::binary, PlistValue{binaryExpected}},
      {"every-kind.xml.plist", PropertyListFormat::xml, PlistValue{writtenByPlistlib()}},
      {"every-kind.utf16be.xml.plist", PropertyListFormat::xml, PlistValue{writtenByPlistlib()}},
      {"every-kind.utf16le.xml.plist", PropertyListFormat::xml, PlistValue{writtenByPlistlib()}},
  };
  for (const auto& c : cases) {
    const auto bytes = fixture("PropertyLists/" + std::string(c.file));
    EXPECT_EQ(propertyListFormat(bytes), c.format) << c.file;
    const auto decoded = decodePropertyList(bytes);
    ASSERT_TRUE(decoded) << c.file;
    EXPECT_EQ(*decoded, c.expected) << c.file;
    // Four files in two formats make eight combinations: seven round trips and one refusal, the
    // binary file written as XML, where the UID cannot be expressed.
    for (const auto format : {PropertyListFormat::binary, PropertyListFormat::xml}) {
      const auto written = encodePropertyList(*decoded, format);
      if (format == PropertyListFormat::xml && c.format == PropertyListFormat::binary) {
        EXPECT_FALSE(written) << "XML has no UIDs";
        continue;
      }
      ASSERT_TRUE(written) << c.file;
      // Goes through format detection again, so the written bytes must also be recognisable by
      // their content.
      EXPECT_EQ(decodePropertyList(bytesOf(*written)), c.expected) << c.file;
    }
  }
}

TEST(StringTable, RefusesWhatIsNoDictionary) {
  for (const std::string_view relative : {
           "BrokenFinderResources/truncated.lproj/LocalizableMerged.strings",
           "BrokenFinderResources/array.lproj/LocalizableMerged.strings",
           "BrokenFinderResources/unterminated.lproj/LocalizableMerged.strings",
           "BrokenFinderResources/notext.lproj/LocalizableMerged.strings",
       }) {
    EXPECT_FALSE(decodeStringTable(fixture(relative))) << relative;
  }
  // Valid as a text property list, but its top level is a text, not a dictionary. The next two are
  // a binary header with nothing after it and XML that ends after a key.
  EXPECT_FALSE(decodeStringTable(bytesOf("\"just text\"")));
  EXPECT_FALSE(decodeStringTable(bytesOf("bplist00")));
  EXPECT_FALSE(decodeStringTable(bytesOf("<?xml version=\"1.0\"?><plist><dict><key>k</key>")));
}

TEST(StringTable, SkipsValuesThatAreNoTextsAndKeepsTheRest) {
  const auto mixed =
      decodeStringTable(fixture("BrokenFinderResources/mixed.lproj/LocalizableMerged.strings"));
  ASSERT_TRUE(mixed);
  // The key is left out altogether, not stored with an empty text.
  EXPECT_EQ(mixed->count("PW23"), 0u);  // an integer there
  EXPECT_EQ(mixed->at("PW32"), "Kopieren");
  // The array under `k` is dropped without spoiling the entry after it.
  EXPECT_EQ(decodeStringTable(bytesOf("k = (a, b); l = m;")),
            (std::map<std::string, std::string>{{"l", "m"}}));
  // These are the only top-level texts in the every-kind files; numbers, dates, data and
  // containers must all disappear, in binary as in UTF-16 XML.
  const std::map<std::string, std::string> texts{
      {"text", "plain"},
      {"unicode", "Gr\u00FC\u00DFe \u201Cquoted\u201D \U0001F600"},
      {"empty", ""}};
  for (const std::string_view file : {"every-kind.binary.plist", "every-kind.utf16le.xml.plist",
                                      "every-kind.utf16be.xml.plist"}) {
    EXPECT_EQ(decodeStringTable(fixture("PropertyLists/" + std::string(file))), texts) << file;
  }
}

TEST(StringTable, ReadsTextTablesInAnyEncoding) {
  const auto table = decodeStringTable(bytesOf("{ \"k\" = \"v\"; }"));
  ASSERT_TRUE(table);
  EXPECT_EQ(*table, (std::map<std::string, std::string>{{"k", "v"}}));
  EXPECT_EQ(decodeStringTable(bytesOf("")), (std::map<std::string, std::string>{}));
}

}  // namespace
}  // namespace drovane
