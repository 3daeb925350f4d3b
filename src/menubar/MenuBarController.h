#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "menubar/CompletionNoticeController.h"
#include "menubar/FinishNotifications.h"
#include "menubar/MenuPresentation.h"
#include "model/FinishReport.h"
#include "model/Transfer.h"
#include "platform/accessibility/Accessibility.h"
#include "platform/appkit/Popover.h"
#include "platform/appkit/StatusItem.h"
#include "platform/appkit/Toolkit.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/views/ViewHost.h"
#include "platform/workspace/Workspace.h"
#include "tracking/TrackedTransfers.h"
#include "tracking/TransferStore.h"

namespace drovane {

// How many times, and how far apart in seconds, an open request looks for
// the status item's button window before giving up.
inline constexpr int kPopoverShowAttempts = 10;
inline constexpr double kPopoverRetryDelay = 0.05;
// How long a start notice stays, in seconds.
inline constexpr double kStartNoticeSeconds = 2;
inline constexpr std::string_view kStartNoticeTitle = "Transfer started";
// How far the popover stays from the bottom of the screen, in points.
inline constexpr double kPopoverScreenMargin = 8;

// What the user sees in the menu bar: the status item, whose button shows the
// overall progress as a percentage, a small bar or a small ring (or a warning
// without Accessibility permission); the transfer popover that drops from
// it; and two notice panels, one for start notices and one for finish
// notices. It observes the store and the preferences and redraws the button
// whenever either changes, hides the item when idle if the user asked for
// that, and routes the store's start and finish events to the notices and
// the finish announcements.
//
// Ownership: the application makes exactly one, with the shared store, right
// after the store and before the store starts polling, and keeps it for the
// life of the process. It sets the store's `onTransferStarted` and
// `onFinish`; every closure it hands out holds it weakly.
//
// Threads: main thread only. Store announcements are turned into main-queue
// work; preference changes refresh at once (defaults are written on the main
// thread); finish reports are announced from main-queue tasks, one per
// report, in the store's order.
class MenuBarController : public std::enable_shared_from_this<MenuBarController> {
 public:
  struct Services {
    Toolkit& toolkit;
    UserDefaults& defaults;
    // The frontmost application (recorded when the popover opens).
    Workspace& workspace;
    // The permission panel's "Grant Access" prompt.
    Accessibility& accessibility;
    // How finishes are announced; shared with the settings.
    std::shared_ptr<FinishNotifications> finishNotifications;
    // Whether Drovane has tracked a transfer before; this controller counts.
    TrackedTransfers& tracked;
    // Opens a URL through the workspace (System Settings' panes).
    std::function<void(const std::string& url)> openURL;
    // Shows the settings window; run after the popover has been closed.
    std::function<void()> showSettings;
  };

  // Builds the popover, the notices and the status item, draws the button
  // once, subscribes to the store and the preferences, and takes the store's
  // two callbacks. Everything in `services` outlives the controller.
  static std::shared_ptr<MenuBarController> create(std::shared_ptr<TransferStore> store,
                                                   Services services);
  ~MenuBarController();
  MenuBarController(const MenuBarController&) = delete;
  MenuBarController& operator=(const MenuBarController&) = delete;

  // The button's action: closes a shown popover, else opens it.
  void togglePopover();
  // Opens the popover (when the application is reopened, a system
  // notification is clicked, on some launches). Does nothing while it is
  // open or an earlier request is still looking for the button's window;
  // gives up after kPopoverShowAttempts retries kPopoverRetryDelay apart.
  void openPopover();

  // Recomputes visibility and redraws the button; removes a finish notice
  // when the finish style is no longer `menu`.
  void refreshStatusItem();
  // Sets the button's image, title, image position and tooltip.
  void updateButton(StatusBarButton& button) const;

  // The store's start event (called only while start notices are on). While
  // the popover is open no notice shows: the popover lists the new row.
  void showStartedNotice(const Transfer& transfer);
  // A finish announced in the menu bar; no delay: it stays until clicked.
  void showFinishNotice(const FinishReport& report, std::optional<double> dismissDelay);

  // The popover delegate.
  void popoverDidShow() {}
  void popoverDidClose();

  // For the application and tests.
  const std::shared_ptr<StatusItem>& statusItem() const { return statusItem_; }
  const std::shared_ptr<Popover>& popover() const { return popover_; }
  const std::shared_ptr<CompletionNoticeController>& startNotice() const { return startNotice_; }
  const std::shared_ptr<CompletionNoticeController>& finishNotice() const { return finishNotice_; }
  const MenuPresentation& presentation() const { return *presentation_; }
  const std::shared_ptr<ViewHost>& content() const { return content_; }
  TransferStore& store() const { return *store_; }

 private:
  MenuBarController(std::shared_ptr<TransferStore> store, Services services);
  void build();
  void showPopover(int attemptsLeft);
  void openSettings();
  void handOverFinish(const FinishReport& report);
  void noteListedTransfers();
  void noteFinishReport();
  std::optional<Rect> buttonWindowFrame() const;
  // The most height the popover's content may take on the item's screen.
  std::optional<double> popoverMaxHeight() const;

  std::shared_ptr<TransferStore> store_;
  Services services_;
  std::shared_ptr<StatusItem> statusItem_;
  std::shared_ptr<Popover> popover_;
  std::shared_ptr<CompletionNoticeController> startNotice_;
  std::shared_ptr<MenuPresentation> presentation_;
  std::shared_ptr<CompletionNoticeController> finishNotice_;
  std::shared_ptr<ViewHost> content_;
  // The held subscriptions; they end with the controller.
  std::optional<TransferStore::ObserverToken> storeToken_;
  std::optional<UserDefaults::ObserverToken> defaultsToken_;

  // What the tracked-transfer count has seen: the ids of the last list, and
  // how many listed transfers still wait for their finish report.
  std::unordered_set<std::string> listedIds_;
  std::size_t awaitingReports_ = 0;
};

}  // namespace drovane
