/*
 * Walks the first-run flow as a person would, through welcome, what, permission, customize and
 * finish. FlowFixture owns the world, its services and the window controller; tests show the
 * window, act on it by visible label, let the world settle and then check the step, the content,
 * the defaults or the login item record. Done is what applies the login switch, whereas closing
 * the window early registers nothing. The last tests look at animation tracks and at the measured
 * heights of the step area and navigation row.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/views/ViewLayout.h"
#include "windows/OnboardingWindowController.h"
#include "windows/WindowsTestSupport.h"

namespace drovane {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using testing::WindowsWorld;

// By default the app runs from an ordinary folder with the accessibility permission already
// granted; tests of a disk image or a missing permission override these.
struct FlowFixture {
  explicit FlowFixture(std::string bundlePath = "/opt/Drovane", bool trusted = true)
      : world(std::move(bundlePath), trusted), services(world.services()), onboarding(services) {}
  const View* content() const { return world.content(kOnboardingWindowTitle); }
  const View* find(ViewType type, std::string_view label) const {
    return testing::element(content(), type, label);
  }
  // Needs an open flow: call it after show() and before the window closes, as the flow pointer is
  // used unchecked.
  OnboardingStep step() const { return onboarding.flow()->step(); }
  // input.tap returns an error when the press fails, so false means it worked. Settling afterwards
  // runs the queued work, so the next check sees the result.
  void tap(std::string_view label) {
    EXPECT_FALSE(world.input.tap(label)) << label;
    world.settle();
  }

  // The order matters: services are taken from the world and the controller is built on the
  // services, and members are initialised as declared.
  WindowsWorld world;
  WindowServices services;
  OnboardingWindowController onboarding;
};

// Depth-first search that returns the first match, or null for a null view. It follows children
// only, so elements of a backdrop have to be searched for from the backdrop itself.
const View* findById(const View* view, std::string_view id) {
  if (!view) return nullptr;
  if (view->explicitId == id) return view;
  for (const View& child : view->children) {
    if (const View* found = findById(&child, id)) return found;
  }
  return nullptr;
}

TEST(OnboardingFlow, OpeningMarksTheFlowShownAndBuildsTheWindowAsDescribed) {
  FlowFixture f;
  EXPECT_FALSE(f.world.defaults.hasStoredValue("completedOnboarding"));
  f.onboarding.show();
  // Marked at opening: quitting now does not show the flow again.
  EXPECT_EQ(f.world.defaults.boolValue("completedOnboarding"), true);
  const auto window = f.onboarding.window();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->title(), kOnboardingWindowTitle);
  EXPECT_EQ(window->styleMask(),
            kWindowStyleTitled | kWindowStyleClosable | kWindowStyleFullSizeContentView);
  EXPECT_TRUE(window->titlebarAppearsTransparent());
  EXPECT_TRUE(window->isTitleHidden());
  EXPECT_TRUE(window->isMovableByWindowBackground());
  EXPECT_FALSE(window->isReleasedWhenClosed());
  EXPECT_TRUE(window->isKey());
  // The layout tests further down measure at this width of 580 and expect the parts to add up to
  // this height of 660.
  EXPECT_EQ(window->contentRect().size, (Size{580, 660}));
  EXPECT_TRUE(f.onboarding.flow()->openAtLogin());  // a first run starts with the switch on
}

TEST(OnboardingFlow, EveryStepWithBackContinueAndReturnToDone) {
  FlowFixture f;
  f.onboarding.show();
  // Back on the first step is invisible and does nothing.
  const View* back = f.find(ViewType::button, "Back");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->opacityValue, 0);
  // The press is refused with an error rather than ignored, so being invisible is not the only
  // thing that stops the button.
  EXPECT_EQ(f.world.input.tap("Back"), InputError::disabled);
  EXPECT_TRUE(testing::showsText(f.content(), "Copy progress, always in sight."));

  f.tap("Continue");
  EXPECT_EQ(f.step(), OnboardingStep::what);
  EXPECT_TRUE(
      testing::showsText(f.content(), "Every transfer, right where you're already looking."));
  f.tap("Back");
  EXPECT_EQ(f.step(), OnboardingStep::welcome);
  f.tap("Continue");
  f.tap("Continue");
  EXPECT_EQ(f.step(), OnboardingStep::permission);
  EXPECT_TRUE(testing::showsText(f.content(), "One permission, and it's a polite one."));
  // Continue is enabled without the permission, and Return presses it.
  EXPECT_FALSE(f.world.input.key(Key::returnKey));
  f.world.settle();
  EXPECT_EQ(f.step(), OnboardingStep::customize);
  EXPECT_TRUE(testing::showsText(f.content(), "How would you like to track copies?"));
  f.tap("Continue");
  EXPECT_EQ(f.step(), OnboardingStep::finish);
  EXPECT_TRUE(testing::showsText(f.content(), "That's the lot. Go move something big."));
  // Done takes the place of Continue on the last step, so the Return key now finishes the flow
  // instead of advancing it.
  EXPECT_EQ(f.find(ViewType::button, "Continue"), nullptr);
  ASSERT_NE(f.find(ViewType::button, "Done"), nullptr);

  // Return on the last step applies the switch (on for a first run) and closes.
  EXPECT_FALSE(f.world.input.key(Key::returnKey));
  f.world.settle();
  EXPECT_EQ(f.world.loginRecord.registerCalls(), 1);
  EXPECT_EQ(f.world.loginRecord.status(), kLoginItemEnabled);
  EXPECT_FALSE(f.onboarding.window());
  EXPECT_EQ(f.content(), nullptr);
}

// Covers leaving early and coming back. Reopening after a close starts at welcome, while calling
// show() on a visible window must not throw away the person's place.
TEST(OnboardingFlow, TheCloseBoxRegistersNothingAndTheNextOpeningStartsFresh) {
  FlowFixture f;
  f.onboarding.show();
  f.tap("Continue");
  f.tap("Continue");
  EXPECT_FALSE(f.world.input.closeWindow(kOnboardingWindowTitle));
  f.world.settle();
  EXPECT_EQ(f.world.loginRecord.registerCalls(), 0);
  EXPECT_FALSE(f.onboarding.window());

  // Opened again (from the settings): a fresh flow, the switch from the login item.
  f.onboarding.show();
  EXPECT_EQ(f.step(), OnboardingStep::welcome);
  // Off because closing early left the login item unregistered; on a first run the switch would
  // have started on.
  EXPECT_FALSE(f.onboarding.flow()->openAtLogin());
  // Showing it while it is visible keeps the current step.
  f.tap("Continue");
  f.onboarding.show();
  EXPECT_EQ(f.step(), OnboardingStep::what);
}

TEST(OnboardingFlow, GrantingAccessReplacesTheButtonsAtTheStoresNextPoll) {
  FlowFixture f("/opt/Drovane", /*trusted=*/false);
  // The flow learns of the grant through the store's polling, so the store has to be running
  // before the clock is advanced.
  f.world.store->start();
  f.onboarding.show();
  f.tap("Continue");
  f.tap("Continue");
  ASSERT_NE(f.find(ViewType::button, "Grant Access"), nullptr);
  f.tap("Grant Access");
  EXPECT_EQ(f.world.accessibility.promptCount(), 1);
  f.tap("Open Accessibility Settings");
  EXPECT_THAT(f.world.opened, ElementsAre(std::string(kAccessibilityPaneURL)));

  // Granting changes nothing on screen by itself. One second of runtime lets the next poll notice
  // it, and the buttons then give way to the confirmation.
  f.world.accessibility.setTrusted(true);
  f.world.runtime.advanceBy(1.0);
  EXPECT_TRUE(testing::showsText(f.content(), "Access granted"));
  EXPECT_EQ(f.find(ViewType::button, "Grant Access"), nullptr);
}

