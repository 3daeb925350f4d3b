/*
 * Pins down the masks that stand in for private values in log lines: equal within a process,
 * different for different values, fixed in form and dependent on the salt. The first three tests
 * use the masker from forThisProcess, while the salt test builds its own maskers so that it can
 * choose the salt.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/log/LogMasker.h"

namespace drovane {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

TEST(LogMasker, EqualValuesGiveEqualMasksWithinAProcess) {
  const auto masker = LogMasker::forThisProcess();
  EXPECT_EQ(masker->mask("file:///Volumes/Backup/"), masker->mask("file:///Volumes/Backup/"));
  EXPECT_EQ(LogMasker::forThisProcess()->mask("x"), masker->mask("x"));
}

TEST(LogMasker, DifferentValuesGiveDifferentMasks) {
  const auto masker = LogMasker::forThisProcess();
  std::set<std::string> masks;
  for (const char* value : {"", "a", "b", "ab", "ba", "file:///a/", "file:///a", "-"}) {
    masks.insert(masker->mask(value));
  }
  EXPECT_EQ(masks.size(), 8u);
}

TEST(LogMasker, MaskHasTheHashFormAndHidesTheValue) {
  const std::string mask = LogMasker::forThisProcess()->mask("Undo Copy of “Holiday”");
  // Twenty-two Base64 characters and two padding signs encode 16 bytes, so a mask's length says
  // nothing about the length of the value.
  EXPECT_THAT(mask, MatchesRegex("<mask\\.hash: '[A-Za-z0-9+/]{22}=='>"));
  EXPECT_THAT(mask, Not(HasSubstr("Holiday")));
}

TEST(LogMasker, TheSaltDecidesTheMask) {
  const LogMasker first(LogMasker::Salt{1});
  const LogMasker same(LogMasker::Salt{1});
  const LogMasker second(LogMasker::Salt{2});
  EXPECT_EQ(first.mask("value"), same.mask("value"));
  EXPECT_NE(first.mask("value"), second.mask("value"));
}

TEST(LogMasker, RandomSaltsDiffer) { EXPECT_NE(LogMasker::randomSalt(), LogMasker::randomSalt()); }

}  // namespace
}  // namespace drovane
