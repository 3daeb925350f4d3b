/*
 * Tests when a request to open at login reaches the system and when it waits as a flag in the
 * defaults. LoginItemService looks at the bundle path first: from a temporary place, switching on
 * just stores the flag, and applyPendingLoginItem carries it out at a launch from a lasting one.
 * The Fixture joins the service to an in-memory system and defaults, so the tests can count calls,
 * set the status and read the log lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/loginitem/InMemoryMainAppService.h"
#include "platform/loginitem/InstallLocation.h"
#include "platform/loginitem/LoginItemService.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kPendingKey = "openAtLoginPending";

TEST(InstallLocation, TemporaryPlacesAreToldFromLastingOnes) {
  struct Case {
    const char* path;
    bool temporary;
  };
  // The table pairs near misses with real matches: "/tmp/.mount_" marks a temporary place while
  // "/tmp/" alone does not, and "/Volumes/" or "/media/" counts at the start of the path but not
  // below a home folder. "/AppTranslocation/" counts in the middle of a path too.
  const Case cases[] = {
      {"/Volumes/Drovane/Drovane.app", true},
      {"/private/var/folders/x/AppTranslocation/1234/d/Drovane.app", true},
      {"/media/ana/USB/Drovane", true},
      {"/run/media/ana/USB/Drovane", true},
      {"/mnt/data/Drovane", false},  // permanent mounts last
      {"/tmp/.mount_DrovaXYZ/usr/bin", true},
      {"/Applications/Drovane.app", false},
      {"/opt/Drovane", false},
      {"/home/ana/Volumes/Drovane", false},  // "/Volumes/" only as the root
      {"/home/ana/media/Drovane", false},
      {"/tmp/Drovane", false},
      {"/AppTranslocation", false},  // the component needs both slashes
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isTemporaryLocation(c.path), c.temporary) << c.path;
}

struct Fixture {
  // The log callback holds this, so a Fixture must stay where it was built and not be copied or
  // moved. emplace_back makes a string of its own from the view, so the lines stay valid after the
  // call.
  explicit Fixture(std::string bundlePath, int status = kLoginItemNotRegistered)
      : system(status),
        service({system, defaults, kPendingKey, std::move(bundlePath),
                 [this](std::string_view line) { log.emplace_back(line); }}) {}

  // Asks whether a value is stored at all, whatever its type. The service's own pending is
  // stricter, as the last test shows with a string under the same key.
  bool pending() const { return defaults.hasStoredValue(kPendingKey); }

  // Members are initialised in the order of declaration, so service has to stay last: its settings
  // use system, defaults and log, which must exist before it and outlive it.
  InMemoryMainAppService system;
  InMemoryUserDefaults defaults;
  std::vector<std::string> log;
  LoginItemService service;
};

TEST(LoginItemService, ARequestFromADiskImageWaitsForALaunchFromALastingPlace) {
  Fixture image("/Volumes/Drovane/Drovane.app");
  image.service.setOpenAtLogin(OpenAtLogin::on);
  EXPECT_TRUE(image.pending());
  EXPECT_EQ(image.system.registerCalls(), 0);
  // Still on the image at the next launch: nothing happens, the flag stays.
  image.service.applyPendingLoginItem();
  EXPECT_TRUE(image.pending());
  EXPECT_EQ(image.system.registerCalls(), 0);

  // The next launch from the Applications folder registers and clears the flag.
  Fixture installed("/Applications/Drovane.app");
  // Each Fixture has its own defaults, so the flag is set by hand here to play the part of the one
  // stored by the launch from the image.
  installed.defaults.set(kPendingKey, DefaultsValue(true));
  installed.service.applyPendingLoginItem();
  EXPECT_FALSE(installed.pending());
  EXPECT_EQ(installed.system.registerCalls(), 1);
  EXPECT_TRUE(installed.service.loginItemEnabled());
}

TEST(LoginItemService, ATranslocatedCopyDefersLikeADiskImage) {
  Fixture f("/private/var/folders/zz/AppTranslocation/ABC/d/Drovane.app");
  EXPECT_TRUE(f.service.isTemporaryLocation());
  f.service.setOpenAtLogin(OpenAtLogin::on);
  EXPECT_TRUE(f.pending());
  EXPECT_EQ(f.system.registerCalls(), 0);
}

TEST(LoginItemService, WithdrawingOrAskingFromALastingPlaceRemovesTheFlagAtOnce) {
  Fixture off("/Volumes/Drovane/Drovane.app");
  // The flag stands for an earlier request that is still waiting. Withdrawing it works from the
  // disk image too, as nothing has to be registered for that.
  off.defaults.set(kPendingKey, DefaultsValue(true));
  off.service.setOpenAtLogin(OpenAtLogin::off);
  EXPECT_FALSE(off.pending());
  EXPECT_EQ(off.system.unregisterCalls(), 0);  // the status was not enabled

  Fixture on("/opt/Drovane");
  on.defaults.set(kPendingKey, DefaultsValue(true));
  on.service.setOpenAtLogin(OpenAtLogin::on);
  EXPECT_FALSE(on.pending());
  EXPECT_EQ(on.system.registerCalls(), 1);
  // Asking again for what is already so makes no call.
  on.service.setOpenAtLogin(OpenAtLogin::on);
  // The first call left the status enabled, so the count stays at 1.
  EXPECT_EQ(on.system.registerCalls(), 1);
}

TEST(LoginItemService, ApplyCallsTheSystemOnlyWhenTheStatusDiffers) {
  struct Case {
    int status;
    OpenAtLogin wanted;
    int registers;
    int unregisters;
  };
  // Only the enabled status counts as on. A status that needs approval therefore leads to a
  // registration when on is wanted, yet to no call when off is wanted.
  const Case cases[] = {
      {kLoginItemEnabled, OpenAtLogin::on, 0, 0},
      {kLoginItemNotRegistered, OpenAtLogin::on, 1, 0},
      {kLoginItemRequiresApproval, OpenAtLogin::on, 1, 0},
      {kLoginItemEnabled, OpenAtLogin::off, 0, 1},
      {kLoginItemNotRegistered, OpenAtLogin::off, 0, 0},
      {kLoginItemRequiresApproval, OpenAtLogin::off, 0, 0},
      {3, OpenAtLogin::off, 0, 0},  // "not found" counts as not enabled
  };
  for (const Case& c : cases) {
    Fixture f("/opt/Drovane", c.status);
    // The answer is true as well when no call was needed, so it means that the wanted state was
    // not refused, not that something changed.
    EXPECT_TRUE(f.service.applyLoginItem(c.wanted));
    EXPECT_EQ(f.system.registerCalls(), c.registers) << c.status;
    EXPECT_EQ(f.system.unregisterCalls(), c.unregisters) << c.status;
  }
}

TEST(LoginItemService, ARefusalIsLoggedOnceAndAnsweredFalse) {
  Fixture f("/opt/Drovane");
  f.system.setRefuse(true);
  EXPECT_FALSE(f.service.applyLoginItem(OpenAtLogin::on));
  // Matching the whole list checks the wording and also that one refusal gives one line.
  EXPECT_THAT(f.log, ElementsAre("Drovane: failed to update login item: Operation not permitted"));
  EXPECT_FALSE(f.service.loginItemEnabled());
  EXPECT_EQ(f.system.registerCalls(), 1);  // no retry

  // A pending request carried out at launch is not kept for another try.
  f.defaults.set(kPendingKey, DefaultsValue(true));
  f.service.applyPendingLoginItem();
  // The flag goes away although the system refused, so a lasting refusal does not come back at
  // every launch.
  EXPECT_FALSE(f.pending());
  // One line is from the direct call above and one from the pending request.
  EXPECT_EQ(f.log.size(), 2u);
}

TEST(LoginItemService, StatusReadsAndTheSettingsPane) {
  Fixture approval("/opt/Drovane", kLoginItemRequiresApproval);
  // Waiting for approval is a state of its own: the item is registered, but it does not read as
  // enabled.
  EXPECT_TRUE(approval.service.loginItemNeedsApproval());
  EXPECT_FALSE(approval.service.loginItemEnabled());
  approval.service.openLoginItemsSettings();
  EXPECT_EQ(approval.system.settingsOpened(), 1);
  EXPECT_THAT(approval.log, IsEmpty());
  // A pending flag of another kind reads as not pending.
  approval.defaults.set(kPendingKey, DefaultsValue("yes"));
  EXPECT_FALSE(approval.service.pending());
}

}  // namespace
}  // namespace drovane
