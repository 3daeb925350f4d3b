/*
 * Tests the decoder for the older text form of property lists, which .strings files use. Sources
 * are written as literals, turned into UTF-8 or UTF-16 bytes by the helpers, decoded, and compared
 * with dictionaries built by hand. The accepted forms come first: comments, bare words, escapes,
 * byte orders and nesting. Malformed input and excessive depth follow, where the decoder must
 * return nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/plist/TextPropertyList.h"

namespace drovane {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Starts with the byte-order mark, then splits each unit by hand, so the result does not depend on
// the host's byte order. U+300C becomes 30 0C in big-endian order and 0C 30 in little-endian.
std::vector<std::uint8_t> utf16(std::u16string_view text, bool bigEndian) {
  std::vector<std::uint8_t> bytes =
      bigEndian ? std::vector<std::uint8_t>{0xFE, 0xFF} : std::vector<std::uint8_t>{0xFF, 0xFE};
  for (const char16_t unit : text) {
    const auto high = static_cast<std::uint8_t>(unit >> 8);
    const auto low = static_cast<std::uint8_t>(unit & 0xFF);
    bytes.push_back(bigEndian ? high : low);
    bytes.push_back(bigEndian ? low : high);
  }
  return bytes;
}

PlistValue::Dictionary texts(std::initializer_list<std::pair<const char*, const char*>> entries) {
  PlistValue::Dictionary dictionary;
  // The explicit std::string makes each value a text. Assigning through `[]` means a repeated key
  // would keep its last value, as the decoder is expected to do.
  for (const auto& [key, value] : entries) dictionary[key] = PlistValue{std::string(value)};
  return dictionary;
}

std::optional<PlistValue> decode(std::string_view text) {
  return decodeTextPropertyList(bytesOf(text));
}

TEST(TextPropertyList, ReadsTheStringsFileForms) {
  // A key without a value stands for itself, as "Eject" shows, and the last of two equal keys
  // wins. The quoted pair inside the line comment must not become an entry.
  const auto decoded = decode(
      "/* Finder */\n"
      "\"PW32\" = \"Copy\";\n"
      "// a line comment \"ignored\" = \"x\";\n"
      "PW23 = Done;\n"
      "\"Eject\";\n"
      "'single' = 'quoted';\n"
      "\"dup\" = \"first\"; \"dup\" = \"last\";\n");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, PlistValue{texts({{"PW32", "Copy"},
                                        {"PW23", "Done"},
                                        {"Eject", "Eject"},
                                        {"single", "quoted"},
                                        {"dup", "last"}})});
}

TEST(TextPropertyList, UnderstandsEscapes) {
  // Raw literals hand the backslashes to the decoder untouched. `\U` takes up to four hex digits,
  // so the q after 201C is plain text, and `\101` is octal for 65, the letter A. Two surrogate
  // escapes in a row join into U+1F600, while a lone one becomes U+FFFD and the x after it
  // survives.
  const auto decoded = decode(R"("k" = "a\"b\\c\nd\te\U201Cq\U201D\u00e9\101\r\'";)"
                              R"("pair" = "\UD83D\UDE00"; "lone" = "\UD800x";)");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, PlistValue{texts({{"k", "a\"b\\c\nd\te\u201Cq\u201D\u00E9A\r'"},
                                        {"pair", "\U0001F600"},
                                        {"lone", "\uFFFDx"}})});
}

TEST(TextPropertyList, ReadsUtf8AndBothUtf16ByteOrders) {
  const auto expected = PlistValue{texts({{"CP4_V1", "\u300C^1\u300D\u3092"}})};
  EXPECT_EQ(decode("\xEF\xBB\xBF\"CP4_V1\" = \"\u300C^1\u300D\u3092\";"), expected);
  const std::u16string source = u"\"CP4_V1\" = \"\u300C^1\u300D\u3092\";";
  EXPECT_EQ(decodeTextPropertyList(utf16(source, true)), expected);
  EXPECT_EQ(decodeTextPropertyList(utf16(source, false)), expected);
  // Without a byte-order mark a leading ASCII character gives the order away.
  auto unmarked = utf16(source, false);
  // Removes the two bytes of the mark. What is left starts with 22 00, a quote followed by zero,
  // which can only be little-endian ASCII.
  unmarked.erase(unmarked.begin(), unmarked.begin() + 2);
  EXPECT_EQ(decodeTextPropertyList(unmarked), expected);
}

TEST(TextPropertyList, ReadsNestedValuesInBraces) {
  const auto decoded =
      decode("{ \"k\" = \"v\"; list = (a, \"b c\", ); data = <0fbd 7701>; inner = { x = y; }; }");
  ASSERT_TRUE(decoded);
  PlistValue::Dictionary expected = texts({{"k", "v"}});
  // The comma before the closing parenthesis adds no empty element.
  expected["list"] = PlistValue{PlistValue::Array{PlistValue{"a"}, PlistValue{"b c"}}};
  // The space inside the angle brackets only groups the digits: eight of them make four bytes.
  expected["data"] = PlistValue{PlistData{{0x0F, 0xBD, 0x77, 0x01}}};
  expected["inner"] = PlistValue{texts({{"x", "y"}})};
  EXPECT_EQ(*decoded, PlistValue{expected});
  EXPECT_EQ(decode(""), PlistValue{PlistValue::Dictionary{}});
  EXPECT_EQ(decode("/* nothing */ "), PlistValue{PlistValue::Dictionary{}});
  // Without a semicolon a single text is the whole value; with one, like "Eject" above, it is a
  // dictionary entry.
  EXPECT_EQ(decode("\"alone\""), PlistValue{"alone"});
}

TEST(TextPropertyList, RefusesMalformedText) {
  for (const std::string_view text : {
           "\"k\" = \"v\"",              // missing ";"
           "\"k\" \"v\";",               // missing "="
           "\"k\" = \"unterminated;",    // unterminated text
           "/* unterminated comment",    //
           "\"k\" = \"v\"; }",           // stray closing brace
           "{ \"k\" = \"v\"; ",          // unclosed brace
           "{ \"k\" = \"v\"; } extra",   // trailing garbage
           "\"k\" = ;",                  // missing value
           "= \"v\";",                   // missing key
           "\"k\" = <0fb>;",             // odd number of hex digits
           "\"k\" = <zz>;",              // not hex
           "\"k\" = (a b);",             // missing comma
           "\"k\" = \"\\U\";",           // \U without digits
           "\"k\" = \"v\xC3\";",         // invalid UTF-8
           "\"k\" = \"\xED\xA0\x80\";",  // an encoded surrogate
       }) {
    EXPECT_FALSE(decode(text)) << text;
  }
  // The unit D800 in little-endian order: an unpaired surrogate in the raw bytes is refused,
  // although the same one written as an escape is replaced. The next input ends halfway through a
  // unit.
  EXPECT_FALSE(decodeTextPropertyList(std::vector<std::uint8_t>{0xFF, 0xFE, 0x00, 0xD8}));
  EXPECT_FALSE(decodeTextPropertyList(std::vector<std::uint8_t>{0xFE, 0xFF, 0x00}));
}

TEST(TextPropertyList, RefusesNestingBeyondItsLimitWithoutCrashing) {
  // A parser that recursed once per parenthesis without a limit could exhaust the stack here.
  EXPECT_FALSE(decode("k = " + std::string(100'000, '(')));
  // One hundred balanced levels must still be read, so the limit cannot be set below that.
  std::string deep = "k = " + std::string(100, '(') + std::string(100, ')') + ";";
  EXPECT_TRUE(decode(deep));
}

}  // namespace
}  // namespace drovane
