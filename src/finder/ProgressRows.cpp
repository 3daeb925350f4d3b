#include "finder/ProgressRows.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/accessibility/AXNames.h"
#include "platform/accessibility/AXReads.h"

namespace drovane {
namespace {

constexpr int kMaximumWalkDepth = 16;

class IndicatorWalk {
 public:
  IndicatorWalk(Accessibility& ax, const AXUIElement& window, const TabularRoles& tabularRoles,
                ScanFlags& flags)
      : ax_(ax), window_(window), tabularRoles_(tabularRoles), flags_(flags) {}

  std::vector<AXUIElement> run() {
    visit(window_, 0, ParentRole::other);
    return std::move(found_);
  }

 private:
  enum class ParentRole { splitGroup, other };

  void visit(const AXUIElement& element, int depth, ParentRole parentRole) {
    if (depth >= kMaximumWalkDepth) return;
    const std::optional<std::string> role = stringAttribute(ax_, element, ax::kRole);
    if (role == ax::kSheetRole) {
      flags_.sawSheet = true;
      flags_.alertShowing = true;
      return;
    }
    if (role == ax::kProgressIndicatorRole) {
      if (!isBrowserSplitGroupBar(depth, parentRole)) found_.push_back(element);
      return;
    }
    if (role && tabularRoles_.contains(*role)) {
      flags_.sawTable = true;
      return;
    }
    const ParentRole childrensParent =
        role == ax::kSplitGroupRole ? ParentRole::splitGroup : ParentRole::other;
    for (const AXUIElement& child : childElements(ax_, element)) {
      visit(child, depth + 1, childrensParent);
    }
  }

  // Browser windows draw bars of their own directly inside split groups;
  // those are not transfers. Only elements below the window have a root.
  bool isBrowserSplitGroupBar(int depth, ParentRole parentRole) {
    if (depth == 0 || parentRole != ParentRole::splitGroup) return false;
    if (!windowIsBrowser_) {
      windowIsBrowser_ =
          stringAttribute(ax_, window_, ax::kIdentifier) == ax::kFinderWindowIdentifier;
    }
    return *windowIsBrowser_;
  }

