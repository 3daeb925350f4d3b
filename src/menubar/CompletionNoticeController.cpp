/*
 * Shows a short-lived notice panel and runs its timing. A finish report is merged with the
 * outcomes already on show, the old panel is removed at once, and a new one is built, placed and
 * faded in. Display time then starts, or waits in `pendingTimeout_` while the menu covers the
 * panel. Taps and timers both end in `dismiss`, which resets the shared state before any fade-out
 * begins.
 */
#include "menubar/CompletionNoticeController.h"

#include <algorithm>
#include <utility>

#include "menubar/FinishNoticeMerge.h"
#include "menubar/NoticePlacement.h"
#include "platform/appkit/AnimationGroup.h"
#include "platform/runtime/BindWeak.h"
#include "platform/views/ViewHost.h"

namespace drovane {

namespace {

constexpr unsigned kNoticeCollectionBehavior =
    kCollectionCanJoinAllSpaces | kCollectionIgnoresCycle | kCollectionFullScreenAuxiliary;

}  // namespace

std::shared_ptr<CompletionNoticeController> CompletionNoticeController::create(Toolkit& toolkit) {
  // `new` is needed because the constructor is private, out of reach of `std::make_shared`.
  return std::shared_ptr<CompletionNoticeController>(new CompletionNoticeController(toolkit));
}

CompletionNoticeController::CompletionNoticeController(Toolkit& toolkit) : toolkit_(toolkit) {}

std::shared_ptr<Window> CompletionNoticeController::makePanel(const NoticeView& view) const {
  auto panel = toolkit_.makeWindow(WindowKind::panel, Rect(0, 0, kNoticeWidth, kNoticeHeight),
                                   kWindowStyleNonactivatingPanel);
  panel->setFloatingPanel(true);
  panel->setLevel(kStatusWindowLevel);
  panel->setBackgroundColor(Color::clear);
  panel->setOpaque(false);
  panel->setHasShadow(true);
  // AppKit panels hide by default when their application is inactive, which would take the notice
  // away while the user works elsewhere.
  panel->setHidesOnDeactivate(false);
  panel->setCollectionBehavior(kNoticeCollectionBehavior);
  // A hosting view that fills the panel: the content never resizes it.
  panel->setContent(ViewHost::create(toolkit_.runtime(), [view] { return view.body(); }),
                    ContentSizing::fixed);
  return panel;
}

void CompletionNoticeController::showNotice(NoticeView view, double displayTime,
                                            NoticeDuration duration) {
  auto panel = makePanel(view);
  positionPanel(*panel);
  panel->setAlpha(0);
  if (!coveredByMenu_) panel->orderFrontRegardless();
  // Runs even while covered, so the panel is already opaque when it is later ordered front.
  runAnimationGroup(toolkit_.runtime(), kNoticeFadeIn,
                    [&](AnimationContext&) { panel->setAlpha(1.0); }, {});
  panel_ = std::move(panel);
  shownView_ = std::move(view);
  if (duration == NoticeDuration::staysUntilClicked) return;
  if (coveredByMenu_) {
    pendingTimeout_ = displayTime;
  } else {
    scheduleDismiss(displayTime);
  }
}

void CompletionNoticeController::showFinish(const FinishReport& report, const std::string& subtitle,
                                            double displayTime, NoticeDuration duration) {
  // Must come before `dismiss`, which clears the outcomes this merge reads; the merged list is
  // stored only after the new notice is up.
  FinishNoticeContent content = mergeFinishNotice(finishes_, report, subtitle);
  dismiss(NoticeDismissal::immediate);  // also empties `finishes_`
  showNotice(NoticeView{content.style, std::move(content.title), std::move(content.subtitle),
                        dismissOnTap()},
             displayTime, duration);
  finishes_ = std::move(content.finishes);
}

std::function<void()> CompletionNoticeController::dismissOnTap() {
  return bindWeak(weak_from_this(), [](CompletionNoticeController& self) {
    self.dismiss(NoticeDismissal::animated);
  });
}

void CompletionNoticeController::dismiss(NoticeDismissal dismissal) {
  pendingTimeout_.reset();
  finishes_.clear();
  if (dismissWork_) dismissWork_->cancel();
  dismissWork_.reset();
  dismissDue_.reset();
  if (!panel_) return;
  // Emptying `panel_` first lets a new notice take its place while this one is still fading.
  std::shared_ptr<Window> panel = std::move(panel_);
  panel_.reset();
  shownView_.reset();
  if (dismissal == NoticeDismissal::immediate) {
    panel->orderOut();
    return;
  }
  // The fading panel has left `panel_`; it is kept (and goes with the
  // controller) until the fade has ended and it is ordered out.
  fadingOut_.push_back(panel);
  runAnimationGroup(
      toolkit_.runtime(), kNoticeFadeOut, [&](AnimationContext&) { panel->setAlpha(0); },
      bindWeak(weak_from_this(), [faded = panel.get()](CompletionNoticeController& self) {
        // The raw pointer serves only as an identity: `fadingOut_` owns the window until this
        // erase, so no other panel can have the same address meanwhile.
        std::erase_if(self.fadingOut_, [faded](const std::shared_ptr<Window>& window) {
          if (window.get() != faded) return false;
          window->orderOut();
          return true;
        });
      }));
}

void CompletionNoticeController::setCoveredByMenu(bool covered) {
  // Recorded even without a panel, since `showNotice` consults it for the next notice.
  coveredByMenu_ = covered;
  if (!panel_) return;
  if (covered) {
    panel_->orderOut();
    return;
  }
  panel_->orderFrontRegardless();
  // Only a notice that arrived while covered has a held time. Given 5 seconds, it gets all 5 from
  // here, whereas one covered 2 seconds into its 5 and uncovered 2 seconds later has 1 left.
  if (pendingTimeout_) {
    const double held = *pendingTimeout_;
    pendingTimeout_.reset();
    scheduleDismiss(held);
  }
}

void CompletionNoticeController::scheduleDismiss(double seconds) {
  WorkItem work(bindWeak(weak_from_this(), [](CompletionNoticeController& self) {
    self.dismiss(NoticeDismissal::animated);
  }));
  work.scheduleAfter(toolkit_.runtime(), seconds);
  dismissWork_ = std::move(work);
  // A negative delay counts as due now: at uptime 100, -1 gives 100, not 99.
  dismissDue_ = toolkit_.runtime().clock().uptime() + std::max(seconds, 0.0);
}

// Both callbacks may be unset, and calling an empty `std::function` throws, hence the checks.
// Without an origin the panel keeps its current position.
void CompletionNoticeController::positionPanel(Window& panel) const {
  const std::optional<Rect> hangFrom = anchor ? anchor() : std::nullopt;
  const std::optional<Rect> home = homeScreen ? homeScreen() : std::nullopt;
  if (const auto origin = noticeOrigin(panel.frame().size, hangFrom, home, toolkit_.screens())) {
    panel.setFrameOrigin(*origin);
  }
}

}  // namespace drovane
