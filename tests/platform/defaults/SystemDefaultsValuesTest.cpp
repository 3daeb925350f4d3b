/*
 * Checks which kinds of DefaultsValue systemDefaultsCanHold() accepts and when
 * unsignedIntegerValue() moves from a signed to an unsigned value. The first two tests run tables
 * of values through the same predicate, one table to be held and one to be refused, and both
 * include nested containers.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/defaults/SystemDefaultsValues.h"

namespace drovane {
namespace {

TEST(SystemDefaultsValues, EveryPropertyListKindTheSystemStoresIsHeldAtAnyDepth) {
  const DefaultsValue held[] = {
      DefaultsValue("text"),
      DefaultsValue(std::int64_t{-5}),
      DefaultsValue(DefaultsUnsigned{1ull << 63}),
      DefaultsValue(2.5),
      DefaultsValue(true),
      DefaultsValue(DefaultsDate{86400.0}),
      DefaultsValue(DefaultsData{1, 2, 3}),
      DefaultsValue(DefaultsArray{DefaultsValue(1),
                                  DefaultsValue(DefaultsDictionary{{"k", DefaultsValue("v")}})}),
  };
  for (const auto& value : held) EXPECT_TRUE(systemDefaultsCanHold(value)) << value.storage.index();
}

TEST(SystemDefaultsValues, ReferencesSetsAndWideIntegersAreNotHeldWhereverTheyAre) {
  // The last two entries bury a refused kind inside an array, and inside an array within a
  // dictionary, so looking at the outermost kind alone is not enough. The empty set shows that the
  // kind decides, not the contents.
  const DefaultsValue refused[] = {
      DefaultsValue(DefaultsUid{3}),
      DefaultsValue(DefaultsSet{}),
      DefaultsValue(DefaultsWideInteger{"18446744073709551616"}),
      DefaultsValue(DefaultsArray{DefaultsValue(1), DefaultsValue(DefaultsUid{1})}),
      DefaultsValue(
          DefaultsDictionary{{"deep", DefaultsValue(DefaultsArray{DefaultsValue(DefaultsSet{})})}}),
  };
  for (const auto& value : refused)
    EXPECT_FALSE(systemDefaultsCanHold(value)) << value.storage.index();
}

TEST(SystemDefaultsValues, AnUnsignedIntegerIsPlainWhileItFitsTheSignedRange) {
  const auto signedMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(unsignedIntegerValue(0), DefaultsValue(std::int64_t{0}));
  EXPECT_EQ(unsignedIntegerValue(signedMax),
            DefaultsValue(std::numeric_limits<std::int64_t>::max()));
  // signedMax + 1 is 9223372036854775808, the first value a signed 64-bit integer cannot hold. The
  // sum is done in unsigned arithmetic, so it does not overflow.
  EXPECT_EQ(unsignedIntegerValue(signedMax + 1), DefaultsValue(DefaultsUnsigned{signedMax + 1}));
}

}  // namespace
}  // namespace drovane
