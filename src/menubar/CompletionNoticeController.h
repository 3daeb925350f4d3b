#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menubar/NoticeView.h"
#include "model/FinishReport.h"
#include "model/TransferOutcome.h"
#include "platform/appkit/Toolkit.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/WorkItem.h"
#include "platform/views/Geometry.h"

namespace drovane {

// The notice panel, in points, and its timing in seconds.
inline constexpr double kNoticeWidth = 300;
inline constexpr double kNoticeHeight = 72;
inline constexpr double kNoticeFadeIn = 0.2;
inline constexpr double kNoticeFadeOut = 0.25;

// Whether a notice dismisses itself after its display time.
enum class NoticeDuration { timed, staysUntilClicked };

// Whether a dismissal fades the panel out or removes it at once.
enum class NoticeDismissal { immediate, animated };

// One notice panel at a time, with its dismissal timer: a small borderless
// panel that hangs under its anchor (the status item, or another notice),
// floats above other windows on every Space, never takes focus, fades in and
// out, and goes away when clicked. Finish notices about single transfers
// that arrive while one is up are merged into it (their titles counted).
// While the transfer popover is open the panel is "covered": ordered out,
// with a timer already running left to run, and the display time of a
// notice that arrived meanwhile held until it is uncovered.
//
// Threads: main thread only; timers are cancellable main-queue work items
// and animations run on the runtime's clock. Lifetime: held by
// std::shared_ptr (`create`); taps, timers and animations hold it weakly and
// do nothing once it is gone. The toolkit outlives it.
class CompletionNoticeController : public std::enable_shared_from_this<CompletionNoticeController> {
 public:
  static std::shared_ptr<CompletionNoticeController> create(Toolkit& toolkit);

  CompletionNoticeController(const CompletionNoticeController&) = delete;
  CompletionNoticeController& operator=(const CompletionNoticeController&) = delete;

  // The frame, in screen coordinates, to hang from; set by the owner. May be
  // empty, and may return none (the panel then goes to the top-right corner
  // of `homeScreen`).
  std::function<std::optional<Rect>()> anchor;
  // The screen whose top-right corner takes a notice without an anchor (the
  // one whose menu bar holds the item); empty, or none: the main screen.
  std::function<std::optional<Rect>()> homeScreen;

  // Builds, places and fades in a panel for `view` and arranges its
  // dismissal after `displayTime` seconds (held while covered), unless it
  // stays until clicked. The caller has dismissed the previous notice.
  void showNotice(NoticeView view, double displayTime, NoticeDuration duration);

  // Shows a finish notice for `report`, or merges a one-transfer report into
  // the finish notice up now (see mergeFinishNotice); either way the display
  // time starts again. A batch report always starts a notice of its own.
  void showFinish(const FinishReport& report, const std::string& subtitle, double displayTime,
                  NoticeDuration duration);

  // Removes the notice (faded out, or at once) and clears every merge and
  // timing state. Nothing to do without a panel but the clearing.
  void dismiss(NoticeDismissal dismissal);

  // Covered: orders the panel out; its notice and any running timer stay (a
  // timer that comes due while covered removes the notice for good).
  // Uncovered: orders it front again and starts a held display time.
  void setCoveredByMenu(bool covered);

  // Dismisses the notice, animated, `seconds` from now. Does not cancel an
  // earlier timer; every path that shows a notice dismisses first.
  void scheduleDismiss(double seconds);

  // Centres `panel` 4 points under the anchor, inside its screen's edges
  // (NoticePlacement.h).
  void positionPanel(Window& panel) const;

  // State, for the owner and tests.
  const std::shared_ptr<Window>& panel() const { return panel_; }
  const std::optional<double>& pendingTimeout() const { return pendingTimeout_; }
  bool coveredByMenu() const { return coveredByMenu_; }
  const std::vector<TransferOutcome>& finishes() const { return finishes_; }
  bool hasScheduledDismissal() const { return dismissWork_.has_value(); }
  // When the latest scheduled dismissal comes due (runtime uptime).
  const std::optional<double>& dismissDue() const { return dismissDue_; }
  // The view the panel shows now (what a tap on the panel runs is its onTap).
  const std::optional<NoticeView>& shownView() const { return shownView_; }

 private:
  explicit CompletionNoticeController(Toolkit& toolkit);
  std::shared_ptr<Window> makePanel(const NoticeView& view) const;
  std::function<void()> dismissOnTap();

  Toolkit& toolkit_;
  std::shared_ptr<Window> panel_;
  std::optional<double> pendingTimeout_;
  bool coveredByMenu_ = false;
  std::vector<TransferOutcome> finishes_;
  std::optional<WorkItem> dismissWork_;
  std::optional<double> dismissDue_;
  std::optional<NoticeView> shownView_;
  // Dismissed panels still fading out.
  std::vector<std::shared_ptr<Window>> fadingOut_;
};

}  // namespace drovane
