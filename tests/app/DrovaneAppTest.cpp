/*
 * Runs the application's composition over in-memory services and checks that outside events reach
 * the right window. A test calls launch, feeds in a reopen, a notification answer or a tap, and
 * advances virtual time before looking, since the effects may be queued. Without
 * completedOnboarding the launch is a first run and shows the welcome window, so tests about the
 * popover store that preference before launching.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/DrovaneApp.h"
#include "app/LaunchKind.h"
#include "tracking/TrackedTransfers.h"
#include "windows/WindowsTestSupport.h"

namespace drovane {
namespace {

// The composition root over in-memory stand-ins, in virtual time.
struct AppFixture {
  explicit AppFixture(std::optional<AppleEvent> event = launchEvent(LaunchKind::manual))
      : app(DrovaneApp::Platform{world.runtime, world.toolkit, world.defaults, world.accessibility,
                                 world.workspace, world.centre, world.loginRecord, world.framework,
                                 world.strings, Logger(), Logger(), world.bundle,
                                 [this](std::string_view url) {
                                   // The view is copied into a string because it need not outlive
                                   // the call. Returning true reports success, so
                                   // openNotificationsSettings would not go on to its older URL.
                                   opened.emplace_back(url);
                                   return true;
                                 },
                                 [](std::string_view) {}, tracked, event}) {}

  bool popoverShown() const { return !world.toolkit.shownPopovers().empty(); }
  // Counts visible windows of the ordinary kind only, so an open popover does not change the
  // number.
  std::size_t ordinaryWindows() const {
    std::size_t count = 0;
    for (const auto& window : world.toolkit.windows()) {
      if (window->kind() == WindowKind::window && window->isVisible()) ++count;
    }
    return count;
  }

  // world, tracked and opened must be declared before app, which is constructed from them and is
  // destroyed first.
  testing::WindowsWorld world;
  TrackedTransfers tracked{std::nullopt};
  std::vector<std::string> opened;
  DrovaneApp app;
};

TEST(DrovaneApp, LaunchCreatesEverythingAndEventsBeforeItOpenNothing) {
  AppFixture f;
  // A reopen before launch has no menu bar to act on; it must neither open anything nor create one
  // early.
  f.world.toolkit.application().reopen();
  f.world.settle();
  EXPECT_FALSE(f.popoverShown());
  EXPECT_EQ(f.app.menuBar(), nullptr);

  f.app.launch();
  f.world.settle();
  ASSERT_TRUE(f.app.menuBar());
  ASSERT_TRUE(f.app.store());
  EXPECT_TRUE(f.app.store()->started());
  ASSERT_NE(f.app.updater(), nullptr);
  // A first run: the welcome window, no popover.
  ASSERT_TRUE(f.app.onboarding().window());
  EXPECT_TRUE(f.app.onboarding().window()->isVisible());
  EXPECT_FALSE(f.popoverShown());

  // Reopening now opens the popover, and opens no window of its own.
  const auto windowsBefore = f.ordinaryWindows();
  // The welcome window is still open here, so the popover has to appear beside it without the
  // count of ordinary windows changing.
  f.world.toolkit.application().reopen();
  f.world.runtime.advanceBy(0.1);
  EXPECT_TRUE(f.popoverShown());
  EXPECT_EQ(f.ordinaryWindows(), windowsBefore);
}

TEST(DrovaneApp, NotificationsShowInFrontAndAClickOpensThePopover) {
  AppFixture f;
  f.world.defaults.set("completedOnboarding", DefaultsValue(true));
  f.app.launch();
  // Permission is granted before anything is added, so that the notification is delivered and its
  // presentation options can be read.
  f.world.centre.setStatus(AuthorizationStatus::authorized);
  f.world.centre.add({"a", {"Transfer complete", "Movie.mov", true}},
                     [](std::optional<NotificationError>) {});
  f.world.settle();
  ASSERT_EQ(f.world.centre.delivered().size(), 1u);
  // Shown as a banner with its sound although Drovane is in front.
  const unsigned shown = f.world.centre.delivered()[0].presentationOptions;
  EXPECT_NE(shown & kPresentationBanner, 0u);
  EXPECT_NE(shown & kPresentationSound, 0u);

  // A second notification is added so that there is one to dismiss and one to click.
  f.world.centre.add({"b", {"Transfer complete", "Other.mov", true}},
                     [](std::optional<NotificationError>) {});
  f.world.settle();
  // The dismissal comes first: had the click opened the popover already, its absence could no
  // longer be checked.
  ASSERT_TRUE(f.world.centre.respond(0, kDismissActionIdentifier));
  f.world.runtime.advanceBy(0.1);
  EXPECT_FALSE(f.popoverShown());
  ASSERT_TRUE(f.world.centre.respond(0, kDefaultActionIdentifier));
  f.world.runtime.advanceBy(0.1);
  EXPECT_TRUE(f.popoverShown());
}

TEST(DrovaneApp, ThePopoversSettingsButtonOpensTheSettingsWindow) {
  AppFixture f;
  f.world.defaults.set("completedOnboarding", DefaultsValue(true));
  f.app.launch();
  f.app.menuBar()->openPopover();
  f.world.runtime.advanceBy(0.1);
  ASSERT_TRUE(f.popoverShown());
  // The result is false although the tap takes effect: the lines below find the popover closed and
  // the settings window open.
  EXPECT_FALSE(f.world.input.tap("Settings…"));
  f.world.runtime.advanceBy(0.1);
  EXPECT_FALSE(f.popoverShown());
  ASSERT_TRUE(f.app.settings().window());
  EXPECT_TRUE(f.app.settings().window()->isVisible());
}

}  // namespace
}  // namespace drovane
