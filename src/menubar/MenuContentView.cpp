#include "menubar/MenuContentView.h"

#include <utility>
#include <vector>

#include "menubar/LayoutFrames.h"
#include "menubar/StatusButtonLook.h"
#include "menubar/TransferRowView.h"
#include "platform/foundation/ClockTimeText.h"

namespace drovane {

namespace {

// Calls `action` when it is set.
std::function<void()> guarded(std::function<void()> action) {
  return [action = std::move(action)] {
    if (action) action();
  };
}

}  // namespace

View MenuContentView::body() const {
  View header =
      hstack({image(std::string(kBusySymbol)),
              text(std::string(kAppName)).font(Font::textStyle(TextStyle::headline)), spacer()},
             Alignment::center, 6);
  View content;
  if (!store.permissionGranted()) {
    content = OnboardingView{promptForAccess, openURL}.body();
  } else if (!store.transfers().empty()) {
    content = transferList();
  } else {
    content = emptyLine();
  }
  if (store.permissionGranted() && !store.finderResponding()) {
    content = vstack({finderSilentNote(), std::move(content)}, Alignment::leading, 10);
  }
  // Padded on every side, fixed to the menu's width; the height follows the
  // content (no scrolling, however many rows).
  return vstack({std::move(header), divider(), std::move(content), divider(), footer()},
                Alignment::leading, 10)
      .padding(12)
      .frame(layout::fixedWidth(menuWidth));
}

View MenuContentView::transferList() const {
  std::vector<View> rows;
  rows.reserve(store.transfers().size());
  for (const Transfer& transfer : store.transfers()) {
    TransferRowView row{transfer, {}, store.stopRefused(transfer.id)};
    if (transfer.cancelButton) {
      // The row hands its own copy to the store; only the id counts there.
      row.onCancel = [&store = store, transfer] { store.cancel(transfer); };
    }
    rows.push_back(row.body().keyed(transfer.id));
  }
  return vstack(std::move(rows), Alignment::center, 12);
}

View MenuContentView::finderSilentNote() const {
  const auto lastAnswer = store.lastFinderAnswer();
  std::string detail = lastAnswer
                           ? std::string(kLastAnswerPrefix) + clockTimeText(*lastAnswer) + "."
                           : std::string(kNoAnswerYet);
  return hstack({image(std::string(kWaitingSymbol)),
                 vstack({text(std::string(kFinderSilentTitle))
                             .font(Font::system(12, FontWeight::semibold)),
                         text(std::move(detail))
                             .font(Font::textStyle(TextStyle::caption))
                             .foreground(Color::secondary)
                             .lineLimit(std::nullopt)},
                        Alignment::leading, 2)},
                Alignment::center, 8)
      .keyed("finder-silent");
}

View MenuContentView::emptyLine() const {
  std::string line(tracked.any() ? kNoTransfers : kFirstUseHint);
  return text(std::move(line))
      .foreground(Color::secondary)
      .textAlignment(Alignment::center)
      .lineLimit(std::nullopt)
      .frame(layout::fullWidth())
      .padding(Insets::vertical(8));
}

View MenuContentView::footer() const {
  return hstack({button(std::string(kSettingsLabel), guarded(onOpenSettings)), spacer(),
                 button(std::string(kQuitLabel), guarded(quit))})
      .font(Font::textStyle(TextStyle::callout));
}

}  // namespace drovane
