/*
 * Checks how Uuid turns 16 bytes into a version 4 identifier and its text. Fixed bytes give exact
 * expected texts, while the generated ones are checked by pattern and for repeats.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/foundation/Uuid.h"

namespace drovane {
namespace {

TEST(Uuid, TextIsTheStandardUpperCaseForm) {
  // Byte 6 goes from CD to 4D and byte 8 from FE to BE; the other bytes appear unchanged.
  const Uuid uuid = Uuid::fromRandomBytes({0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0xfe,
                                           0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10});
  EXPECT_EQ(uuid.text(), "01234567-89AB-4DEF-BEDC-BA9876543210");
}

TEST(Uuid, VersionAndVariantBitsOverrideTheRandomBytes) {
  struct Case {
    std::uint8_t fill;
    const char* text;
  };
  for (const Case& c : {Case{0x00, "00000000-0000-4000-8000-000000000000"},
                        Case{0xff, "FFFFFFFF-FFFF-4FFF-BFFF-FFFFFFFFFFFF"}}) {
    Uuid::Bytes bytes;
    bytes.fill(c.fill);
    const Uuid uuid = Uuid::fromRandomBytes(bytes);
    EXPECT_EQ(uuid.text(), c.text);
    EXPECT_EQ(uuid.bytes()[6] >> 4, 4);
    // The top two bits of byte 8 are 10, so a fill of 0x00 gives 0x80 and 0xff gives 0xBF.
    EXPECT_EQ(uuid.bytes()[8] >> 6, 2);
  }
}

TEST(Uuid, RandomUuidsAreVersionFourAndDistinct) {
  std::set<std::string> texts;
  for (int i = 0; i < 200; ++i) {
    const std::string text = Uuid::random().text();
    // The fourth group can start only with 8, 9, A or B, because two bits of that digit are fixed
    // and two are free.
    EXPECT_THAT(text, ::testing::MatchesRegex(
                          "[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"));
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), 200u);
}

}  // namespace
}  // namespace drovane
