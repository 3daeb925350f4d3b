/*
 * Checks the XML property list reader and writer from both sides. Most tests wrap a body in a
 * whole document, decode it, and compare the optional result with an expected value or expect it
 * to be empty. The refusals cover bad markup, numbers, dates and nesting past kPlistMaximumDepth.
 * The last test turns to writing: values that xmlHoldsExactly accepts must come back equal from an
 * encode and a decode, while a set and a UID come back in a substitute form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/plist/PlistLimits.h"
#include "platform/plist/XmlPropertyList.h"

namespace drovane {
namespace {

// Supplies the declaration, DOCTYPE and plist element, so a case states only what stands between
// the plist tags. An empty body thus tests a plist element without a value, not an empty input.
std::string document(std::string_view body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">" +
         std::string(body) + "</plist>\n";
}

// The result is empty when the document is refused. EXPECT_FALSE on it asks only whether a value
// is present, so a decoded false or zero would still count as accepted.
std::optional<PlistValue> decode(std::string_view body) {
  return decodeXmlPropertyList(document(body));
}

PlistValue text(std::string_view value) { return PlistValue{std::string(value)}; }

// A literal CR LF pair or a lone CR becomes one LF, but a CR written as a character reference is
// kept. CDATA is taken as it stands, so the ampersand sequence inside it is not replaced. The last
// check hides a closing bracket pair in a quoted entity value, where a reader that ends the subset
// at the first such pair would lose its place.
TEST(XmlPropertyList, ReadsTextTheWayXmlDefinesIt) {
  const struct {
    std::string_view body;
    std::string_view expected;
  } cases[] = {
      {"<string>a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos;</string>", "a <b> & \"c\" 'd'"},
      {"<string>&#233;&#x1F600;&#13;</string>", "\u00E9\U0001F600\r"},
      {"<string><![CDATA[<not> &amp; markup]]></string>", "<not> &amp; markup"},
      {"<string>one<!-- a comment -->two</string>", "onetwo"},
      {"<string>line\r\nnext\rlast</string>", "line\nnext\nlast"},
      {"<string/>", ""},
      {"<string></string>", ""},
  };
  // Compares the optional itself with the value, so a refused document shows up as unequal and
  // nothing empty is dereferenced.
  for (const auto& c : cases) EXPECT_EQ(decode(c.body), text(c.expected)) << c.body;
  // A lone value element without <plist>, and a DOCTYPE with an internal subset.
  EXPECT_EQ(decodeXmlPropertyList("<!DOCTYPE x [ <!ENTITY e \"]>\"> ]><string>v</string>"),
            text("v"));
}

// Integers become signed 64-bit if they fit, then PlistUnsigned, then decimal text without leading
// zeros: 9223372036854775808 is 2^63, one too many for signed. Dates count seconds from the start
// of 2001 in UTC, so 1901-12-13T20:45:51Z, which is -2,147,483,649 in Unix time, becomes that less
// 978,307,200, or -3,125,790,849.
TEST(XmlPropertyList, ReadsEveryNumberFormAndTheFullRangeOfDates) {
  const struct {
    std::string_view body;
    PlistValue expected;
  } cases[] = {
      {"<integer> +5 </integer>", PlistValue{std::int64_t{5}}},
      {"<integer>-0</integer>", PlistValue{std::int64_t{0}}},
      {"<integer>0x7f</integer>", PlistValue{std::int64_t{127}}},
      {"<integer>-9223372036854775808</integer>",
       PlistValue{std::numeric_limits<std::int64_t>::min()}},
      {"<integer>9223372036854775808</integer>", PlistValue{PlistUnsigned{1ull << 63}}},
      {"<integer>0xFFFFFFFFFFFFFFFF</integer>", PlistValue{PlistUnsigned{~0ull}}},
      {"<integer>-9223372036854775809</integer>",
       PlistValue{PlistWideInteger{"-9223372036854775809"}}},
      {"<integer>00018446744073709551616</integer>",
       PlistValue{PlistWideInteger{"18446744073709551616"}}},
      {"<real>-INF</real>", PlistValue{-HUGE_VAL}},
      {"<real>+infinity</real>", PlistValue{HUGE_VAL}},
      {"<real>1e400</real>", PlistValue{HUGE_VAL}},
      {"<real>NaN</real>", PlistValue{std::numeric_limits<double>::quiet_NaN()}},
      {"<real>-0.0</real>", PlistValue{-0.0}},
      {"<real>.5</real>", PlistValue{0.5}},
      {"<date>2001-01-01T00:00:00Z</date>", PlistValue{PlistDate{0}}},
      {"<date>1901-12-13T20:45:51Z</date>", PlistValue{PlistDate{-3'125'790'849}}},
      {"<date>0001-01-01T00:00:00Z</date>", PlistValue{PlistDate{-63'113'904'000}}},
      {"<date>9999-12-31T23:59:59Z</date>", PlistValue{PlistDate{252'423'993'599}}},
      {"<date>2400-02-29T00:00:00Z</date>", PlistValue{PlistDate{12'596'256'000}}},
      {"<data> AAH+\n /w== </data>", PlistValue{PlistData{{0x00, 0x01, 0xFE, 0xFF}}}},
      {"<true/>", PlistValue{true}},
      {"<false></false>", PlistValue{false}},
  };
  // One case is NaN, so this passes only if PlistValue treats two NaNs as equal, unlike the
  // built-in comparison of doubles.
  for (const auto& c : cases) EXPECT_EQ(decode(c.body), c.expected) << c.body;
}

// The hexadecimal integer here is 2^64, the same number that the previous test accepts in decimal
// as a PlistWideInteger; only decimal input may go past 64 bits.
TEST(XmlPropertyList, RefusesMalformedDocuments) {
  for (const std::string_view body : {
           "<string>&nbsp;</string>",    // an entity the format does not define
           "<string>&#xD800;</string>",  // a surrogate
           "<string>a<b/>c</string>",    // an element inside text
           "<key>k</key>",               // a key outside a dictionary
           "<dict><key>k</key></dict>",  // a key without a value
           "<dict><string>v</string></dict>",
           "<array><string>v</array>",  // mismatched end tag
           "<array>loose text</array>",
           "<integer>12a</integer>",
           "<integer>0x10000000000000000</integer>",  // hexadecimal beyond 64 bits
           "<integer></integer>",
           "<real>one</real>",
           "<date>2023-13-01T00:00:00Z</date>",
           "<date>2023-02-29T00:00:00Z</date>",  // not a leap year
           "<date>2023-01-01 00:00:00</date>",
           "<data>A*==</data>",
           "<string>v</string><string>w</string>",  // two values
           "<unknown/>",
           "",
       }) {
    EXPECT_FALSE(decode(body)) << body;
  }
  // These two call the decoder directly because the fault lies outside the plist element, where
  // document() leaves no room for it.
  EXPECT_FALSE(decodeXmlPropertyList("<plist><string>v</string></plist> trailing"));
  EXPECT_FALSE(decodeXmlPropertyList("<!-- unterminated <plist/>"));
}

// The last input would be refused for its missing end tags anyway; what it adds is that the reader
// must return at all instead of using up the stack.
TEST(XmlPropertyList, RefusesNestingBeyondItsBoundWithoutCrashing) {
  // A depth of 3 gives three opening tags and then three closing ones, so with the outermost array
  // at depth 0 the innermost sits at depth 2.
  const auto nested = [](int depth) {
    std::string body;
    for (int i = 0; i < depth; ++i) body += "<array>";
    for (int i = 0; i < depth; ++i) body += "</array>";
    return body;
  };
  EXPECT_TRUE(decode(nested(kPlistMaximumDepth + 1)));  // depths 0 to the bound
  EXPECT_FALSE(decode(nested(kPlistMaximumDepth + 2)));
  // Far deeper than any stack could take, and never closed.
  std::string hostile;
  for (int i = 0; i < 200'000; ++i) hostile += "<dict><key>k</key>";
  EXPECT_FALSE(decode(hostile));
}

TEST(XmlPropertyList, WritesWhatItCannotHoldExactlyInTheNearestForm) {
  EXPECT_FALSE(xmlHoldsExactly(PlistValue{PlistSet{}}));
  EXPECT_FALSE(xmlHoldsExactly(PlistValue{PlistUid{1}}));
  EXPECT_FALSE(xmlHoldsExactly(PlistValue{PlistDate{0.5}}));
  EXPECT_FALSE(xmlHoldsExactly(PlistValue{PlistDate{std::nan("")}}));
  EXPECT_FALSE(xmlHoldsExactly(PlistValue{PlistDate{2e15}}));  // some 63 million years on
  // A NaN with its sign flipped does not count as exact, although the plain quiet NaN in the array
  // below does.
  EXPECT_FALSE(xmlHoldsExactly(PlistValue{-std::numeric_limits<double>::quiet_NaN()}));
  EXPECT_FALSE(xmlHoldsExactly(text("cut short \xC3")));
  // The bad byte is in the key, so keys must be checked as well as values.
  EXPECT_FALSE(xmlHoldsExactly(PlistValue{PlistValue::Dictionary{{"\xFF", PlistValue{true}}}}));
  // Values at the edge of what survives, among them the last second of year 9999 and the second
  // before year 1. The explicit length of 11 keeps the string from ending at its first zero byte;
  // it also takes in the literal's own terminator.
  const PlistValue exact{PlistValue::Array{
      text("tab\tline\nreturn\r]]>"), PlistValue{std::numeric_limits<double>::quiet_NaN()},
      PlistValue{PlistWideInteger{"123456789012345678901234567890123456789012"}},
      PlistValue{PlistDate{252'423'993'599}}, PlistValue{PlistDate{-63'113'904'001}},
      text(std::string("bell\a nul\0", 11))}};
  EXPECT_TRUE(xmlHoldsExactly(exact));
  EXPECT_EQ(decodeXmlPropertyList(encodeXmlPropertyList(exact)), exact);

  // Neither value keeps its type: the set returns as an array, and the UID as a dictionary whose
  // one key is CF$UID.
  const std::string written = encodeXmlPropertyList(PlistValue{
      PlistValue::Array{PlistValue{PlistSet{{PlistValue{true}}}}, PlistValue{PlistUid{7}}}});
  EXPECT_EQ(decodeXmlPropertyList(written),
            (PlistValue{PlistValue::Array{
                PlistValue{PlistValue::Array{PlistValue{true}}},
                PlistValue{PlistValue::Dictionary{{"CF$UID", PlistValue{std::int64_t{7}}}}}}}));
}

}  // namespace
}  // namespace drovane
