/*
 * Checks which finish-notice controls appear for a stored style and what using them does to the
 * defaults and the notification state. Most tests prepare a WindowsWorld, build Controls on it,
 * find an element by type and label and call its handler directly. Where the view should change,
 * the host is rendered again before the next look. Choosing macOS also needs the world settled and
 * its clock advanced, because the choice is queued and the permission answer comes later. The last
 * test drives NoticePermissionWatch without any controls.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "windows/FinishNoticeControls.h"
#include "windows/WindowsTestSupport.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::WindowsWorld;

// Renders the controls alone in a host, as the settings and the flow do.
struct Controls {
  explicit Controls(WindowsWorld& world)
      : controls(FinishNoticeControls::make(world.runtime, world.defaults, world.notifications,
                                            world.services().openURL)),
        host(ViewHost::create(world.runtime, [this] { return vstack(controls.rows()); })) {
    controls.dependOn(*host);
  }
  // Gathers the labels of these four view types only; a row made of another type would not show up
  // in the comparisons.
  std::vector<std::string> shown() const {
    return testing::labels(&host->view(),
                           {ViewType::picker, ViewType::toggle, ViewType::text, ViewType::button});
  }
  // Declared before the host because members are initialised in this order and the host's render
  // function reads controls. That function also captures this, so a Controls object must stay
  // where it was built.
  FinishNoticeControls controls;
  std::shared_ptr<ViewHost> host;
};

// "Dismiss after" needs both the menu style and auto-dismiss; the macOS style ignores that switch.
// A fallback adds its note and the settings button under the menu style, while off leaves only the
// style picker.
TEST(FinishNoticeControls, TheControlsFollowTheStyleAndTheFallback) {
  struct Case {
    FinishNotice style;
    std::optional<Fallback> fallback;
    bool autoDismiss;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {FinishNotice::menu,
       std::nullopt,
       true,
       {"Notification style", "Notify when", "Auto-dismiss", "Dismiss after"}},
      {FinishNotice::menu,
       std::nullopt,
       false,
       {"Notification style", "Notify when", "Auto-dismiss"}},
      {FinishNotice::macOS,
       std::nullopt,
       true,
       {"Notification style", "Notify when", kBannerNote, "Open Notifications Settings…"}},
      {FinishNotice::off, std::nullopt, true, {"Notification style"}},
      // A denial stored beside "off" tells nothing about a menu-bar notice.
      {FinishNotice::off, Fallback::denied, true, {"Notification style"}},
      {FinishNotice::menu,
       Fallback::denied,
       true,
       {"Notification style", "Notify when", "Auto-dismiss", "Dismiss after", kDeniedNote,
        "Open Notifications Settings…"}},
      {FinishNotice::menu,
       Fallback::unavailable,
       false,
       {"Notification style", "Notify when", "Auto-dismiss", kUnavailableNote,
        "Open Notifications Settings…"}},
  };
  // Each case gets its own world, and the defaults and style are set before the controls are
  // built, so the first render already shows the case.
  for (const Case& c : cases) {
    WindowsWorld world;
    world.defaults.set("finishAutoDismiss", DefaultsValue(c.autoDismiss));
    world.notifications->setStyle(c.style, c.fallback);
    Controls controls(world);
    EXPECT_THAT(controls.shown(), ElementsAreArray(c.shown))
        << storedString(c.style) << (c.fallback ? storedString(*c.fallback) : "");
  }
}

// Follows the picker through three stages: choice queued, waiting for the answer, refused. While
// waiting, the picker shows macOS although the stored style is still menu, so an interrupted
// request leaves the old setting in place.
TEST(FinishNoticeControls, ChoosingMacosWaitsForThePermissionThenFallsBackOnRefusal) {
  WindowsWorld world;
  world.centre.setPromptAnswer(PromptAnswer::refuse, 2.0);
  Controls controls(world);
  // The picker's choice goes through the announcements from a main-queue task.
  const View* picker =
      testing::element(&controls.host->view(), ViewType::picker, "Notification style");
  ASSERT_NE(picker, nullptr);
  picker->onChoose("macOS");
  // Still false: the handler has only queued the work, and settling the world is what runs it.
  EXPECT_EQ(world.notifications->requesting(), false);
  world.settle();
  EXPECT_TRUE(world.notifications->requesting());
  controls.host->renderIfNeeded();
  EXPECT_THAT(controls.shown(), ElementsAre("Notification style", kWaitingForPermission));
  EXPECT_EQ(
      testing::element(&controls.host->view(), ViewType::picker, "Notification style")->selected,
      "macOS");
  // The stored style did not change while waiting.
  EXPECT_EQ(world.defaults.stringValue("finishNotice"), "menu");

  // Matches the 2.0 seconds given to setPromptAnswer, so the refusal arrives now and the picker
  // goes back to menu.
  world.runtime.advanceBy(2.0);
  controls.host->renderIfNeeded();
  EXPECT_EQ(
      testing::element(&controls.host->view(), ViewType::picker, "Notification style")->selected,
      "menu");
  EXPECT_TRUE(testing::showsText(&controls.host->view(), kDeniedNote));
}

// Switching auto-dismiss off hides the seconds picker but keeps the stored 10, which is selected
// again when the switch returns.
TEST(FinishNoticeControls, TurningAutoDismissBackOnShowsTheStoredSeconds) {
  WindowsWorld world;
  world.defaults.set("finishSeconds", DefaultsValue(10));
  Controls controls(world);
  const View* seconds = testing::element(&controls.host->view(), ViewType::picker, "Dismiss after");
  ASSERT_NE(seconds, nullptr);
  EXPECT_EQ(seconds->selected, "10");
  std::vector<std::string> labels;
  for (const auto& option : seconds->options) labels.push_back(option.label);
  EXPECT_THAT(labels, ElementsAre("3 seconds", "5 seconds", "10 seconds", "30 seconds"));

  // Elements are looked up afresh after each render; the seconds pointer must not be reused, since
  // its picker leaves the view here.
  testing::element(&controls.host->view(), ViewType::toggle, "Auto-dismiss")->onToggle(false);
  controls.host->renderIfNeeded();
  EXPECT_EQ(testing::element(&controls.host->view(), ViewType::picker, "Dismiss after"), nullptr);
  testing::element(&controls.host->view(), ViewType::toggle, "Auto-dismiss")->onToggle(true);
  controls.host->renderIfNeeded();
  EXPECT_EQ(testing::element(&controls.host->view(), ViewType::picker, "Dismiss after")->selected,
            "10");
  testing::element(&controls.host->view(), ViewType::picker, "Dismiss after")->onChoose("30");
  EXPECT_EQ(world.defaults.integerValue("finishSeconds"), 30);
}

// The first press succeeds and opens one address. The second fails on the current pane and goes on
// to the legacy one. Failed attempts are recorded too, hence three entries in all.
TEST(FinishNoticeControls, TheSettingsButtonFallsBackToTheOlderPane) {
  WindowsWorld world;
  world.notifications->setStyle(FinishNotice::macOS, std::nullopt);
  Controls controls(world);
  const View* open =
      testing::element(&controls.host->view(), ViewType::button, "Open Notifications Settings…");
  ASSERT_NE(open, nullptr);
  open->onTap();
  EXPECT_THAT(world.opened, ElementsAre(std::string(kNotificationsPaneURL)));
  world.openSucceeds = false;
  open->onTap();
  EXPECT_THAT(world.opened,
              ElementsAre(std::string(kNotificationsPaneURL), std::string(kNotificationsPaneURL),
                          std::string(kLegacyNotificationsPaneURL)));
}

TEST(FinishNoticeControls, ThePermissionIsRecheckedOnAppearingAndOnEachActivation) {
  WindowsWorld world;
  world.centre.setStatus(AuthorizationStatus::authorized);
  world.notifications->setStyle(FinishNotice::macOS, std::nullopt);
  // The status changes after the watch is built but before the world settles, and the watch still
  // sees the denial: its first check reads the status when the queued work runs.
  auto watch = std::make_unique<NoticePermissionWatch>(world.runtime, world.toolkit.application(),
                                                       world.notifications);
  // Revoked in System Settings while the controls show: seen on appearing...
  world.centre.setStatus(AuthorizationStatus::denied);
  world.settle();
  world.runtime.runUntilIdle();
  EXPECT_EQ(world.notifications->style(), FinishNotice::menu);
  EXPECT_EQ(world.notifications->fallback(), Fallback::denied);

  // ...and allowed again before the user comes back: seen on activation.
  world.centre.setStatus(AuthorizationStatus::authorized);
  // Leaving and returning stands for the trip to System Settings; the activation triggers the new
  // check, which clears the fallback.
  world.toolkit.application().deactivate();
  world.toolkit.application().activate();
  world.runtime.runUntilIdle();
  EXPECT_EQ(world.notifications->fallback(), std::nullopt);

  // Once the controls are gone, activation checks nothing.
  watch.reset();
  world.centre.setStatus(AuthorizationStatus::denied);
  // A denied permission under the macOS style is the state that fell back to menu above. The style
  // staying macOS therefore shows that no check ran.
  world.notifications->setStyle(FinishNotice::macOS, std::nullopt);
  world.toolkit.application().deactivate();
  world.toolkit.application().activate();
  world.runtime.runUntilIdle();
  EXPECT_EQ(world.notifications->style(), FinishNotice::macOS);
}

}  // namespace
}  // namespace drovane
