/*
 * Checks what registerPreferenceDefaults does to the user defaults at launch: which values it
 * writes to the persistent domain, which it only registers as fallbacks, and that a second launch
 * writes nothing. The tests seed an InMemoryUserDefaults, run the registration and then look at
 * the stored values, the registered ones, the observer calls or what the preference readers
 * return. The last test covers the list of finish durations, which has to contain the 5 seconds
 * that the migration falls back to.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/defaults/InMemoryUserDefaults.h"
#include "preferences/PreferenceDefaults.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/PreferenceReaders.h"

namespace drovane {
namespace {

using namespace preference_key;

// A value that is merely registered must not appear in `after`: finishTiming, for example, is in
// no row.
struct MigrationCase {
  const char* description;
  DefaultsDictionary before;
  DefaultsDictionary after;  // the whole persistent domain once the launch is done
};

TEST(RegisterPreferenceDefaults, StoresAValidFinishNoticeAndFinishSecondsFromWhatWasThere) {
  // The keys are spelled out instead of taken from preference_key, so a changed key string fails
  // here. The rows also fix which rule wins: showNotices false alone gives "off", but with the
  // legacy "stay" the result is "menu" with auto-dismiss off. Seconds survive if they are an
  // allowed integer, so 10 stays, while 7 and the string "30" both become 5.
  const MigrationCase cases[] = {
      {"first launch with empty defaults",
       {},
       {{"finishNotice", DefaultsValue("menu")}, {"finishSeconds", DefaultsValue(5)}}},
      {"legacy stay turns auto-dismiss off",
       {{"finishNotice", DefaultsValue("stay")}, {"finishSeconds", DefaultsValue(10)}},
       {{"finishNotice", DefaultsValue("menu")},
        {"finishAutoDismiss", DefaultsValue(false)},
        {"finishSeconds", DefaultsValue(10)}}},
      {"legacy fiveSeconds leaves auto-dismiss untouched",
       {{"finishNotice", DefaultsValue("fiveSeconds")},
        {"finishAutoDismiss", DefaultsValue(false)}},
       {{"finishNotice", DefaultsValue("menu")},
        {"finishAutoDismiss", DefaultsValue(false)},
        {"finishSeconds", DefaultsValue(5)}}},
      {"stored showNotices false without finishNotice",
       {{"showNotices", DefaultsValue(false)}},
       {{"finishNotice", DefaultsValue("off")},
        {"showNotices", DefaultsValue(false)},
        {"finishSeconds", DefaultsValue(5)}}},
      {"legacy stay wins over showNotices false",
       {{"finishNotice", DefaultsValue("stay")}, {"showNotices", DefaultsValue(false)}},
       {{"finishNotice", DefaultsValue("menu")},
        {"finishAutoDismiss", DefaultsValue(false)},
        {"showNotices", DefaultsValue(false)},
        {"finishSeconds", DefaultsValue(5)}}},
      {"finishNotice of the wrong kind is replaced",
       {{"finishNotice", DefaultsValue(true)}},
       {{"finishNotice", DefaultsValue("menu")}, {"finishSeconds", DefaultsValue(5)}}},
      {"unknown finishSeconds becomes 5",
       {{"finishNotice", DefaultsValue("macOS")}, {"finishSeconds", DefaultsValue(7)}},
       {{"finishNotice", DefaultsValue("macOS")}, {"finishSeconds", DefaultsValue(5)}}},
      {"finishSeconds as a string becomes 5",
       {{"finishNotice", DefaultsValue("off")}, {"finishSeconds", DefaultsValue("30")}},
       {{"finishNotice", DefaultsValue("off")}, {"finishSeconds", DefaultsValue(5)}}},
      {"valid values are left alone",
       {{"finishNotice", DefaultsValue("macOS")},
        {"finishSeconds", DefaultsValue(30)},
        {"displayMode", DefaultsValue("pie")}},
       {{"finishNotice", DefaultsValue("macOS")},
        {"finishSeconds", DefaultsValue(30)},
        {"displayMode", DefaultsValue("pie")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    InMemoryUserDefaults defaults(c.before);
    registerPreferenceDefaults(defaults);
    // The whole dictionary is compared, so a key written needlessly fails as well as a missing
    // one.
    EXPECT_EQ(defaults.storedValues(), c.after);

    // A second launch changes nothing more.
    registerPreferenceDefaults(defaults);
    EXPECT_EQ(defaults.storedValues(), c.after);
  }
}

TEST(RegisterPreferenceDefaults, RegistersTheDefaultsWithoutStoringThem) {
  InMemoryUserDefaults defaults;
  registerPreferenceDefaults(defaults);

  // finishNotice and finishSeconds are absent because the launch stores them as "menu" and 5
  // instead of registering them.
  EXPECT_EQ(defaults.registeredValues(),
            (DefaultsDictionary{{"finishTiming", DefaultsValue("each")},
                                {"finishAutoDismiss", DefaultsValue(true)},
                                {"displayMode", DefaultsValue("percentage")},
                                {"hideWhenIdle", DefaultsValue(false)},
                                {"showNotices", DefaultsValue(true)}}));
  // The key has a registered value by now, yet it must not count as stored.
  EXPECT_FALSE(defaults.hasStoredValue(kFinishTiming));
  EXPECT_FALSE(defaults.hasStoredValue(kShowNotices));

  // What the first launch promises to the rest of the application.
  EXPECT_EQ(storedFinishNotice(defaults), FinishNotice::menu);
  // The 5 comes from the stored finishSeconds, and it counts because the registered
  // finishAutoDismiss is true.
  EXPECT_EQ(finishDismissDelay(defaults), 5.0);
  EXPECT_FALSE(finishesWhenAllDone(defaults));
  EXPECT_EQ(storedDisplayMode(defaults), MenuBarDisplayMode::percentage);
  EXPECT_TRUE(finishAutoDismiss(defaults));
  EXPECT_TRUE(showsStartNotices(defaults));
  EXPECT_FALSE(hidesWhenIdle(defaults));
}

TEST(RegisterPreferenceDefaults, AfterLegacyStayFinishNoticesStayUntilClicked) {
  InMemoryUserDefaults defaults({{std::string(kFinishNotice), DefaultsValue("stay")}});
  registerPreferenceDefaults(defaults);
  EXPECT_EQ(storedFinishNotice(defaults), FinishNotice::menu);
  // No delay means no automatic dismissal: the migration stored finishAutoDismiss as false, which
  // outranks the finishSeconds of 5 stored beside it.
  EXPECT_EQ(finishDismissDelay(defaults), std::nullopt);
}

TEST(RegisterPreferenceDefaults, WritesOnlyWhatNeedsMigrating) {
  InMemoryUserDefaults defaults({{std::string(kFinishNotice), DefaultsValue("stay")}});
  int notifications = 0;
  // The observer runs once for each stored value that is written, so the count shows writes that a
  // comparison of the final values would miss.
  defaults.addObserver([&] { ++notifications; });
  registerPreferenceDefaults(defaults);
  EXPECT_EQ(notifications, 3);  // finishAutoDismiss, finishNotice, finishSeconds

  // Reset, so that the next count covers the second launch alone.
  notifications = 0;
  registerPreferenceDefaults(defaults);
  EXPECT_EQ(notifications, 0);
}

TEST(AllowedFinishSeconds, OnlyTheOfferedDurationsAreAllowedAndTheyRiseForThePicker) {
  EXPECT_TRUE(std::is_sorted(allowedFinishSeconds.begin(), allowedFinishSeconds.end()));
  EXPECT_TRUE(isAllowedFinishSeconds(5)) << "the default is offered";
  for (const std::int64_t seconds : allowedFinishSeconds) {
    EXPECT_TRUE(isAllowedFinishSeconds(seconds)) << seconds;
    // The durations on either side must be refused, 4 and 6 for the offered 5. A list with two
    // values one second apart would therefore fail here.
    EXPECT_FALSE(isAllowedFinishSeconds(seconds - 1)) << seconds - 1;
    EXPECT_FALSE(isAllowedFinishSeconds(seconds + 1)) << seconds + 1;
  }
  for (const std::int64_t seconds : {0, -5}) EXPECT_FALSE(isAllowedFinishSeconds(seconds));
}

}  // namespace
}  // namespace drovane
