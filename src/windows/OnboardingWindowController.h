#pragma once

#include <memory>

#include "platform/appkit/Window.h"
#include "windows/OnboardingFlowView.h"
#include "windows/WindowServices.h"

namespace drovane {

inline constexpr const char* kOnboardingWindowTitle = "Welcome to Drovane";

// Owns the first-run window. show() reads whether this is a first run
// (`completedOnboarding` false) and marks the flow as shown at once, so
// quitting halfway does not bring it back at the next launch; then it
// builds a fresh flow when there is no visible window (titled, closable,
// full-size content, transparent hidden title bar, movable by its
// background, centred) and brings the window forward. Closing the window,
// by its close box or by "Done", forgets it: the next show starts at the
// first step. Showing it while it is visible keeps the current step.
//
// Main thread only; one instance for the process, made by the application.
class OnboardingWindowController {
 public:
  explicit OnboardingWindowController(WindowServices& services);
  ~OnboardingWindowController();
  OnboardingWindowController(const OnboardingWindowController&) = delete;
  OnboardingWindowController& operator=(const OnboardingWindowController&) = delete;

  void show();

  const std::shared_ptr<Window>& window() const { return window_; }
  OnboardingFlowView* flow() const { return flow_.get(); }

 private:
  void windowWillClose();
  void forget();

  WindowServices& services_;
  // The flow outlives the window, whose content observes it.
  std::unique_ptr<OnboardingFlowView> flow_;
  std::shared_ptr<Window> window_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace drovane
