/*
 * Drives the settings window through a simulated toolkit and checks both what it shows and what it
 * writes. The tests set up the in-memory world first, then show the window, act on controls by
 * their visible label and look the elements up again in the current view tree. Between an action
 * and its check, `settle()` lets work that is already due run, without moving virtual time on.
 * State is shared only inside one test, since a new world is built for each.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/updater/UnavailableUpdater.h"
#include "windows/LoginItemHint.h"
#include "windows/OnboardingWindowController.h"
#include "windows/SettingsView.h"
#include "windows/SettingsWindowController.h"
#include "windows/WindowsTestSupport.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;
using testing::WindowsWorld;

// Members are initialised in declaration order: the services are gathered from the world, and both
// controllers are built on those services. Destruction runs backwards, so the controllers go
// before the world their services refer to. Keep this order when adding a member.
struct SettingsFixture {
  SettingsFixture()
      : services(world.services()), onboarding(services), settings(services, onboarding) {}
  // Null while no visible window has the settings title, so a caller that dereferences it must
  // have shown the window first.
  const View* content() const { return world.content(kSettingsWindowTitle); }
  // The label must match exactly, and hidden elements are not found. The pointer leads into the
  // view tree, so tests call this again after an action instead of keeping an earlier result.
  const View* find(ViewType type, std::string_view label) const {
    return testing::element(content(), type, label);
  }

  WindowsWorld world;
  WindowServices services;
  OnboardingWindowController onboarding;
  SettingsWindowController settings;
};

TEST(SettingsWindow, TheWindowIsBuiltOnceWithItsAttributesAndSections) {
  SettingsFixture f;
  f.settings.show();
  const auto window = f.settings.window();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->title(), kSettingsWindowTitle);
  // A close box, but it can be neither resized nor miniaturised.
  EXPECT_NE(window->styleMask() & kWindowStyleClosable, 0u);
  // Both bits are tested with one mask, so the result is zero only when neither is set.
  EXPECT_EQ(window->styleMask() & (kWindowStyleResizable | kWindowStyleMiniaturizable), 0u);
  EXPECT_FALSE(window->isReleasedWhenClosed());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->isKey());
  EXPECT_TRUE(f.world.toolkit.application().isActive());
  EXPECT_EQ(window->contentRect().size, (Size{460, 620}));

  std::vector<std::string> headers;
  // The callback returns true to keep the walk going, so the sections are gathered in the order
  // they appear. `ElementsAre` then fails on a missing, extra or reordered one.
  forEachVisibleElement(*f.content(), [&](const View& element) {
    if (element.type == ViewType::section) headers.push_back(element.header);
    return true;
  });
  EXPECT_THAT(headers, ElementsAre("General", "Menu bar", "When copies start", "When copies finish",
                                   "Updates"));
  const View* modes = f.find(ViewType::picker, "Show progress as");
  ASSERT_NE(modes, nullptr);
  // Each option pairs the label shown with the value behind it. The value is what goes into the
  // defaults: "ring" is written to `displayMode` further down and selects the last option.
  EXPECT_EQ(modes->options,
            (std::vector<PickerOption>{
                {"Percentage", "percentage"}, {"Progress bar", "bar"}, {"Progress ring", "ring"}}));

  // Showing it again only brings it forward.
  f.settings.show();
  // Compares the window handles themselves, so a second `show()` that built an equal but new
  // window would fail.
  EXPECT_EQ(f.settings.window(), window);
}

TEST(SettingsWindow, TheLoginSwitchSpringsBackWhenTheSystemRefuses) {
  SettingsFixture f;
  f.world.loginRecord.setRefuse(true);
  f.settings.show();
  EXPECT_FALSE(f.find(ViewType::toggle, "Open Drovane at login")->on);
  // The false result does not report the refusal: the same call gives false below, where the
  // system accepts. The outcome shows only in the switch after settling and in the log.
  EXPECT_FALSE(f.world.input.toggle("Open Drovane at login", true));
  f.world.settle();
  EXPECT_FALSE(f.find(ViewType::toggle, "Open Drovane at login")->on);
  // Exactly one line is expected, so a second attempt or a second message would fail here.
  EXPECT_THAT(f.world.systemLog,
              ElementsAre("Drovane: failed to update login item: Operation not permitted"));

  f.world.loginRecord.setRefuse(false);
  EXPECT_FALSE(f.world.input.toggle("Open Drovane at login", true));
  f.world.settle();
  EXPECT_TRUE(f.find(ViewType::toggle, "Open Drovane at login")->on);
  EXPECT_EQ(f.world.loginRecord.status(), kLoginItemEnabled);
}

TEST(SettingsWindow, EveryChangeOfTheLoginSwitchWithdrawsAPendingRequest) {
  SettingsFixture f;
  // Left by the first-run flow run from a disk image.
  f.world.defaults.set("openAtLoginPending", DefaultsValue(true));
  f.settings.show();
  EXPECT_FALSE(f.world.input.toggle("Open Drovane at login", true));
  f.world.settle();
  // Asks whether the key is stored at all, not for its value, since the request is withdrawn by
  // removing it.
  EXPECT_FALSE(f.world.defaults.hasStoredValue("openAtLoginPending"));
  EXPECT_FALSE(f.world.input.toggle("Open Drovane at login", false));
  f.world.settle();
  EXPECT_EQ(f.world.loginRecord.status(), kLoginItemNotRegistered);
  // The next launch from a lasting place registers nothing.
  const int registered = f.world.loginRecord.registerCalls();
  // The count is compared with the one taken just before, not with zero, because switching the
  // item on above goes through registration too.
  f.world.loginItems.applyPendingLoginItem();
  EXPECT_EQ(f.world.loginRecord.registerCalls(), registered);
  EXPECT_EQ(f.world.loginRecord.status(), kLoginItemNotRegistered);
}

TEST(SettingsWindow, ALoginItemSwitchedOffInLoginItemsShowsWhereToTurnItOn) {
  SettingsFixture f;
  // Registered but not approved reads as off: the switch must not claim that the item will open at
  // login, and the hint explains why.
  f.world.loginRecord.setStatus(kLoginItemRequiresApproval);
  f.settings.show();
  EXPECT_FALSE(f.find(ViewType::toggle, "Open Drovane at login")->on);
  EXPECT_TRUE(testing::showsText(f.content(), kApprovalHint));
  EXPECT_FALSE(f.world.input.tap("Open Login Items…"));
  EXPECT_EQ(f.world.loginRecord.settingsOpened(), 1);
  // Turned on there while Drovane was in the background: coming back shows it.
  f.world.input.deactivate();
  // The status changes while the application is inactive and nothing is called on the window, so
  // the new state can only come from rereading the record after activation.
  f.world.loginRecord.setStatus(kLoginItemEnabled);
  f.world.input.activate();
  f.world.settle();
  EXPECT_TRUE(f.find(ViewType::toggle, "Open Drovane at login")->on);
  EXPECT_FALSE(testing::showsText(f.content(), kApprovalHint));
  // Switched off there again: the hint is back, and the switch with it off.
  f.world.input.deactivate();
  f.world.loginRecord.setStatus(kLoginItemRequiresApproval);
  f.world.input.activate();
  f.world.settle();
  EXPECT_FALSE(f.find(ViewType::toggle, "Open Drovane at login")->on);
  EXPECT_TRUE(testing::showsText(f.content(), kApprovalHint));
}

TEST(SettingsWindow, NoApprovalHintWhileTheLoginItemIsEnabledOrAbsent) {
  for (const int status : {kLoginItemEnabled, kLoginItemNotRegistered}) {
    // A new world for each status, so the status is in place before the window is first shown and
    // nothing carries over from the previous round.
    SettingsFixture f;
    f.world.loginRecord.setStatus(status);
    f.settings.show();
    EXPECT_FALSE(testing::showsText(f.content(), kApprovalHint)) << status;
  }
}

TEST(SettingsWindow, ReopeningRereadsTheLoginItemAndTheUpdateSetting) {
  SettingsFixture f;
  f.settings.show();
  EXPECT_FALSE(f.world.input.toggle("Check for updates automatically", false));
  f.world.settle();
  EXPECT_FALSE(f.find(ViewType::toggle, "Check for updates automatically")->on);
  EXPECT_FALSE(f.world.input.closeWindow(kSettingsWindowTitle));
  f.world.settle();
  // Closing lets go of the window, so the next `show()` has to build its state anew instead of
  // bringing old content forward.
  EXPECT_FALSE(f.settings.window());

  // Switched on in System Settings meanwhile.
  f.world.loginRecord.setStatus(kLoginItemEnabled);
  f.settings.show();
  EXPECT_TRUE(f.find(ViewType::toggle, "Open Drovane at login")->on);
  EXPECT_FALSE(f.find(ViewType::toggle, "Check for updates automatically")->on);
  // The setting belongs to the update framework's own defaults. The second check makes sure that
  // no copy of it lands in the application's defaults, where the two could drift apart.
  EXPECT_EQ(f.world.frameworkDefaults.boolValue(kAutomaticChecksKey), false);
  EXPECT_FALSE(f.world.defaults.hasStoredValue(kAutomaticChecksKey));
}

TEST(SettingsWindow, CheckForUpdatesWaitsForTheFramework) {
  SettingsFixture f;
  f.settings.show();
  EXPECT_FALSE(f.find(ViewType::button, "Check for Updates…")->enabledValue);
  f.world.runtime.advanceBy(1.0);
  EXPECT_TRUE(f.find(ViewType::button, "Check for Updates…")->enabledValue);
  EXPECT_FALSE(f.world.input.tap("Check for Updates…"));
  EXPECT_THAT(f.world.updateWindows, ElementsAre(kUpToDateTitle));
  f.world.settle();
  // The update window still counts as open, since nothing has called `closeUpdateWindow`, and the
  // button is disabled meanwhile.
  EXPECT_FALSE(f.find(ViewType::button, "Check for Updates…")->enabledValue);
}

TEST(SettingsWindow, ABuildWithoutTheUpdateFrameworkSaysSoInsteadOfOfferingChecks) {
  // Built by hand because the fixture takes its updater from the world. The services are copied
  // member by member in declaration order, with only the fourth one, the updater, replaced.
  WindowsWorld world;
  UnavailableUpdater none;
  UpdaterController noUpdates(none);
  WindowServices base = world.services();
  WindowServices services{base.toolkit,       base.defaults,      base.loginItems,
                          noUpdates,          base.notifications, base.store,
                          base.accessibility, base.openURL,       base.bundle};
  OnboardingWindowController onboarding(services);
  SettingsWindowController settings(services, onboarding);
  settings.show();
  world.runtime.advanceBy(5.0);
  const View* content = world.content(kSettingsWindowTitle);
  EXPECT_EQ(testing::element(content, ViewType::button, "Check for Updates…"), nullptr);
  EXPECT_EQ(testing::element(content, ViewType::toggle, "Check for updates automatically"),
            nullptr);
  // `element` also gives null for missing content, so the two checks above would pass without a
  // window. Finding the note and the version proves there is content to search.
  EXPECT_NE(testing::element(content, ViewType::text, kUpdatesUnavailableNote), nullptr);
  EXPECT_NE(testing::element(content, ViewType::text, "1.2 (34)"), nullptr) << "the version stays";
}

TEST(SettingsWindow, TheVersionShowsQuestionMarksForMissingValues) {
  struct Case {
    std::optional<std::string> shortVersion;
    std::optional<std::string> build;
    const char* text;
  };
  // The two values are replaced independently, so all four combinations are listed.
  const Case cases[] = {{"1.2", "34", "1.2 (34)"},
                        {std::nullopt, "34", "? (34)"},
                        {"1.2", std::nullopt, "1.2 (?)"},
                        {std::nullopt, std::nullopt, "? (?)"}};
  for (const Case& c : cases) {
    EXPECT_EQ(versionText(BundleInfo{"/b", "/b/drovane", c.shortVersion, c.build}), c.text);
  }
  SettingsFixture f;
  f.settings.show();
  EXPECT_TRUE(testing::showsText(f.content(), "1.2 (34)"));
}

TEST(SettingsWindow, HideWhenIdleShowsItsNoteAndControlsFollowOtherWriters) {
  SettingsFixture f;
  f.settings.show();
  EXPECT_FALSE(testing::showsText(f.content(), kHiddenIconNote));
  EXPECT_FALSE(f.world.input.toggle("Hide icon when idle", true));
  f.world.settle();
  EXPECT_TRUE(testing::showsText(f.content(), kHiddenIconNote));
  EXPECT_EQ(f.world.defaults.boolValue("hideWhenIdle"), true);
  // A write made elsewhere (the first-run flow) shows at once.
  f.world.defaults.set("displayMode", DefaultsValue("ring"));
  f.world.settle();
  EXPECT_EQ(f.find(ViewType::picker, "Show progress as")->selected, "ring");
  EXPECT_FALSE(f.world.input.toggle("Show menu bar notice", false));
  // Checked without settling: the toggle has to write its default before the call returns.
  EXPECT_EQ(f.world.defaults.boolValue("showNotices"), false);
}

TEST(SettingsWindow, ReplayWelcomeOpensTheFlowAndMarksItShown) {
  SettingsFixture f;
  f.world.defaults.set("completedOnboarding", DefaultsValue(true));
  f.settings.show();
  EXPECT_FALSE(f.world.input.tap("Replay welcome…"));
  f.world.settle();
  // Stops the test here if no window was opened, as the next lines dereference it.
  ASSERT_TRUE(f.onboarding.window());
  EXPECT_TRUE(f.onboarding.window()->isVisible());
  EXPECT_EQ(f.onboarding.flow()->step(), OnboardingStep::welcome);
  // Not a first run: the switch starts from the login item (off here).
  EXPECT_FALSE(f.onboarding.flow()->openAtLogin());
}

}  // namespace
}  // namespace drovane
