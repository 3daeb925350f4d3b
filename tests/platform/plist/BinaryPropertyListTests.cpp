#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/plist/BinaryPropertyList.h"

namespace drovane {
namespace {

// Assembles a binary property list from encoded objects (one-byte object
// references and offsets), the first object being the top one.
std::vector<std::uint8_t> binaryList(const std::vector<std::vector<std::uint8_t>>& objects) {
  std::vector<std::uint8_t> bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
  std::vector<std::uint8_t> offsets;
  for (const auto& object : objects) {
    offsets.push_back(static_cast<std::uint8_t>(bytes.size()));
    bytes.insert(bytes.end(), object.begin(), object.end());
  }
  const auto tableOffset = static_cast<std::uint8_t>(bytes.size());
  bytes.insert(bytes.end(), offsets.begin(), offsets.end());
  std::vector<std::uint8_t> trailer(32, 0);
  trailer[6] = 1;  // offset size
  trailer[7] = 1;  // reference size
  trailer[15] = static_cast<std::uint8_t>(objects.size());
  trailer[31] = tableOffset;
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

TEST(BinaryPropertyList, KeepsZeroBytesInsideKeys) {
  const auto decoded = decodeBinaryPropertyList(
      binaryList({{0xD1, 1, 2}, ascii(std::string("a\0b", 3)), ascii("v")}));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->as<PlistValue::Dictionary>()->count(std::string("a\0b", 3)), 1u);
}

TEST(BinaryPropertyList, RefusesDamagedLists) {
  const std::vector<std::vector<std::uint8_t>> damaged = {
      binaryList({{0xA1, 0}}),                            // an array that contains itself
      binaryList({{0xD1, 1, 2}, {0x10, 5}, ascii("v")}),  // a key that is no text
      binaryList({{0xA1, 9}}),                            // a reference past the last object
      binaryList({{0x5F, 0x10, 200}}),                    // a text longer than the data
      binaryList({{0x14, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}}),  // beyond 64 bits
      binaryList({{0x00}}),                                                  // null has no value
      binaryList({{0x80, 1}}),                                               // keyed-archive UID
      {'b', 'p', 'l', 'i', 's', 't', '0', '0'},                              // no trailer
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

}  // namespace
}  // namespace drovane
