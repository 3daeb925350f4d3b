/*
 * Checks the functions that turn stored defaults into typed preferences, above all when a value is
 * missing, misspelled or of the wrong kind. The tables pair stored values with the expected
 * result, and each check builds its own InMemoryUserDefaults, so no row affects another. Where
 * nothing is registered first, the fallback has to come from the reader itself. The last test ties
 * the enum cases to their stored strings, which the parse functions must read back.
 */
#include <gtest/gtest.h>

#include "platform/defaults/InMemoryUserDefaults.h"
#include "preferences/PreferenceDefaults.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/PreferenceReaders.h"

namespace drovane {
namespace {

using namespace preference_key;

// The stored values go straight to the reader, without the migration of
// registerPreferenceDefaults, so legacy strings must be understood here too.
struct FinishNoticeCase {
  const char* description;
  DefaultsDictionary stored;
  FinishNotice expected;
};

TEST(StoredFinishNotice, ReadsEachCaseLegacyValuesAndTheShowNoticesFallback) {
  // The rows fix an order of decision: a valid finishNotice wins, then the legacy strings count as
  // menu, then a stored boolean false in showNotices gives off, and the rest is menu. "Menu" with
  // showNotices false gives off, because case matters and the unknown string is passed over. The
  // integer 0 and the string "false" are not booleans, so they do not switch notices off.
  const FinishNoticeCase cases[] = {
      {"menu", {{"finishNotice", DefaultsValue("menu")}}, FinishNotice::menu},
      {"macOS", {{"finishNotice", DefaultsValue("macOS")}}, FinishNotice::macOS},
      {"off", {{"finishNotice", DefaultsValue("off")}}, FinishNotice::off},
      {"a valid value wins over showNotices false",
       {{"finishNotice", DefaultsValue("macOS")}, {"showNotices", DefaultsValue(false)}},
       FinishNotice::macOS},
      {"legacy stay",
       {{"finishNotice", DefaultsValue("stay")}, {"showNotices", DefaultsValue(false)}},
       FinishNotice::menu},
      {"legacy fiveSeconds",
       {{"finishNotice", DefaultsValue("fiveSeconds")}, {"showNotices", DefaultsValue(false)}},
       FinishNotice::menu},
      {"nothing stored", {}, FinishNotice::menu},
      {"only showNotices false", {{"showNotices", DefaultsValue(false)}}, FinishNotice::off},
      {"only showNotices true", {{"showNotices", DefaultsValue(true)}}, FinishNotice::menu},
      {"showNotices as the string false",
       {{"showNotices", DefaultsValue("false")}},
       FinishNotice::menu},
      {"showNotices as the integer 0", {{"showNotices", DefaultsValue(0)}}, FinishNotice::menu},
      {"unknown string with showNotices false",
       {{"finishNotice", DefaultsValue("Menu")}, {"showNotices", DefaultsValue(false)}},
       FinishNotice::off},
      {"finishNotice of the wrong kind", {{"finishNotice", DefaultsValue(1)}}, FinishNotice::menu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(storedFinishNotice(InMemoryUserDefaults(c.stored)), c.expected);
  }
}

TEST(StoredFinishNotice, CountsOnlyAStoredShowNoticesNotARegisteredOne) {
  InMemoryUserDefaults defaults;
  // The same false gives off when it is stored. Registered only, it must leave the result at menu,
  // so the reader has to tell the two apart.
  defaults.registerDefaults({{std::string(kShowNotices), DefaultsValue(false)}});
  EXPECT_EQ(storedFinishNotice(defaults), FinishNotice::menu);
}

// An empty `expected` means the notice stays until it is clicked; otherwise it is the delay in
// seconds.
struct DismissCase {
  const char* description;
  DefaultsDictionary stored;
  std::optional<double> expected;
};

TEST(FinishDismissDelay, FollowsAutoDismissAndTheAllowedSeconds) {
  // A whole real such as 10.0 is accepted as 10 seconds, but the string "10" and the unlisted 7
  // fall back to 5. Auto-dismiss is turned off by a boolean false alone: the integer 0 and the
  // string "false" leave it on.
  const DismissCase cases[] = {
      {"nothing stored", {}, 5.0},
      {"allowed seconds", {{"finishSeconds", DefaultsValue(30)}}, 30.0},
      {"each allowed value", {{"finishSeconds", DefaultsValue(3)}}, 3.0},
      {"seconds not allowed", {{"finishSeconds", DefaultsValue(7)}}, 5.0},
      {"seconds as a string", {{"finishSeconds", DefaultsValue("10")}}, 5.0},
      {"seconds as a whole real", {{"finishSeconds", DefaultsValue(10.0)}}, 10.0},
      {"auto-dismiss false stays until clicked",
       {{"finishAutoDismiss", DefaultsValue(false)}, {"finishSeconds", DefaultsValue(10)}},
       std::nullopt},
      {"auto-dismiss true", {{"finishAutoDismiss", DefaultsValue(true)}}, 5.0},
      {"auto-dismiss as the string false", {{"finishAutoDismiss", DefaultsValue("false")}}, 5.0},
      {"auto-dismiss as the integer 0", {{"finishAutoDismiss", DefaultsValue(0)}}, 5.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    InMemoryUserDefaults defaults(c.stored);
    // This registers the fallbacks without migrating, so a stored 7 is still there when the reader
    // runs and the reader itself must replace it.
    defaults.registerDefaults(registeredPreferenceDefaults());
    EXPECT_EQ(finishDismissDelay(defaults), c.expected);
  }
}

TEST(FinishesWhenAllDone, IsTrueExactlyForTheStringAll) {
  // The match is exact: another case, a leading space or a boolean true all mean each.
  const std::pair<DefaultsValue, bool> cases[] = {
      {DefaultsValue("all"), true},   {DefaultsValue("each"), false}, {DefaultsValue("All"), false},
      {DefaultsValue(" all"), false}, {DefaultsValue(true), false},
  };
  for (const auto& [stored, expected] : cases) {
    InMemoryUserDefaults defaults({{std::string(kFinishTiming), stored}});
    EXPECT_EQ(finishesWhenAllDone(defaults), expected);
    // Both readers look at the same key and must agree on each row.
    EXPECT_EQ(storedFinishTiming(defaults), expected ? FinishTiming::all : FinishTiming::each);
  }
  EXPECT_FALSE(finishesWhenAllDone(InMemoryUserDefaults()));
}

TEST(StoredDisplayMode, ReadsTheThreeModesAndEverythingElseAsPercentage) {
  // The migration leaves an unknown mode such as "pie" in place, so this reader has to cope with
  // it on each read.
  const std::pair<DefaultsValue, MenuBarDisplayMode> cases[] = {
      {DefaultsValue("percentage"), MenuBarDisplayMode::percentage},
      {DefaultsValue("bar"), MenuBarDisplayMode::bar},
      {DefaultsValue("ring"), MenuBarDisplayMode::ring},
      {DefaultsValue("Ring"), MenuBarDisplayMode::percentage},
      {DefaultsValue("pie"), MenuBarDisplayMode::percentage},
      {DefaultsValue(2), MenuBarDisplayMode::percentage},
  };
  for (const auto& [stored, expected] : cases) {
    EXPECT_EQ(storedDisplayMode(InMemoryUserDefaults({{std::string(kDisplayMode), stored}})),
              expected);
  }
  EXPECT_EQ(storedDisplayMode(InMemoryUserDefaults()), MenuBarDisplayMode::percentage);
}

TEST(StoredFallback, ReadsOnlyTheTwoStoredStrings) {
  // Unlike the readers above, this one has no default: an unknown string or a wrong kind gives an
  // empty optional, just as a missing value does.
  const std::pair<DefaultsValue, std::optional<Fallback>> cases[] = {
      {DefaultsValue("denied"), Fallback::denied},
      {DefaultsValue("unavailable"), Fallback::unavailable},
      {DefaultsValue("Denied"), std::nullopt},
      {DefaultsValue(true), std::nullopt},
  };
  for (const auto& [stored, expected] : cases) {
    EXPECT_EQ(storedFallback(InMemoryUserDefaults({{std::string(kFinishFallback), stored}})),
              expected);
  }
  EXPECT_EQ(storedFallback(InMemoryUserDefaults()), std::nullopt);
}

TEST(BooleanPreferences, FallBackToEachKeysDefaultWhenMissingOrOfTheWrongKind) {
  struct Reader {
    std::string_view key;
    bool (*read)(const UserDefaults&);
    bool fallback;
  };
  // No defaults are registered in this test, so each fallback is the reader's own. Those of the
  // first three match the values registeredPreferenceDefaults registers and have to change
  // together with them.
  const Reader readers[] = {
      {kFinishAutoDismiss, finishAutoDismiss, true},
      {kShowNotices, showsStartNotices, true},
      {kHideWhenIdle, hidesWhenIdle, false},
      {kCompletedOnboarding, completedOnboarding, false},
      {kQaTrace, qaTraceEnabled, false},
      {kOpenAtLoginPending, openAtLoginPending, false},
  };
  for (const auto& reader : readers) {
    SCOPED_TRACE(reader.key);
    // A string_view does not convert to std::string implicitly.
    const std::string key(reader.key);
    EXPECT_EQ(reader.read(InMemoryUserDefaults()), reader.fallback);
    // Two wrong kinds are tried because one alone proves little: a lax conversion of "true" would
    // go unnoticed where the fallback is true, and one of 0 where it is false.
    EXPECT_EQ(reader.read(InMemoryUserDefaults({{key, DefaultsValue("true")}})), reader.fallback);
    EXPECT_EQ(reader.read(InMemoryUserDefaults({{key, DefaultsValue(0)}})), reader.fallback);
    // The opposite of the fallback shows that a real boolean is read and not ignored.
    EXPECT_EQ(reader.read(InMemoryUserDefaults({{key, DefaultsValue(!reader.fallback)}})),
              !reader.fallback);
  }
}

TEST(StoredStrings, AreTheFixedFormsAndReadBackToTheirCase) {
  // These strings are what users already have stored. If one changes, the old value is no longer
  // recognised and the preference drops to its fallback.
  EXPECT_EQ(storedString(FinishNotice::menu), "menu");
  EXPECT_EQ(storedString(FinishNotice::macOS), "macOS");
  EXPECT_EQ(storedString(FinishNotice::off), "off");
  EXPECT_EQ(storedString(FinishTiming::each), "each");
  EXPECT_EQ(storedString(FinishTiming::all), "all");
  EXPECT_EQ(storedString(MenuBarDisplayMode::percentage), "percentage");
  EXPECT_EQ(storedString(MenuBarDisplayMode::bar), "bar");
  EXPECT_EQ(storedString(MenuBarDisplayMode::ring), "ring");
  EXPECT_EQ(storedString(Fallback::denied), "denied");
  EXPECT_EQ(storedString(Fallback::unavailable), "unavailable");

  for (const auto notice : {FinishNotice::menu, FinishNotice::macOS, FinishNotice::off}) {
    EXPECT_EQ(parseFinishNotice(storedString(notice)), notice);
  }
  // The parse functions are case-sensitive and answer with an empty optional; choosing a fallback
  // is left to the stored... readers.
  EXPECT_EQ(parseFinishNotice("macos"), std::nullopt);
  EXPECT_EQ(parseFinishTiming("all"), FinishTiming::all);
  EXPECT_EQ(parseFinishTiming(""), std::nullopt);
  EXPECT_EQ(parseMenuBarDisplayMode("bar"), MenuBarDisplayMode::bar);
  EXPECT_EQ(parseFallback("unavailable"), Fallback::unavailable);
}

}  // namespace
}  // namespace drovane