  Accessibility& ax_;
  const AXUIElement& window_;
  const TabularRoles& tabularRoles_;
  ScanFlags& flags_;
  std::optional<bool> windowIsBrowser_;  // read once, when first needed
  std::vector<AXUIElement> found_;
};

std::optional<double> fractionFrom(std::optional<double> value, std::optional<double> maximum,
                                   std::optional<double> minimum) {
  if (!value) return std::nullopt;
  double fraction = *value;
  const double lowest = minimum.value_or(0);
  if (maximum && lowest < *maximum) fraction = (*value - lowest) / (*maximum - lowest);
  // A value that is not a number would poison every mean built from it; such
  // a bar shows no measurable progress.
  if (std::isnan(fraction)) return std::nullopt;
  // At or below zero is plain zero: a negative zero would show as "-0".
  if (fraction <= 0) return 0.0;
  return std::min(fraction, 1.0);
}

std::optional<std::string> nonEmptyText(Accessibility& ax, const AXUIElement& element) {
  std::optional<std::string> text = stringAttribute(ax, element, ax::kValue);
  if (text && text->empty()) return std::nullopt;
  return text;
}

// Nearest first, towards the start of the row: the first non-empty static
// text, unless another bar comes first.
void readPrimaryLabel(Accessibility& ax, const std::vector<AXUIElement>& siblings,
                      std::size_t indicatorIndex, IndicatorRow& row) {
  for (std::size_t i = indicatorIndex; i-- > 0;) {
    const std::optional<std::string> role = stringAttribute(ax, siblings[i], ax::kRole);
    if (role == ax::kProgressIndicatorRole) return;
    if (role != ax::kStaticTextRole) continue;
    if (std::optional<std::string> text = nonEmptyText(ax, siblings[i])) {
      row.primaryLabel = std::move(*text);
      return;
    }
  }
}

// Nearest first, towards the end of the row: the first button, and the first
// non-empty static text, which ends the search; so a button after the
// secondary label belongs to something else.
void readSecondaryLabelAndButton(Accessibility& ax, const std::vector<AXUIElement>& siblings,
                                 std::size_t indicatorIndex, IndicatorRow& row) {
  for (std::size_t i = indicatorIndex + 1; i < siblings.size(); ++i) {
    const std::optional<std::string> role = stringAttribute(ax, siblings[i], ax::kRole);
    if (role == ax::kProgressIndicatorRole) return;
    if (role == ax::kButtonRole) {
      if (!row.cancelButton) row.cancelButton = siblings[i];
      continue;
    }
    if (role != ax::kStaticTextRole) continue;
    if (std::optional<std::string> text = nonEmptyText(ax, siblings[i])) {
      row.secondaryLabel = std::move(*text);
      return;
    }
  }
}

std::vector<AXUIElement> withoutRepeats(std::vector<AXUIElement> elements) {
  std::vector<AXUIElement> distinct;
  distinct.reserve(elements.size());
  for (AXUIElement& element : elements) {
    if (std::find(distinct.begin(), distinct.end(), element) == distinct.end()) {
      distinct.push_back(std::move(element));
    }
  }
  return distinct;
}

}  // namespace

TabularRoles finderTabularRoles() {
  return {std::string(ax::kOutlineRole), std::string(ax::kTableRole),
          std::string(ax::kListRole),    std::string(ax::kBrowserRole),
          std::string(ax::kRowRole),     std::string(ax::kOutlineRowRole),
          std::string(ax::kCellRole),    std::string(ax::kColumnRole)};
}

std::vector<AXUIElement> collectIndicators(Accessibility& ax, const AXUIElement& window,
                                           const TabularRoles& tabularRoles, ScanFlags& flags) {
  return IndicatorWalk(ax, window, tabularRoles, flags).run();
}

IndicatorRow readIndicatorRow(Accessibility& ax, const AXUIElement& indicator) {
  // Value, maximum, minimum, in that order; a bound is only asked for when
  // the fraction can depend on it, since every read is a message to Finder.
  const std::optional<double> value = numberAttribute(ax, indicator, ax::kValue);
  const std::optional<double> maximum =
      value ? numberAttribute(ax, indicator, ax::kMaxValue) : std::nullopt;
  const std::optional<double> minimum =
      maximum ? numberAttribute(ax, indicator, ax::kMinValue) : std::nullopt;

  IndicatorRow row{std::string(kDefaultPrimaryLabel), std::nullopt,
                   fractionFrom(value, maximum, minimum), std::nullopt};

  const std::optional<AXUIElement> parent = parentElement(ax, indicator);
  if (!parent) return row;
  const std::vector<AXUIElement> siblings = childElements(ax, *parent);
  const auto position = std::find(siblings.begin(), siblings.end(), indicator);
  if (position == siblings.end()) return row;
  const auto index = static_cast<std::size_t>(position - siblings.begin());

  readPrimaryLabel(ax, siblings, index, row);
  readSecondaryLabelAndButton(ax, siblings, index, row);
  return row;
}

std::vector<Transfer> rowsFor(Accessibility& ax, std::vector<AXUIElement> indicators,
                              IndicatorIDs<AXUIElement>& ids, const IndicatorIDGenerator& makeID) {
  const std::vector<AXUIElement> distinct = withoutRepeats(std::move(indicators));
  if (distinct.empty()) return {};
  const std::vector<std::string> rowIDs = assignIDs(distinct, ids, makeID);

  std::vector<Transfer> transfers;
  transfers.reserve(distinct.size());
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    IndicatorRow row = readIndicatorRow(ax, distinct[i]);
    Transfer transfer;
    transfer.id = rowIDs[i];
    transfer.fractionCompleted = row.fraction;
    transfer.isIndeterminate = !row.fraction.has_value();
    transfer.primaryLabel = std::move(row.primaryLabel);
    transfer.secondaryLabel = std::move(row.secondaryLabel);
    transfer.cancelButton = row.cancelButton;
    transfers.push_back(std::move(transfer));
  }
  return transfers;
}

}  // namespace drovane
