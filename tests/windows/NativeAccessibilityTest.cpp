/*
 * Opens the settings window and each first-run step, converts the view content to the native node
 * tree and collects the keys of visible controls that have no accessibility label or are not
 * accessibility elements. An empty list is a pass; otherwise the keys in the failure message
 * identify the controls to fix.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/appkit/NativeViewTree.h"
#include "windows/OnboardingWindowController.h"
#include "windows/SettingsWindowController.h"
#include "windows/WindowsTestSupport.h"

namespace drovane {
namespace {

using testing::WindowsWorld;

// Containers and text count too when they are marked clickable. A new native control kind has to
// be added here, or it goes unchecked unless it is clickable.
bool isActionable(const NativeNode& node) {
  switch (node.kind) {
    case NativeKind::pushButton:
    case NativeKind::symbolButton:
    case NativeKind::contentButton:
    case NativeKind::switchToggle:
    case NativeKind::checkbox:
    case NativeKind::popUpButton:
    case NativeKind::segmented:
      return true;
    default:
      return node.attributes.clickable;
  }
}

// The keys of the visible controls VoiceOver could not name.
void collectUnnamed(const NativeNode& node, std::vector<std::string>& unnamed) {
  // Returning here skips the whole subtree, so controls inside a hidden parent are not reported.
  if (node.attributes.hidden) return;
  if (isActionable(node) &&
      (node.attributes.accessibilityLabel.empty() || !node.attributes.isAccessibilityElement)) {
    unnamed.push_back(node.key);
  }
  for (const NativeNode& child : node.children) collectUnnamed(child, unnamed);
}

// Null content yields an empty list, which would look like a pass, so the tests first assert that
// the content exists.
std::vector<std::string> unnamedControls(const View* content) {
  std::vector<std::string> unnamed;
  if (content) collectUnnamed(nativeTree(*content), unnamed);
  return unnamed;
}

TEST(NativeAccessibility, EveryControlOfTheSettingsWindowHasTheLabelAPersonReads) {
  WindowsWorld world;
  WindowServices services = world.services();
  OnboardingWindowController onboarding(services);
  SettingsWindowController settings(services, onboarding);
  settings.show();
  ASSERT_NE(world.content(kSettingsWindowTitle), nullptr);
  EXPECT_THAT(unnamedControls(world.content(kSettingsWindowTitle)), ::testing::IsEmpty());
}

TEST(NativeAccessibility, EveryControlOfEachFirstRunStepHasTheLabelAPersonReads) {
  WindowsWorld world(/*bundlePath=*/"/opt/Drovane", /*trusted=*/false);
  WindowServices services = world.services();
  OnboardingWindowController onboarding(services);
  onboarding.show();
  // Five steps but four presses of Continue: the last step has no such button.
  for (int step = 0; step < 5; ++step) {
    const View* content = world.content(kOnboardingWindowTitle);
    ASSERT_NE(content, nullptr) << "step " << step;
    EXPECT_THAT(unnamedControls(content), ::testing::IsEmpty()) << "step " << step;
    if (step < 4) {
      EXPECT_FALSE(world.input.tap("Continue"));
      world.settle();
    }
  }
}

}  // namespace
}  // namespace drovane
