/*
 * Builds the view tree for one transfer row from the values the row holds. The labels and the bar
 * are gathered into one column first, then the column and the button are laid side by side. An
 * optional part that is absent is not pushed at all, so it leaves no empty slot.
 */
#include "menubar/TransferRowView.h"

#include <cmath>
#include <utility>
#include <vector>

namespace drovane {

namespace {

// Indeterminate when Finder says so or gives no fraction; a damaged
// (non-finite) fraction shows as indeterminate too.
std::optional<double> barFraction(const Transfer& transfer) {
  if (transfer.isIndeterminate || !transfer.fractionCompleted) return std::nullopt;
  if (!std::isfinite(*transfer.fractionCompleted)) return std::nullopt;
  return transfer.fractionCompleted;
}

// Cutting in the middle keeps both the start and the end of a long label visible, such as a file
// name's extension.
View oneLine(std::string content) {
  return text(std::move(content)).lineLimit(1).truncation(TruncationMode::middle);
}

}  // namespace

View TransferRowView::body() const {
  std::vector<View> labels;
  // Finder's own text, shown as it is (never looked up for translation).
  labels.push_back(oneLine(transfer.primaryLabel).font(Font::system(12, FontWeight::semibold)));
  labels.push_back(progress(barFraction(transfer)));
  if (transfer.secondaryLabel) {
    labels.push_back(oneLine(*transfer.secondaryLabel)
                         .font(Font::textStyle(TextStyle::caption))
                         .foreground(Color::secondary));
  }
  if (stopRefused) {
    // Without a line limit the sentence can wrap instead of being cut. The key is built from the
    // transfer's id, so rows with different ids get different keys.
    labels.push_back(text(std::string(kStopRefusedLine))
                         .font(Font::textStyle(TextStyle::caption))
                         .lineLimit(std::nullopt)
                         .keyed(transfer.id + ".stop-refused"));
  }
  std::vector<View> row;
  row.push_back(
      vstack(std::move(labels), Alignment::leading, 4).frame(Frame::fillWidth(Alignment::leading)));
  // An empty function converts to false, so such a row holds the label column alone.
  if (onCancel) {
    row.push_back(symbolButton(std::string(kCancelSymbol), onCancel)
                      .font(Font::textStyle(TextStyle::body))
                      .foreground(Color::secondary)
                      .buttonStyle(ButtonStyle::borderless)
                      .toolTip(std::string(kCancelToolTip)));
  }
  return hstack(std::move(row), Alignment::center, 8);
}

}  // namespace drovane
