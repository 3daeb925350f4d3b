// The popover as the native display shows it: every control a person can
// act on carries the label VoiceOver reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "menubar/MenuBarTestSupport.h"
#include "platform/appkit/NativeViewTree.h"

namespace drovane::testing {
namespace {

// Visible controls, and tappable elements, by key with their labels.
void collectControls(const NativeNode& node, std::map<std::string, std::string>& controls) {
  if (node.attributes.hidden) return;
  bool control = node.kind == NativeKind::pushButton || node.kind == NativeKind::symbolButton ||
                 node.kind == NativeKind::contentButton || node.attributes.clickable;
  if (control) {
    controls[node.key] =
        node.attributes.isAccessibilityElement ? node.attributes.accessibilityLabel : "";
  }
  for (const NativeNode& child : node.children) collectControls(child, controls);
}

TEST(NativeAccessibility, ThePopoversRowsAndButtonsAreNamed) {
  MenuBarHarness h;
  h.start();
  h.showRows({copyRow("r1", 10), copyRow("r2", 60, "Movie.mov")});
  h.advance(0.5);
  h.runtime.runUntilIdle();
  std::map<std::string, std::string> controls;
  collectControls(nativeTree(h.controller->content()->view()), controls);

  std::vector<std::string> labels;
  for (const auto& [key, label] : controls) {
    EXPECT_FALSE(label.empty()) << key;
    labels.push_back(label);
  }
  EXPECT_THAT(labels, ::testing::IsSupersetOf({"Cancel this transfer", "Settings\u2026", "Quit"}));
  EXPECT_EQ(std::count(labels.begin(), labels.end(), "Cancel this transfer"), 2);
}

}  // namespace
}  // namespace drovane::testing
