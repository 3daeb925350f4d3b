// The user-defaults contract over the system's NSUserDefaults, in a suite
// of its own that each case starts empty, and what only the system does:
// a value another process writes is seen while running.
#import <Foundation/Foundation.h>

#include <cstdlib>

#include "platform/defaults/SystemUserDefaults.h"
#include "platform/defaults/UserDefaultsContract.h"

namespace drovane {
namespace {

constexpr const char* kSuite = "com.drovane.Drovane.contract-tests";

std::unique_ptr<UserDefaults> emptySystemDefaults() {
  [NSUserDefaults.standardUserDefaults removePersistentDomainForName:@(kSuite)];
  return makeSystemUserDefaults(kSuite);
}

const UserDefaultsImplementation kSystem[] = {
    {"System", [](const testing::TemporaryFolder&) { return emptySystemDefaults(); }},
};

INSTANTIATE_TEST_SUITE_P(MacOS, UserDefaultsContract, ::testing::ValuesIn(kSystem),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SystemUserDefaults, EveryPropertyListKindSurvivesTheRoundTripExactly) {
  auto defaults = emptySystemDefaults();
  const DefaultsDictionary values{
      {"text", DefaultsValue("Größe ✓")},
      {"integer", DefaultsValue(std::int64_t{-9007199254740993})},
      {"unsigned", DefaultsValue(DefaultsUnsigned{18446744073709551615ull})},
      {"real", DefaultsValue(0.1)},
      {"flag", DefaultsValue(true)},
      {"date", DefaultsValue(DefaultsDate{789456123.25})},
      {"data", DefaultsValue(DefaultsData{0, 255, 7})},
      {"list", DefaultsValue(DefaultsArray{DefaultsValue(1), DefaultsValue("two")})},
      {"nested", DefaultsValue(DefaultsDictionary{{"k", DefaultsValue(false)}})},
  };
  for (const auto& [key, value] : values) defaults->set(key, value);
  EXPECT_EQ(defaults->storedValues(), values);
  for (const auto& [key, value] : values) EXPECT_EQ(defaults->object(key), value) << key;
}

TEST(SystemUserDefaults, AValueWrittenByAnotherProcessIsSeenAtTheNextReload) {
  auto defaults = emptySystemDefaults();
  int notified = 0;
  defaults->addObserver([&] { ++notified; });
  EXPECT_FALSE(defaults->reloadIfChanged());
  const std::string command =
      std::string("/usr/bin/defaults write ") + kSuite + " hideWhenIdle -bool YES";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The preferences daemon hands the value over shortly; wait generously.
  NSDate* deadline = [NSDate dateWithTimeIntervalSinceNow:20];
  while (!defaults->reloadIfChanged() && [deadline timeIntervalSinceNow] > 0) {
    [NSRunLoop.mainRunLoop runMode:NSDefaultRunLoopMode
                        beforeDate:[NSDate dateWithTimeIntervalSinceNow:0.05]];
  }
  EXPECT_EQ(defaults->boolValue("hideWhenIdle"), true);
  EXPECT_EQ(notified, 1);
}

}  // namespace
}  // namespace drovane
