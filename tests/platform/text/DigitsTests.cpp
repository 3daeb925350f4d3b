/*
 * Tests two helpers that split a formatted number in opposite ways: one keeps only the decimal
 * digits and turns them into ASCII, the other drops numbers and white space and keeps the rest.
 */
#include <gtest/gtest.h>

#include "platform/text/Digits.h"

namespace drovane {
namespace {

TEST(NormalizedDigits, KeepsDecimalDigitsOfAnyScriptOnly) {
  // The last text is written in two pieces because "\xFF9" would be read as one escape. Its
  // invalid byte is skipped and the 9 after it still counts.
  const struct {
    std::string_view text;
    std::string_view digits;
  } cases[] = {
      {"1,234", "1234"},
      {"1\u202F234", "1234"},
      {"1'234.5", "12345"},
      {"\u0661\u066C\u0662\u0663\u0664", "1234"},  // Arabic-Indic
      {"\u06F7\u06F8", "78"},                      // Persian
      {"\uFF13\uFF10", "30"},                      // full-width
      {"\u0967\u0966", "10"},                      // Devanagari
      {"\U0001D7CE", "0"},                         // mathematical digit, outside the BMP
      {"\u00B2\u2460\u00BD", ""},                  // numerals that are not digits
      {"., '", ""},
      {"x\xFF"
       "9",
       "9"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalizedDigits(c.text), c.digits) << c.text;
}

TEST(WithoutNumbersAndWhiteSpace, LeavesTheUnitOfAFormattedSize) {
  EXPECT_EQ(withoutNumbersAndWhiteSpace("1\u00A0ko"), "ko");
  // The full stop belongs to the unit and stays; only the digit and the space go.
  EXPECT_EQ(withoutNumbersAndWhiteSpace("\u0661 \u063A.\u0628"), "\u063A.\u0628");
  EXPECT_EQ(withoutNumbersAndWhiteSpace("2\u202FMB\t"), "MB");
  EXPECT_EQ(withoutNumbersAndWhiteSpace("12 \u2163"), "");  // a Roman numeral is numeric
}

}  // namespace
}  // namespace drovane
