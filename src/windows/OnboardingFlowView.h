#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/views/ObservableObject.h"
#include "platform/views/Stored.h"
#include "platform/views/View.h"
#include "platform/views/ViewHost.h"
#include "windows/Decoration.h"
#include "windows/FinishNoticeControls.h"
#include "windows/LoginItemHint.h"
#include "windows/OnboardingStep.h"
#include "windows/WindowServices.h"

namespace drovane {

// The flow's fixed size, in points.
inline constexpr Size kFlowSize{580, 660};

// Whether the flow was opened because the first-run window had never been
// shown, or again (from the settings).
enum class FlowOpening { firstRun, again };

// The first-run flow: five steps (OnboardingStep) in a 580 x 660 view, the
// step's content centred (scrolling when it is taller than the room) above
// a fixed row of "Back" (invisible and disabled on
// the first step) and the primary button ("Continue", or "Done" on the last
// step; Return presses it). "Continue" is always enabled, so the flow can
// be finished without the permission. "Done" applies the open-at-login
// switch (setOpenAtLogin, then the approval status is read again) and runs
// `onFinish`.
//
// The switch starts on for a first run, else from whether the login item is
// enabled. The permission step follows the store's `permissionGranted`; the
// finish-notice controls on the customize step refresh the notification
// permission while they show.
//
// Main thread only; lives as long as its window's content.
class OnboardingFlowView {
 public:
  OnboardingFlowView(WindowServices& services, FlowOpening opening, std::function<void()> onFinish);

  // The controls' actions refer to this view: they run only while it lives.
  View body();
  void attach(const std::shared_ptr<ViewHost>& host);

  OnboardingStep step() const { return step_.get(); }
  bool openAtLogin() const { return openAtLogin_.get(); }
  bool loginItemNeedsApproval() const { return loginItemNeedsApproval_.get(); }

  // Back, Continue and Done, as the buttons run them.
  void back();
  void primary();

  // The tracks a renderer plays for what the body shows now: the step's
  // fade on the step spring, the background's breathing, the slides of the
  // welcome and what steps, and the illustrations' own. The body carries
  // them on their elements.
  std::vector<AnimationTrack> animations() const;

  // The animated background: the body's backdrop, its circles at the step's
  // places, moving there on the step spring.
  Decoration background() const;

 private:
  void goTo(OnboardingStep step);
  void done();
  Decoration stepContent() const;
  View navigation();
  View permissionStatus();
  View customize();
  View loginItemHint();

  WindowServices& services_;
  std::function<void()> onFinish_;
  std::shared_ptr<FinishNotifications> notifications_;
  Stored<std::string> displayModeRaw_;
  Stored<bool> showNotices_;
  ObservableValue<OnboardingStep> step_{OnboardingStep::welcome};
  ObservableValue<bool> openAtLogin_;
  ObservableValue<bool> loginItemNeedsApproval_;
  FinishNoticeControls finishNotices_;
  std::unique_ptr<NoticePermissionWatch> permissionWatch_;
};

}  // namespace drovane
