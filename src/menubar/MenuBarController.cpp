#include "menubar/MenuBarController.h"

#include <algorithm>
#include <utility>

#include "menubar/MenuContentView.h"
#include "menubar/NoticeView.h"
#include "menubar/ProgressDrawing.h"
#include "menubar/StatusButtonLook.h"
#include "platform/runtime/BindWeak.h"
#include "platform/views/Observation.h"
#include "preferences/PreferenceReaders.h"

namespace drovane {

namespace {

ImagePosition toolkitPosition(StatusImagePosition position) {
  switch (position) {
    case StatusImagePosition::imageOnly:
      return ImagePosition::imageOnly;
    case StatusImagePosition::imageLeading:
      return ImagePosition::imageLeading;
    case StatusImagePosition::imageTrailing:
      return ImagePosition::imageTrailing;
  }
  return ImagePosition::imageOnly;
}

// The one image a look needs: a template symbol (none when it cannot be
// loaded) or a drawn bar or ring capturing the progress pair.
std::optional<Image> buttonImage(const StatusButtonLook& look) {
  switch (look.image) {
    case StatusButtonLook::Image::bar:
      return barImage(look.progress);
    case StatusButtonLook::Image::ring:
      return ringImage(look.progress);
    case StatusButtonLook::Image::warning:
    case StatusButtonLook::Image::waiting:
    case StatusButtonLook::Image::idle:
    case StatusButtonLook::Image::busy:
      break;
  }
  std::optional<Image> symbol = Image::symbol(symbolName(look.image));
  if (symbol) symbol->setTemplate(true);
  return symbol;
}

}  // namespace

std::shared_ptr<MenuBarController> MenuBarController::create(std::shared_ptr<TransferStore> store,
                                                             Services services) {
  std::shared_ptr<MenuBarController> controller(
      new MenuBarController(std::move(store), std::move(services)));
  controller->build();
  return controller;
}

MenuBarController::MenuBarController(std::shared_ptr<TransferStore> store, Services services)
    : store_(std::move(store)),
      services_(std::move(services)),
      popover_(services_.toolkit.makePopover()),
      startNotice_(CompletionNoticeController::create(services_.toolkit)),
      presentation_(std::make_shared<MenuPresentation>()),
      finishNotice_(CompletionNoticeController::create(services_.toolkit)) {}

MenuBarController::~MenuBarController() {
  if (storeToken_) store_->removeObserver(*storeToken_);
  if (defaultsToken_) services_.defaults.removeObserver(*defaultsToken_);
  if (popover_) {
    popover_->onDidShow = nullptr;
    popover_->onDidClose = nullptr;
  }
}

void MenuBarController::build() {
  const std::weak_ptr<MenuBarController> weak = weak_from_this();
  Runtime& runtime = services_.toolkit.runtime();

  statusItem_ = services_.toolkit.statusBar().statusItem(kVariableStatusItemLength);

  popover_->onDidShow = bindWeak(weak, &MenuBarController::popoverDidShow);
  popover_->onDidClose = bindWeak(weak, &MenuBarController::popoverDidClose);
  popover_->setBehavior(PopoverBehavior::transient);
  popover_->setAnimates(false);

  MenuContentView view{
      .store = *store_,
      .presentation = *presentation_,
      .menuWidth = kMenuWidth,
      .onOpenSettings = bindWeak(weak, &MenuBarController::openSettings),
      .tracked = services_.tracked,
      .quit = [&application = services_.toolkit.application()] { application.terminate(); },
      .promptForAccess =
          [&accessibility = services_.accessibility] {
            // The system shows its own prompt; the answer is not used.
            (void)accessibility.isProcessTrustedWithPrompt();
          },
      .openURL = services_.openURL,
      .maxHeight = [weak]() -> std::optional<double> {
        auto self = weak.lock();
        return self ? self->popoverMaxHeight() : std::nullopt;
      },
  };
  content_ = ViewHost::create(runtime, [view] { return view.body(); });
  content_->dependOn(observationOf(*store_));
  content_->dependOn(observationOf(services_.tracked));
  popover_->setContent(content_);

  if (StatusBarButton* button = statusItem_->button()) {
    button->setAction(bindWeak(weak, &MenuBarController::togglePopover));
  }

  refreshStatusItem();

  // The store announces a change before storing it: refresh from the main
  // queue, once the new values are in place.
  storeToken_ = store_->observe([weak, &runtime] {
    runtime.postToMain(bindWeak(weak, [](MenuBarController& self) {
      self.noteListedTransfers();
      self.refreshStatusItem();
    }));
  });
  // Every preference write refreshes, with no filtering.
  defaultsToken_ = services_.defaults.addObserver(
      bindWeak(weak, [](MenuBarController& self) { self.refreshStatusItem(); }));

  finishNotice_->anchor = [weak]() -> std::optional<Rect> {
    auto self = weak.lock();
    if (!self) return std::nullopt;
    return self->buttonWindowFrame();
  };
  // A start notice that comes while a finish notice shows hangs under it.
  startNotice_->anchor = [weak]() -> std::optional<Rect> {
    auto self = weak.lock();
    if (!self) return std::nullopt;
    const auto& finish = self->finishNotice_;
    if (finish->panel() && !finish->coveredByMenu()) return finish->panel()->frame();
    return self->buttonWindowFrame();
  };
  // A hidden item has no frame: its notices go to the corner of its screen.
  const auto itemScreen = [&bar = services_.toolkit.statusBar()] { return bar.itemScreenFrame(); };
  finishNotice_->homeScreen = itemScreen;
  startNotice_->homeScreen = itemScreen;

  store_->onTransferStarted = bindWeak(weak, &MenuBarController::showStartedNotice);
  store_->onFinish = bindWeak(weak, &MenuBarController::handOverFinish);
  noteListedTransfers();
}

std::optional<double> MenuBarController::popoverMaxHeight() const {
  const std::optional<Rect> screen = services_.toolkit.statusBar().itemScreenFrame();
  if (!screen) return std::nullopt;
  // The popover hangs from the item: the room is from there to the bottom.
  const std::optional<Rect> item = buttonWindowFrame();
  const double top = item ? item->minY() : screen->maxY() - kStatusBarThickness;
  return std::max(top - screen->minY() - kPopoverScreenMargin, 0.0);
}

std::optional<Rect> MenuBarController::buttonWindowFrame() const {
  const StatusBarButton* button = statusItem_->button();
  if (!button) return std::nullopt;
  return button->windowFrame();
}

void MenuBarController::refreshStatusItem() {
  if (storedFinishNotice(services_.defaults) != FinishNotice::menu) {
    finishNotice_->dismiss(NoticeDismissal::immediate);
  }
  // Hidden only when hide-when-idle is on, nothing is being transferred,
  // permission is granted and the popover is not open.
  statusItem_->setVisible(!store_->transfers().empty() || !store_->permissionGranted() ||
                          !hidesWhenIdle(services_.defaults) || presentation_->isOpen);
  if (StatusBarButton* button = statusItem_->button()) updateButton(*button);
}

void MenuBarController::updateButton(StatusBarButton& button) const {
  const StatusButtonLook look = statusButtonLook(
      store_->permissionGranted(), store_->transfers().size(), store_->overallProgress(),
      storedDisplayMode(services_.defaults), store_->finderResponding());
  button.setImage(buttonImage(look));
  button.setTitle(look.title);
  button.setImagePosition(toolkitPosition(look.position));
  button.setToolTip(look.toolTip);
}

void MenuBarController::togglePopover() {
  if (popover_->isShown()) {
    popover_->performClose();
  } else {
    openPopover();
  }
}

void MenuBarController::openPopover() {
  if (presentation_->isOpen) return;
  presentation_->isOpen = true;
  store_->restorePID = services_.workspace.frontmostApplication();
  // A status item hidden while idle shows again: the popover hangs from it.
  refreshStatusItem();
  services_.toolkit.runtime().postToMain(bindWeak(
      weak_from_this(), [](MenuBarController& self) { self.showPopover(kPopoverShowAttempts); }));
}

void MenuBarController::showPopover(int attemptsLeft) {
  if (!presentation_->isOpen || popover_->isShown()) return;
  StatusBarButton* button = statusItem_->button();
  if (button && button->windowFrame() && !button->bounds().isEmpty()) {
    startNotice_->dismiss(NoticeDismissal::immediate);
    // The finish notice stays, ordered out, with its timer running.
    finishNotice_->setCoveredByMenu(true);
    services_.toolkit.application().activate();
    popover_->show(button->bounds(), *button, RectEdge::minY);
    if (const auto& window = popover_->window()) window->makeKey();
    if (popover_->isShown()) return;
    presentation_->isOpen = false;
    finishNotice_->setCoveredByMenu(false);
    refreshStatusItem();
    return;
  }
  if (attemptsLeft < 1) {
    presentation_->isOpen = false;
    refreshStatusItem();
    return;
  }
  // The item may have just become visible and need a moment to get a window.
  services_.toolkit.runtime().postToMainAfter(
      kPopoverRetryDelay, bindWeak(weak_from_this(), [attemptsLeft](MenuBarController& self) {
        self.showPopover(attemptsLeft - 1);
      }));
}

void MenuBarController::popoverDidClose() {
  presentation_->isOpen = false;
  // A finish notice still up comes back; one that arrived meanwhile starts
  // its display time now.
  finishNotice_->setCoveredByMenu(false);
  refreshStatusItem();
}

void MenuBarController::openSettings() {
  popover_->performClose();
  if (services_.showSettings) services_.showSettings();
}

void MenuBarController::showStartedNotice(const Transfer& transfer) {
  startNotice_->dismiss(NoticeDismissal::immediate);
  // The popover shows the new row; a notice would cover its header and rows.
  if (presentation_->isOpen) return;
  // The store reports a start before it publishes the list that holds it: an
  // item hidden while idle shows now, so the notice hangs from where it is.
  if (!statusItem_->isVisible()) statusItem_->setVisible(true);
  std::weak_ptr<CompletionNoticeController> startNotices = startNotice_;
  startNotice_->showNotice(
      NoticeView{NoticeStyle::started, std::string(kStartNoticeTitle), transfer.primaryLabel,
                 bindWeak(startNotices,
                          [](CompletionNoticeController& notices) {
                            notices.dismiss(NoticeDismissal::animated);
                          })},
      kStartNoticeSeconds, NoticeDuration::timed);
}

void MenuBarController::handOverFinish(const FinishReport& report) {
  noteFinishReport();
  // Each report is announced by its own main-queue task, in the store's
  // order; one may wait for the notification centre while the next begins.
  std::weak_ptr<FinishNotifications> announcements = services_.finishNotifications;
  MenuBarFinishNotice menuBar = bindWeak(weak_from_this(), &MenuBarController::showFinishNotice);
  services_.toolkit.runtime().postToMain([announcements, report, menuBar = std::move(menuBar)] {
    if (auto strong = announcements.lock()) strong->deliver(report, menuBar);
  });
}

void MenuBarController::showFinishNotice(const FinishReport& report,
                                         std::optional<double> dismissDelay) {
  startNotice_->dismiss(NoticeDismissal::immediate);
  finishNotice_->showFinish(
      report, report.menuSubtitle, dismissDelay.value_or(0),
      dismissDelay ? NoticeDuration::timed : NoticeDuration::staysUntilClicked);
}

void MenuBarController::noteListedTransfers() {
  // Each transfer counts once, the first time the list shows it.
  std::unordered_set<std::string> ids;
  std::uint64_t added = 0;
  for (const Transfer& transfer : store_->transfers()) {
    if (!listedIds_.contains(transfer.id)) ++added;
    ids.insert(transfer.id);
  }
  listedIds_ = std::move(ids);
  awaitingReports_ += added;
  services_.tracked.add(added);
}

void MenuBarController::noteFinishReport() {
  // A report no listed transfer is waiting for is a copy too quick to be
  // listed: it counts on its own.
  if (awaitingReports_ == 0) {
    services_.tracked.add(1);
  } else {
    --awaitingReports_;
  }
}

}  // namespace drovane
