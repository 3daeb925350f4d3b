/*
 * Checks the order in which the application delegate launches and when it opens the popover. The
 * fixture gives the delegate callbacks that record their names or count popovers, so a test sets
 * preferences and a launch event, runs the launch and reads the record. Both must be set before
 * applicationDidFinishLaunching, whose outcome depends on them. A popover asked for by a
 * notification waits in the virtual runtime's queue, which has to be run before counting.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/LaunchKind.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/runtime/VirtualRuntime.h"
#include "preferences/PreferenceDefaults.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;

struct Fixture {
  Fixture() : delegate(launch()) {}

  // The callbacks capture this and read the members when they are called, not when they are made.
  // A test can therefore change event or duringLaunch after the fixture is built, but the fixture
  // must stay at one address.
  AppDelegate::Launch launch() {
    return {runtime,
            defaults,
            [this](UserDefaults& d) {
              steps.push_back("defaults");
              registerPreferenceDefaults(d);
            },
            [this](AppDelegate&) { steps.push_back("notificationDelegate"); },
            [this] { steps.push_back("updater"); },
            [this] {
              steps.push_back("store");
              // Runs in the middle of the launch, after the store step and before the menu bar
              // step, for events that arrive in that gap.
              if (duringLaunch) duringLaunch();
            },
            [this] {
              steps.push_back("menuBar");
              // The delegate gets its way to open a popover only as this step's result, so a
              // popover counted earlier would be impossible.
              return AppDelegate::OpenPopover([this] { ++popovers; });
            },
            [this] { steps.push_back("start"); },
            [this] { steps.push_back("pendingLoginItem"); },
            [this] { steps.push_back("onboarding"); },
            [this] { return event; }};
  }

  VirtualRuntime runtime;
  InMemoryUserDefaults defaults;
  std::vector<std::string> steps;
  std::optional<AppleEvent> event = launchEvent(LaunchKind::manual);
  std::function<void()> duringLaunch;
  int popovers = 0;
  // Must stay the last member: it is built from launch(), which hands over runtime and defaults,
  // and members are constructed in the order they are declared.
  AppDelegate delegate;
};

TEST(AppDelegate, LaunchRunsEachStepAfterWhatItNeedsAndAFirstRunOpensOnlyTheWelcome) {
  Fixture f;
  // With this set, a manual launch after onboarding would open the popover, so the zero count
  // below shows that the first run takes precedence.
  f.defaults.set("hideWhenIdle", DefaultsValue(true));
  f.delegate.applicationDidFinishLaunching();
  // What each step relies on having happened before it.
  struct Need {
    const char* step;
    const char* before;
    const char* why;
  };
  const Need needs[] = {
      {"notificationDelegate", "defaults", "nothing reads a preference before registration"},
      {"menuBar", "store", "the menu bar observes the store"},
      {"start", "menuBar", "the first scan's starts and finishes reach the menu bar"},
      {"start", "notificationDelegate", "a finish posted at once is presented in front"},
      {"onboarding", "pendingLoginItem", "the flow's switch reads the settled login item"},
  };
  // A step that never ran gets the position one past the end. If it is the earlier step of a pair,
  // the comparison fails; if it is the later one, the comparison passes and the count of eight
  // catches it.
  const auto at = [&f](const char* step) {
    return std::find(f.steps.begin(), f.steps.end(), step) - f.steps.begin();
  };
  for (const Need& need : needs) {
    EXPECT_LT(at(need.before), at(need.step))
        << need.step << " after " << need.before << ": " << need.why;
  }
  EXPECT_EQ(f.steps.size(), 8u);  // every step once
  EXPECT_EQ(f.popovers, 0);
  // The migration ran first: finishNotice was stored by step 1.
  EXPECT_EQ(f.defaults.stringValue("finishNotice"), "menu");
}

TEST(AppDelegate, LaterLaunchesOpenThePopoverOnlyForTheUserWithHideWhenIdle) {
  struct Case {
    const char* name;
    std::optional<bool> hideWhenIdle;
    std::optional<AppleEvent> event;
    int popovers;
  };
  // Carries the login-item mark as a keyword instead of as property data, the other place where it
  // can appear.
  const AppleEvent loginKeyword{kAEOpenApplication, std::nullopt, {keyAELaunchedAsLogInItem}};
  const Case cases[] = {
      {"double-click, hiding", true, launchEvent(LaunchKind::manual), 1},
      {"login item, hiding", true, launchEvent(LaunchKind::loginItem), 0},
      {"service, hiding", true, launchEvent(LaunchKind::service), 0},
      {"login-item keyword, hiding", true, loginKeyword, 0},
      {"no launch event, hiding", true, std::nullopt, 0},
      {"double-click, not hiding", false, launchEvent(LaunchKind::manual), 0},
      {"double-click, hiding never set", std::nullopt, launchEvent(LaunchKind::manual), 0},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.defaults.set("completedOnboarding", DefaultsValue(true));
    // No value leaves the key unwritten, so the registered default decides, and the last case
    // shows that it does not hide.
    if (c.hideWhenIdle) f.defaults.set("hideWhenIdle", DefaultsValue(*c.hideWhenIdle));
    f.event = c.event;
    f.delegate.applicationDidFinishLaunching();
    EXPECT_EQ(f.popovers, c.popovers) << c.name;
    // Onboarding is the last step of a first run, so a different last step shows that it was
    // skipped.
    EXPECT_NE(f.steps.back(), "onboarding") << c.name;
  }
}

TEST(AppDelegate, ACompletedOnboardingOfAnotherKindCountsAsAFirstRun) {
  Fixture f;
  // A string is stored where a boolean is expected; it must not be taken as true.
  f.defaults.set("completedOnboarding", DefaultsValue("yes"));
  f.delegate.applicationDidFinishLaunching();
  EXPECT_EQ(f.steps.back(), "onboarding");
}

TEST(AppDelegate, ReopenOpensThePopoverOnceTheMenuBarExistsAndAnswersFalse) {
  Fixture f;
  f.defaults.set("completedOnboarding", DefaultsValue(true));
  EXPECT_FALSE(f.delegate.applicationShouldHandleReopen(false));
  EXPECT_EQ(f.popovers, 0);
  // A reopen that arrives during launch, before the menu bar, does nothing.
  f.duringLaunch = [&] { EXPECT_FALSE(f.delegate.applicationShouldHandleReopen(false)); };
  // hideWhenIdle is not set, so the launch opens no popover of its own. A count still at zero
  // afterwards means the early reopen was dropped, not kept for later.
  f.delegate.applicationDidFinishLaunching();
  EXPECT_EQ(f.popovers, 0);
  // The popover opens even when told that windows are visible. The answer is false in both cases.
  EXPECT_FALSE(f.delegate.applicationShouldHandleReopen(true));
  EXPECT_EQ(f.popovers, 1);
}

TEST(AppDelegate, NotificationClicksOpenThePopoverDismissalsDoNotAndBothComplete) {
  Fixture f;
  f.defaults.set("completedOnboarding", DefaultsValue(true));
  std::vector<std::string> completed;
  // Before launch: no menu bar, nothing opens, the handler still runs.
  f.delegate.didReceiveNotificationResponse(kNotificationDefaultAction,
                                            [&] { completed.push_back("early click"); });
  f.runtime.runUntilIdle();
  EXPECT_EQ(f.popovers, 0);

  f.delegate.applicationDidFinishLaunching();
  f.delegate.didReceiveNotificationResponse("com.apple.UNNotificationDismissActionIdentifier", [&] {
    completed.push_back("dismiss (" + std::to_string(f.popovers) + ")");
  });
  // Each handler notes the popover count at the moment it runs. "dismiss (0)" followed by "click
  // (1)" thus proves both that the dismissal opened nothing and that the click's popover came
  // before its handler.
  f.delegate.didReceiveNotificationResponse(kNotificationDefaultAction, [&] {
    completed.push_back("click (" + std::to_string(f.popovers) + ")");
  });
  // The popover opens from the main queue, then the handler is called.
  EXPECT_EQ(f.popovers, 0);
  f.runtime.runUntilIdle();
  EXPECT_EQ(f.popovers, 1);
  EXPECT_THAT(completed, ElementsAre("early click", "dismiss (0)", "click (1)"));
}

TEST(AppDelegate, NotificationsInFrontAreShownAsBannerListAndSound) {
  Fixture f;
  // Starts with no option set, so the checks also fail if the handler is never called.
  unsigned answered = 0;
  f.delegate.willPresentNotification([&](unsigned options) { answered = options; });
  // Each bit is tested alone, so a failure names the missing option and extra options do no harm.
  for (const unsigned shown : {kPresentationBanner, kPresentationList, kPresentationSound}) {
    EXPECT_NE(answered & shown, 0u) << shown;
  }
}

}  // namespace
}  // namespace drovane
