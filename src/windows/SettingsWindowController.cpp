#include "windows/SettingsWindowController.h"

namespace drovane {

SettingsWindowController::SettingsWindowController(WindowServices& services,
                                                   OnboardingWindowController& onboarding)
    : services_(services), onboarding_(onboarding) {}

SettingsWindowController::~SettingsWindowController() {
  if (window_) window_->onWillClose = nullptr;
}

void SettingsWindowController::show() {
  Toolkit& toolkit = services_.toolkit;
  if (!window_) {
    view_ = std::make_unique<SettingsView>(services_, [this] { onboarding_.show(); });
    auto host = ViewHost::create(toolkit.runtime(), [view = view_.get()] { return view->body(); });
    view_->attach(host);
    window_ = toolkit.makeWindow(WindowKind::window, Rect{{0, 0}, {460, 620}},
                                 kWindowStyleTitled | kWindowStyleClosable);
    window_->setTitle(std::string(kSettingsWindowTitle));
    window_->setReleasedWhenClosed(false);
    window_->setContent(host, ContentSizing::followsContent);
    std::weak_ptr<bool> alive = alive_;
    window_->onWillClose = [this, alive] {
      if (alive.lock()) windowWillClose();
    };
    window_->center();
    // The notice controls appear with the window.
    permissionWatch_ = std::make_unique<NoticePermissionWatch>(
        toolkit.runtime(), toolkit.application(), services_.notifications);
  }
  toolkit.application().activate();
  window_->makeKeyAndOrderFront();
  window_->orderFrontRegardless();
}

void SettingsWindowController::windowWillClose() {
  permissionWatch_.reset();
  std::shared_ptr<ViewHost> host = window_->content();
  window_->setContent(nullptr, ContentSizing::fixed);
  // The window is still closing: let go of it, its content and the view the
  // content refers to once the close has run.
  services_.toolkit.runtime().postToMain(
      [closing = std::move(window_), host = std::move(host),
       view = std::shared_ptr<SettingsView>(std::move(view_))]() mutable {
        // The host observes the view: it goes first.
        host.reset();
        closing.reset();
        view.reset();
      });
  window_ = nullptr;
}

}  // namespace drovane
