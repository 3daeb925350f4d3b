#include "menubar/MenuContentView.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "menubar/StatusButtonLook.h"
#include "menubar/TransferRowView.h"
#include "platform/foundation/ClockTimeText.h"
#include "platform/views/ViewLayout.h"

namespace drovane {

namespace {

// Points between the content's parts, and around all of it.
constexpr double kContentSpacing = 10;
constexpr double kContentMargin = 12;
// A capped list still shows about one row, however small the screen.
constexpr double kListMinHeight = 44;

// Calls `action` when it is set.
std::function<void()> guarded(std::function<void()> action) {
  return [action = std::move(action)] {
    if (action) action();
  };
}

// The content's layout around its body: padded on every side, fixed to the
// menu's width, the height following the content.
View framed(View header, View body, View footer, double menuWidth) {
  return vstack({std::move(header), divider(), std::move(body), divider(), std::move(footer)},
                Alignment::leading, kContentSpacing)
      .padding(kContentMargin)
      .frame(Frame::fixed(menuWidth));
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
    // However many rows: the list scrolls within what the screen leaves.
    Frame capped;
    capped.maxHeight = listMaxHeight(header, footer());
    content = scroll({transferList()}).frame(capped).id("transfers");
  } else {
    content = emptyLine();
  }
  return framed(std::move(header), withSilentNote(std::move(content)), footer(), menuWidth);
}

View MenuContentView::withSilentNote(View content) const {
  if (!store.permissionGranted() || store.finderResponding()) return content;
  return vstack({finderSilentNote(), std::move(content)}, Alignment::leading, kContentSpacing);
}

std::optional<double> MenuContentView::listMaxHeight(const View& header, const View& footer) const {
  const std::optional<double> most = maxHeight ? maxHeight() : std::nullopt;
  if (!most) return std::nullopt;
  // An empty body keeps the spacing around it, so the rest is exact.
  const double around =
      fittingSize(framed(header, withSilentNote(vstack({})), footer, menuWidth)).height;
  return std::max(*most - around, kListMinHeight);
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
      .frame(Frame::fillWidth())
      .padding(Insets::vertical(8));
}

View MenuContentView::footer() const {
  return hstack({button(std::string(kSettingsLabel), guarded(onOpenSettings)), spacer(),
                 button(std::string(kQuitLabel), guarded(quit))})
      .font(Font::textStyle(TextStyle::callout));
}

}  // namespace drovane