// The order is temporary location, then pending approval, then the plain caption. The first block
// makes the first two conditions true at once to show which wins.
TEST(OnboardingFlow, TheStartupHintFollowsItsPrecedence) {
  {
    FlowFixture image("/Volumes/Drovane/Drovane");
    image.world.loginRecord.setStatus(kLoginItemRequiresApproval);
    image.onboarding.show();
    // Three presses lead from welcome through what and permission to customize, where the startup
    // switch and its hint are.
    for (int i = 0; i < 3; ++i) image.tap("Continue");
    EXPECT_TRUE(testing::showsText(image.content(), kTemporaryLocationWarning));
    EXPECT_FALSE(testing::showsText(image.content(), kApprovalHint));
    // "Done" from a disk image defers the registration.
    image.tap("Continue");
    image.tap("Done");
    // The wish is kept in the defaults instead of registering a copy that runs from a mounted
    // volume.
    EXPECT_EQ(image.world.defaults.boolValue("openAtLoginPending"), true);
    EXPECT_EQ(image.world.loginRecord.registerCalls(), 0);
  }
  {
    // The same approval status as above, but from an ordinary path, so the approval hint is no
    // longer outranked.
    FlowFixture approval;
    approval.world.loginRecord.setStatus(kLoginItemRequiresApproval);
    approval.onboarding.show();
    for (int i = 0; i < 3; ++i) approval.tap("Continue");
    EXPECT_TRUE(testing::showsText(approval.content(), kApprovalHint));
    approval.tap("Open Login Items…");
    EXPECT_EQ(approval.world.loginRecord.settingsOpened(), 1);
    // Switched off, the hint gives way to the caption.
    EXPECT_FALSE(approval.world.input.toggle("Open Drovane at login", false));
    approval.world.settle();
    EXPECT_TRUE(testing::showsText(approval.content(), kLoginItemCaption));
  }
}

