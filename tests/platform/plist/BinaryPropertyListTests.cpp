#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <string>
#include <vector>

#include "platform/plist/BinaryPropertyList.h"

namespace drovane {
namespace {

// Assembles a binary property list from encoded objects (one-byte object
// references; offsets of one byte, or two when the objects need them), the
// first object being the top one.
std::vector<std::uint8_t> binaryList(const std::vector<std::vector<std::uint8_t>>& objects) {
  std::vector<std::uint8_t> bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
  std::vector<std::size_t> offsets;
  for (const auto& object : objects) {
    offsets.push_back(bytes.size());
    bytes.insert(bytes.end(), object.begin(), object.end());
  }
  const std::size_t tableOffset = bytes.size();
  const std::uint8_t offsetSize = tableOffset > 0xFF ? 2 : 1;
  for (const auto offset : offsets) {
    if (offsetSize == 2) bytes.push_back(static_cast<std::uint8_t>(offset >> 8));
    bytes.push_back(static_cast<std::uint8_t>(offset));
  }
  std::vector<std::uint8_t> trailer(32, 0);
  trailer[6] = offsetSize;
  trailer[7] = 1;  // reference size
  trailer[15] = static_cast<std::uint8_t>(objects.size());
  trailer[30] = static_cast<std::uint8_t>(tableOffset >> 8);
  trailer[31] = static_cast<std::uint8_t>(tableOffset);
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  return bytes;
}

std::vector<std::uint8_t> ascii(std::string_view text) {
  std::vector<std::uint8_t> object{static_cast<std::uint8_t>(0x50 | text.size())};
  object.insert(object.end(), text.begin(), text.end());
  return object;
}

TEST(BinaryPropertyList, ReadsEveryKindOfValue) {
  const auto bytes = binaryList({
      {0xD6, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},  // dictionary of six entries
      ascii("i"),
      ascii("s"),
      ascii("u"),
      ascii("t"),
      ascii("a"),
      ascii("r"),
      {0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE},  // eight bytes: signed, -2
      {0x62, 0x20, 0x1C, 0xD8, 0x3D},                          // UTF-16 "“" + a lone surrogate
      {0x61, 0x00, 0xE9},                                      // UTF-16 "é"
      {0x09},                                                  // true
      {0xA2, 7, 10},                                           // array [-2, true]
      {0x23, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0},                    // 1.5
  });
  const auto decoded = decodeBinaryPropertyList(bytes);
  ASSERT_TRUE(decoded);
  PlistValue::Dictionary expected;
  expected["i"] = PlistValue{std::int64_t{-2}};
  expected["s"] = PlistValue{"\u201C\uFFFD"};
  expected["u"] = PlistValue{"\u00E9"};
  expected["t"] = PlistValue{true};
  expected["a"] = PlistValue{PlistValue::Array{PlistValue{std::int64_t{-2}}, PlistValue{true}}};
  expected["r"] = PlistValue{1.5};
  EXPECT_EQ(*decoded, PlistValue{expected});
}

TEST(BinaryPropertyList, ReadsTheKindsOtherWritersUse) {
  const std::vector<std::uint8_t> zeros(7, 0);
  const auto decoded = decodeBinaryPropertyList(binaryList({
      {0xAA, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
      {0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // 2^64 - 1
      {0x14, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // -1, sign-extended
       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
      {0x14, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},  // 2^64
      {0x14, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,   // -2^63 - 1
       0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
      {0x10, 0xFF},                             // one byte: unsigned
      {0x22, 0x3F, 0xC0, 0x00, 0x00},           // a four-byte real, 1.5
      {0x80, 0x2A},                             // UID 42
      {0x83, 0x00, 0x01, 0x00, 0x00},           // UID 65536 in four bytes
      {0xC2, 5, 5},                             // a set, order and repetition kept
      {0x33, 0x7F, 0xF8, 0, 0, 0, 0, 0, 0x01},  // a date that is not a number
  }));
  ASSERT_TRUE(decoded);
  const PlistValue expected{PlistValue::Array{
      PlistValue{PlistUnsigned{~0ull}},
      PlistValue{std::int64_t{-1}},
      PlistValue{PlistWideInteger{"18446744073709551616"}},
      PlistValue{PlistWideInteger{"-9223372036854775809"}},
      PlistValue{std::int64_t{255}},
      PlistValue{1.5},
      PlistValue{PlistUid{42}},
      PlistValue{PlistUid{65536}},
      PlistValue{PlistSet{{PlistValue{std::int64_t{255}}, PlistValue{std::int64_t{255}}}}},
      PlistValue{PlistDate{std::bit_cast<double>(0x7FF8000000000001ull)}},
  }};
  EXPECT_EQ(*decoded, expected);
  EXPECT_NE(*decoded, PlistValue{PlistValue::Array{}});
}

TEST(BinaryPropertyList, WritesWhatItReadsBackEqual) {
  PlistValue::Dictionary dictionary;
  dictionary["text"] = PlistValue{"ascii"};
  dictionary["wide text"] = PlistValue{"\u201C\U0001F600\u201D"};
  for (const std::int64_t integer :
       {std::int64_t{0}, std::int64_t{255}, std::int64_t{256}, std::int64_t{70'000},
        std::int64_t{5'000'000'000}, std::int64_t{-1}, INT64_MIN}) {
    dictionary["integer " + std::to_string(integer)] = PlistValue{integer};
  }
  dictionary["unsigned"] = PlistValue{PlistUnsigned{1ull << 63}};
  dictionary["wide"] = PlistValue{PlistWideInteger{"-170141183460469231731687303715884105728"}};
  dictionary["nan"] = PlistValue{std::bit_cast<double>(0xFFF8000000000123ull)};
  dictionary["date"] = PlistValue{PlistDate{-0.25}};
  dictionary["data"] = PlistValue{PlistData{std::vector<std::uint8_t>(40, 7)}};
  dictionary["uid"] = PlistValue{PlistUid{1ull << 40}};
  dictionary["set"] = PlistValue{PlistSet{{PlistValue{false}, PlistValue{std::string(20, 'x')}}}};
  dictionary["list"] = PlistValue{PlistValue::Array(300, PlistValue{true})};  // two-byte references
  const PlistValue value{dictionary};
  const auto written = encodeBinaryPropertyList(value);
  ASSERT_TRUE(written);
  const std::vector<std::uint8_t> bytes(written->begin(), written->end());
  EXPECT_EQ(decodeBinaryPropertyList(bytes), value);

  // What the format cannot carry is refused rather than changed.
  EXPECT_FALSE(encodeBinaryPropertyList(
      PlistValue{PlistWideInteger{"170141183460469231731687303715884105728"}}));  // 2^127
  EXPECT_FALSE(encodeBinaryPropertyList(PlistValue{std::string("\xC3")}));        // cut short
}

TEST(BinaryPropertyList, KeepsZeroBytesInsideKeys) {
  const auto decoded = decodeBinaryPropertyList(
      binaryList({{0xD1, 1, 2}, ascii(std::string("a\0b", 3)), ascii("v")}));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->as<PlistValue::Dictionary>()->count(std::string("a\0b", 3)), 1u);
}

TEST(BinaryPropertyList, RefusesDamagedLists) {
  const std::vector<std::vector<std::uint8_t>> damaged = {
      binaryList({{0xA1, 0}}),                             // an array that contains itself
      binaryList({{0xD1, 1, 2}, {0x10, 5}, ascii("v")}),   // a key that is no text
      binaryList({{0xA1, 9}}),                             // a reference past the last object
      binaryList({{0x5F, 0x10, 200}}),                     // a text longer than the data
      binaryList({{0x00}}),                                // null has no value
      binaryList({{0xB0}}),                                // an ordered set: no such kind
      binaryList({{0x21, 0, 0}}),                          // a two-byte real
      binaryList({{0x89, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}}),  // a UID beyond 64 bits
      binaryList({{0x32, 0, 0, 0, 0}}),                    // a four-byte date
      {'b', 'p', 'l', 'i', 's', 't', '0', '0'},            // no trailer
  };
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    EXPECT_FALSE(decodeBinaryPropertyList(damaged[i])) << "case " << i;
  }
  auto truncated = binaryList({{0xD1, 1, 2}, ascii("k"), ascii("v")});
  truncated.resize(truncated.size() - 1);
  EXPECT_FALSE(decodeBinaryPropertyList(truncated));
}

TEST(BinaryPropertyList, StopsSharedObjectsFromMultiplyingWithoutLimit) {
  // Each array holds the next one twice: 2^40 values if expanded in full.
  std::vector<std::vector<std::uint8_t>> objects;
  for (std::uint8_t i = 0; i < 40; ++i) {
    objects.push_back({0xA2, static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(i + 1)});
  }
  objects.push_back({0x09});
  EXPECT_FALSE(decodeBinaryPropertyList(binaryList(objects)));
}

TEST(BinaryPropertyList, BoundsTheBytesOfSharedTextsAsTheyExpand) {
  // Levels of arrays, each holding the next twice, over one 6,000-byte text.
  const auto sharedText = [](std::uint8_t levels) {
    std::vector<std::vector<std::uint8_t>> objects;
    for (std::uint8_t i = 0; i < levels; ++i) {
      objects.push_back({0xA2, static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(i + 1)});
    }
    std::vector<std::uint8_t> text{0x5F, 0x11, 0x17, 0x70};  // 6,000 ASCII characters
    text.resize(text.size() + 6000, 'x');
    objects.push_back(text);
    return binaryList(objects);
  };
  // A 6 KB file that repeats the text 65,536 times: 393 MB expanded.
  EXPECT_FALSE(decodeBinaryPropertyList(sharedText(16)));
  EXPECT_TRUE(decodeBinaryPropertyList(sharedText(2)));
}

}  // namespace
}  // namespace drovane
