/*
 * Checks how a launch event is classified and how the kind of launch travels as text to a copy
 * that is already running. An event is manual only if it is an open-application event without a
 * login-item or service mark. launchEvent builds events that classify as their kind, and
 * launchKindName and launchKindNamed must agree for the forwarded text to keep its meaning.
 */
#include <gtest/gtest.h>

#include "app/AppleEvent.h"
#include "app/LaunchKind.h"

namespace drovane {
namespace {

TEST(AppleEvent, EveryStepOfTheManualLaunchTest) {
  const FourCharCode other = fourCharCode("odoc");
  struct Case {
    const char* name;
    AppleEvent event;
    bool manual;
  };
  // The fields are the event's code, its optional property data and the keywords present. A mark
  // in either of the last two rules out a manual launch; other values there change nothing.
  const Case cases[] = {
      {"plain open", {kAEOpenApplication, std::nullopt, {}}, true},
      {"another event", {kAEReopenApplication, std::nullopt, {}}, false},
      {"another event, even with manual-looking data", {other, other, {}}, false},
      {"login item by property data", {kAEOpenApplication, keyAELaunchedAsLogInItem, {}}, false},
      {"service by property data", {kAEOpenApplication, keyAELaunchedAsServiceItem, {}}, false},
      {"other property data", {kAEOpenApplication, other, {}}, true},
      {"login item keyword", {kAEOpenApplication, std::nullopt, {keyAELaunchedAsLogInItem}}, false},
      {"service keyword", {kAEOpenApplication, std::nullopt, {keyAELaunchedAsServiceItem}}, false},
      {"unrelated keyword", {kAEOpenApplication, std::nullopt, {keyAEPropData, other}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(isManualLaunch(c.event), c.manual) << c.name;
}

TEST(AppleEvent, LaunchKindsMakeTheEventsTheSystemWouldSend) {
  // The first character lands in the highest byte: 'o' 6F, 'a' 61, 'p' 70, 'p' 70.
  EXPECT_EQ(fourCharCode("oapp"), 0x6F617070u);
  EXPECT_TRUE(isManualLaunch(launchEvent(LaunchKind::manual)));
  EXPECT_FALSE(isManualLaunch(launchEvent(LaunchKind::loginItem)));
  EXPECT_FALSE(isManualLaunch(launchEvent(LaunchKind::service)));
  EXPECT_EQ(launchEvent(LaunchKind::loginItem).propertyData, keyAELaunchedAsLogInItem);
  EXPECT_EQ(launchKindNamed("login-item"), LaunchKind::loginItem);
  EXPECT_EQ(launchKindNamed("service"), LaunchKind::service);
  // A manual launch has no name that can be read back, which is why the test below falls back to
  // manual when nothing is found.
  EXPECT_FALSE(launchKindNamed("manual"));
  EXPECT_FALSE(launchKindNamed(""));
}

TEST(LaunchKind, OnlyALaterLaunchTheUserMadeReopensTheRunningCopy) {
  for (const LaunchKind kind : {LaunchKind::manual, LaunchKind::loginItem, LaunchKind::service}) {
    const std::string_view forwarded = launchKindName(kind);
    // What is forwarded reads back as the launch it came from.
    EXPECT_EQ(launchKindNamed(forwarded).value_or(LaunchKind::manual), kind) << forwarded;
    EXPECT_EQ(laterLaunchReopens(forwarded), kind == LaunchKind::manual) << forwarded;
  }
  // Unknown text must not count as manual here, unlike in that fallback.
  EXPECT_FALSE(laterLaunchReopens("from-a-later-version"));
}

}  // namespace
}  // namespace drovane