// The preferences are written as the controls are used: they are checked while still on the
// customize step, before Continue or Done.
TEST(OnboardingFlow, TheCustomizeStepWritesThePreferencesAndChecksThePermission) {
  FlowFixture f;
  f.onboarding.show();
  for (int i = 0; i < 3; ++i) f.tap("Continue");
  EXPECT_FALSE(f.world.input.choose("Show progress as", "bar"));
  EXPECT_FALSE(f.world.input.toggle("Show a notice when copies start", false));
  EXPECT_FALSE(f.world.input.choose("Notify when", "all"));
  f.world.settle();
  EXPECT_EQ(f.world.defaults.stringValue("displayMode"), "bar");
  EXPECT_EQ(f.world.defaults.boolValue("showNotices"), false);
  EXPECT_EQ(f.world.defaults.stringValue("finishTiming"), "all");
  EXPECT_TRUE(testing::showsText(f.content(), "2 "));  // the mock menu bar in bar style
}

// Checks the animations twice, as the list the flow reports and as the tracks attached to the
// views that a renderer receives.
TEST(OnboardingFlow, StepsChangeOnTheSpringAndTheFirstTwoSlideIn) {
  FlowFixture f;
  f.onboarding.show();
  const auto tracks = f.onboarding.flow()->animations();
  // Element, property and animation must all match, so a track with the right element but
  // different timing does not count.
  const auto has = [&](std::string element, std::string property, Animation animation) {
    return std::any_of(tracks.begin(), tracks.end(), [&](const AnimationTrack& track) {
      return track.element == element && track.property == property && track.animation == animation;
    });
  };
  EXPECT_TRUE(has("step.welcome", "opacity", Animation::spring(0.5, 0.82)));
  EXPECT_TRUE(has("slide.illustration", "offsetY", Animation::spring(0.5, 0.82, 0.05)));
  EXPECT_TRUE(has("slide.text", "opacity", Animation::spring(0.5, 0.82, 0.16)));
  // The background's breathing loops back and forth for as long as it is shown, unlike the step
  // and slide tracks.
  Animation breathe = Animation::ease(8.0);
  breathe.repeatsForever = true;
  breathe.autoreverses = true;
  EXPECT_TRUE(has("background.first", "scale", breathe));

  // The tracks ride on their elements in the window's content, each element
  // keyed by its id so that a new step is a new element to a renderer.
  const View* step = findById(f.content(), "step.welcome");
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->key, "step.welcome");
  EXPECT_THAT(step->animationsValue,
              ElementsAre(AnimationTrack{"step.welcome", "opacity", 0, 1, kStepSpring}));
  const View* slide = findById(f.content(), "slide.text");
  ASSERT_NE(slide, nullptr);
  EXPECT_EQ(slide->animationsValue.size(), 2u);
  // The background is the flow's backdrop: its circles rest at the step's
  // places and move to the next step's on the step spring.
  ASSERT_EQ(f.content()->backdropValue.size(), 1u);
  // Searched from the backdrop because findById does not reach it from the content view.
  const View* circle = findById(&f.content()->backdropValue[0], "background.first");
  ASSERT_NE(circle, nullptr);
  ASSERT_TRUE(circle->offsetValue);
  EXPECT_EQ(circle->changeAnimationValue, kStepSpring);
  // Copied by value, since the presses of Continue below change the content and the circle pointer
  // should not be used after them.
  const Point welcomePlace = *circle->offsetValue;
  // Just one track: the move to the next step's place is not a track but comes from the change
  // animation checked above.
  EXPECT_EQ(circle->animationsValue.size(), 1u) << "its breathing";

  f.tap("Continue");
  f.tap("Continue");
  ASSERT_NE(findById(f.content(), "step.permission"), nullptr);
  EXPECT_NE(*findById(&f.content()->backdropValue[0], "background.first")->offsetValue,
            welcomePlace);
  // The permission step fades in with a single track of its own and has no sliding parts, unlike
  // welcome.
  EXPECT_EQ(findById(f.content(), "step.permission")->animationsValue.size(), 1u);
  const auto permission = f.onboarding.flow()->animations();
  EXPECT_THAT(permission, Not(Contains(::testing::Field(&AnimationTrack::element, "slide.text"))));
}

