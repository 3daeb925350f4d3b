// Random sequences of finishes, start-style notices, taps, popover openings
// and time: whatever the order, the notice controller keeps its invariants.
#include <gtest/gtest.h>

#include <random>

#include "menubar/CompletionNoticeController.h"
#include "platform/runtime/VirtualRuntime.h"

namespace drovane {
namespace {

using enum TransferOutcome;

// Holds references, so it must not be used once the toolkit or the controller is gone. The test
// itself updates stays whenever it shows a notice; after a dismissal the old value is harmless, as
// it is read only while a panel is up.
struct Invariants {
  const Toolkit& toolkit;
  const CompletionNoticeController& notices;
  bool stays = false;  // the notice up now stays until clicked

  void check(const std::string& where) const {
    SCOPED_TRACE(where);
    // A dismissed panel may still be visible while it fades, but its alpha already reads 0.
    // Counting only opaque windows lets it overlap with its successor.
    int opaqueVisible = 0;
    for (const auto& window : toolkit.windows()) {
      if (window->isVisible() && window->alpha() > 0) ++opaqueVisible;
    }
    EXPECT_LE(opaqueVisible, 1);
    if (const auto& panel = notices.panel()) {
      EXPECT_EQ(panel->isVisible(), !notices.coveredByMenu());
      EXPECT_DOUBLE_EQ(panel->alpha(), 1.0);
      // Either a timer runs, or the time is held while covered, or it stays.
      const bool timed = notices.hasScheduledDismissal() || notices.pendingTimeout().has_value();
      // With two booleans this is an exclusive or: a timed notice needs a running or held time,
      // and a staying one must have neither.
      EXPECT_NE(timed, stays);
    } else {
      EXPECT_TRUE(notices.finishes().empty());
      EXPECT_FALSE(notices.hasScheduledDismissal());
    }
    if (notices.pendingTimeout()) {
      EXPECT_TRUE(notices.coveredByMenu());
      EXPECT_TRUE(notices.panel());
      EXPECT_FALSE(notices.hasScheduledDismissal());
    }
  }
};

TEST(CompletionNoticeControllerRandom, KeepsOnePanelAndConsistentTimingOverAnyInputs) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // A fresh generator per seed lets a failure be replayed from the seed in the trace, given the
    // same standard library.
    std::mt19937 random(seed);
    VirtualRuntime runtime;
    Toolkit toolkit(runtime);
    auto notices = CompletionNoticeController::create(toolkit);
    Invariants invariants{toolkit, *notices};
    const TransferOutcome outcomes[] = {complete, stopped, ended};
    for (int step = 0; step < 200; ++step) {
      const int action = std::uniform_int_distribution<int>(0, 7)(random);
      const NoticeDuration duration =
          random() % 5 == 0 ? NoticeDuration::staysUntilClicked : NoticeDuration::timed;
      const double seconds = std::uniform_int_distribution<int>(1, 10)(random);
      switch (action) {
        case 0:
        case 1:
          notices->showFinish({outcomes[random() % 3], "t", "d", "m", random() % 4 == 0}, "m",
                              seconds, duration);
          invariants.stays = duration == NoticeDuration::staysUntilClicked;
          break;
        case 2:
          // Clears the current notice and its collected finishes before the start-style notice
          // goes up.
          notices->dismiss(NoticeDismissal::immediate);
          notices->showNotice({NoticeStyle::started, "Transfer started", "x", {}}, seconds,
                              duration);
          invariants.stays = duration == NoticeDuration::staysUntilClicked;
          break;
        case 3:
          notices->setCoveredByMenu(!notices->coveredByMenu());
          break;
        case 4:
          notices->dismiss(random() % 2 ? NoticeDismissal::animated : NoticeDismissal::immediate);
          break;
        // Actions 5 to 7 all advance time, by up to 4 seconds, so notices of 1 to 10 seconds can
        // expire between other inputs.
        default:
          runtime.advanceBy(std::uniform_real_distribution<double>(0, 4)(random));
          break;
      }
      runtime.runUntilIdle();
      invariants.check("step " + std::to_string(step) + " action " + std::to_string(action));
      // Stops at the first broken step, since later ones would only repeat the damage.
      if (::testing::Test::HasFailure()) return;
    }
    notices.reset();
  }
}

}  // namespace
}  // namespace drovane
