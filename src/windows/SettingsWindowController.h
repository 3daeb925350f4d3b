#pragma once

#include <memory>

#include "platform/appkit/Window.h"
#include "windows/FinishNoticeControls.h"
#include "windows/OnboardingWindowController.h"
#include "windows/SettingsView.h"
#include "windows/WindowServices.h"

namespace drovane {

inline constexpr const char* kSettingsWindowTitle = "Drovane Settings";

// Owns the settings window: made on the first show(), forgotten when it
// closes, so every opening starts fresh (re-reading the login item and the
// updater's setting). Only one exists at a time; show() while it is open
// only brings it forward.
//
// Main thread only; one instance for the process, made by the application.
class SettingsWindowController {
 public:
  SettingsWindowController(WindowServices& services, OnboardingWindowController& onboarding);
  ~SettingsWindowController();
  SettingsWindowController(const SettingsWindowController&) = delete;
  SettingsWindowController& operator=(const SettingsWindowController&) = delete;

  // Builds the window when there is none (titled and closable, 460 x 620,
  // centred, not released when closed), then activates the application and
  // brings the window to the front as the key window.
  void show();

  const std::shared_ptr<Window>& window() const { return window_; }
  const SettingsView* view() const { return view_.get(); }

 private:
  void windowWillClose();

  WindowServices& services_;
  OnboardingWindowController& onboarding_;
  // The view outlives the window, whose content observes it.
  std::unique_ptr<SettingsView> view_;
  std::shared_ptr<Window> window_;
  std::unique_ptr<NoticePermissionWatch> permissionWatch_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace drovane