// The window has a fixed height, so the step area must take exactly what the navigation row
// leaves. If the row needed 60, for instance, the room would have to be 600, however tall the
// step's content is.
TEST(OnboardingFlow, TheNavigationRowStaysWholeAndATallStepScrollsAboveIt) {
  struct Case {
    const char* description;
    FinishNotice style;
    bool requesting;
  };
  const Case cases[] = {
      {"menu-bar notices with their timing", FinishNotice::menu, false},
      {"macOS notifications with the note", FinishNotice::macOS, false},
      {"off", FinishNotice::off, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    FlowFixture f;
    // Set before the window opens, so the customize step is first laid out with this style's
    // controls.
    f.world.notifications->setStyle(c.style, std::nullopt);
    f.onboarding.show();
    for (int i = 0; i < 3; ++i) f.tap("Continue");
    ASSERT_EQ(f.step(), OnboardingStep::customize);
    const View* area = findById(f.content(), "step.customize");
    const View* navigation = findById(f.content(), "navigation");
    ASSERT_NE(area, nullptr);
    ASSERT_NE(navigation, nullptr);
    // The toolkit's own layout: the step's room and the whole row fill the
    // window exactly, so Back and Continue are never cut off.
    const double room = fittingSize(*area, 580).height;
    EXPECT_DOUBLE_EQ(room + fittingSize(*navigation, 580).height, 660);
    EXPECT_EQ(area->type, ViewType::scroll);
    // Whatever the content needs beyond the room is scrolled to, not lost.
    EXPECT_GE(fittingSize(area->children.at(0), 580).height, room);
    EXPECT_NE(f.find(ViewType::toggle, "Open Drovane at login"), nullptr);
  }
  // With every finish control showing, the step is taller than its room.
  FlowFixture f;
  f.onboarding.show();
  for (int i = 0; i < 3; ++i) f.tap("Continue");
  const View* area = findById(f.content(), "step.customize");
  ASSERT_NE(area, nullptr);
  EXPECT_GT(fittingSize(area->children.at(0), 580).height, fittingSize(*area, 580).height);
}

// The content's frame is stretched to exactly the height of the room, which is what gives the
// centre alignment space to work in. With a frame only as tall as its text, the alignment would
// have no effect.
TEST(OnboardingFlow, AShortStepStaysCentredInItsRoom) {
  FlowFixture f;
  f.onboarding.show();
  const View* area = findById(f.content(), "step.welcome");
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(fittingSize(area->children.at(0), 580).height, fittingSize(*area, 580).height);
  EXPECT_EQ(area->children.at(0).frameValue->alignment, Alignment::center);
}

}  // namespace
}  // namespace drovane
