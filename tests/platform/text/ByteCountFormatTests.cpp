/*
 * Formats byte counts for several locales and checks the unit, the digits and the refusal of
 * unknown locales. Most checks strip numbers and spaces first, so they hold whatever digits or
 * kind of space the locale uses.
 */
#include <gtest/gtest.h>

#include "platform/text/ByteCountFormat.h"
#include "platform/text/Digits.h"

namespace drovane {
namespace {

std::string unitOf(std::int64_t count, std::string_view locale) {
  const auto formatted = formatByteCount(count, locale);
  return formatted ? withoutNumbersAndWhiteSpace(*formatted) : "<none>";
}

TEST(ByteCountFormat, SpellsBytesAndAbbreviatesLargerUnits) {
  EXPECT_EQ(unitOf(1, "en"), "byte");
  EXPECT_EQ(unitOf(2, "en"), "bytes");
  EXPECT_EQ(unitOf(1'000'000, "en"), "MB");
  EXPECT_EQ(unitOf(1'000'000'000'000, "en"), "TB");
  EXPECT_EQ(formatByteCount(1'500'000'000, "en"), "1.5 GB");
}

TEST(ByteCountFormat, WritesFrenchUnitsInOctets) {
  EXPECT_EQ(unitOf(1'000, "fr"), "ko");
  EXPECT_EQ(unitOf(1'000'000, "fr"), "Mo");
  EXPECT_EQ(unitOf(1'000'000'000, "fr"), "Go");
  EXPECT_EQ(unitOf(1'000'000'000'000, "fr"), "To");
}

TEST(ByteCountFormat, UsesTheLocalesOwnDigits) {
  const auto arabic = formatByteCount(1'000'000'000, "ar");
  ASSERT_TRUE(arabic);
  // The two checks belong together: the digits mean 1, yet no ASCII 1 appears, so another script's
  // digit was written.
  EXPECT_EQ(normalizedDigits(*arabic), "1");
  EXPECT_EQ(arabic->find('1'), std::string::npos);
}

TEST(ByteCountFormat, UnderstandsFolderStyleIdentifiers) {
  EXPECT_EQ(unitOf(1'000, "English"), "kB");
  EXPECT_EQ(unitOf(1'000, "French"), "ko");
  EXPECT_EQ(unitOf(1'000, "pt_BR"), "kB");
  // Asks only that the identifier is understood, not which unit it gives.
  EXPECT_NE(unitOf(1, "zh-Hans"), "<none>");
}

TEST(ByteCountFormat, HasNothingForLocalesWithoutData) {
  for (const auto identifier : {"Base", "xx", "", "bad1", "not a locale", "-", "_"}) {
    EXPECT_FALSE(formatByteCount(1'000, identifier)) << identifier;
  }
}

}  // namespace
}  // namespace drovane
