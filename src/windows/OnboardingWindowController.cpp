/*
 * Builds the first-run window around a fresh flow and takes both down after closing. show creates
 * the flow, the host that renders it and then the window; a close by the user or by "Done" reaches
 * forget through `onWillClose`. forget empties the members at once, but destroys the objects in a
 * later main-queue task.
 */
#include "windows/OnboardingWindowController.h"

#include "preferences/PreferenceKeys.h"
#include "preferences/PreferenceReaders.h"

namespace drovane {

OnboardingWindowController::OnboardingWindowController(WindowServices& services)
    : services_(services) {}

OnboardingWindowController::~OnboardingWindowController() {
  // The window may be held elsewhere through window(), so its callback must not reach a destroyed
  // controller.
  if (window_) window_->onWillClose = nullptr;
}

void OnboardingWindowController::show() {
  // Read before the flag is written below, or every opening would count as a repeat.
  const FlowOpening opening =
      completedOnboarding(services_.defaults) ? FlowOpening::again : FlowOpening::firstRun;
  services_.defaults.set(preference_key::kCompletedOnboarding, DefaultsValue(true));

  // A window that is hidden but not yet forgotten is dropped, so that the block below builds a new
  // one.
  if (window_ && !window_->isVisible()) forget();
  Toolkit& toolkit = services_.toolkit;
  if (!window_) {
    // The callbacks hold this weakly: once the controller is gone the lock fails and `this` is not
    // touched.
    std::weak_ptr<bool> alive = alive_;
    auto finish = [this, alive] {
      if (alive.lock() && window_) window_->close();
    };
    flow_ = std::make_unique<OnboardingFlowView>(services_, opening, std::move(finish));
    auto host = ViewHost::create(toolkit.runtime(), [flow = flow_.get()] { return flow->body(); });
    flow_->attach(host);
    window_ = toolkit.makeWindow(
        WindowKind::window, Rect{{0, 0}, kFlowSize},
        kWindowStyleTitled | kWindowStyleClosable | kWindowStyleFullSizeContentView);
    window_->setTitle(std::string(kOnboardingWindowTitle));
    window_->setTitlebarAppearsTransparent(true);
    window_->setTitleHidden(true);
    window_->setMovableByWindowBackground(true);
    window_->setReleasedWhenClosed(false);
    window_->setContent(host, ContentSizing::followsContent);
    window_->onWillClose = [this, alive] {
      if (alive.lock()) windowWillClose();
    };
    window_->center();
  }
  toolkit.application().activate();
  window_->makeKeyAndOrderFront();
  window_->orderFrontRegardless();
}

void OnboardingWindowController::windowWillClose() { forget(); }

void OnboardingWindowController::forget() {
  if (!window_) return;
  // Taken before the content is cleared, so the host survives until the task.
  std::shared_ptr<ViewHost> host = window_->content();
  window_->setContent(nullptr, ContentSizing::fixed);
  // "Done" closes the window from inside the flow's own button: the flow,
  // its host and the window go once that has returned.
  services_.toolkit.runtime().postToMain(
      [closing = std::move(window_), host = std::move(host),
       flow = std::shared_ptr<OnboardingFlowView>(std::move(flow_))]() mutable {
        // The host observes the flow: it goes first.
        host.reset();
        closing.reset();
        flow.reset();
      });
  window_ = nullptr;
}

}  // namespace drovane
