#include "finder/ProgressRows.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <utility>

#include "platform/accessibility/AXNames.h"
#include "platform/accessibility/AXReads.h"
#include "platform/accessibility/BoundedWalk.h"
#include "platform/accessibility/ReadMemo.h"

namespace drovane {
namespace {

constexpr int kMaximumWalkDepth = 16;

class IndicatorWalk {
 public:
  IndicatorWalk(Accessibility& ax, const AXUIElement& window, const TabularRoles& tabularRoles,
                ScanFlags& flags)
      : walk_(ax, kWindowWalkBudget),
        ax_(rememberingReads(ax, walk_, memo_)),
        window_(window),
        tabularRoles_(tabularRoles),
        flags_(flags) {}

  std::vector<AXUIElement> run() {
    visit(window_, 0, ParentRole::other);
    if (walk_.cutShort()) flags_.cutShort = true;
    return std::move(found_);
  }

 private:
  enum class ParentRole { splitGroup, other };

  void visit(const AXUIElement& element, int depth, ParentRole parentRole) {
    if (depth >= kMaximumWalkDepth || walk_.cutShort() || !walk_.firstVisit(element)) return;
    readElement(element, depth);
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

  // One message asks for an element's role and for what the rows and the
  // icon view search read next of an element of that role. In a browser
  // window children are asked for only once the role is known, since a
  // list's can be thousands; Finder's other windows hold small trees, so
  // there they come in the same message. A window is asked for what tells
  // a browser when it was classified, so this costs nothing there.
  void readElement(const AXUIElement& element, int depth) {
    if (depth == 0) {
      readTogether(ax_, element, {ax::kRole, ax::kIdentifier, ax::kChildren});
      return;
    }
    if (windowIsBrowser()) {
      readTogether(
          ax_, element,
          {ax::kRole, ax::kIdentifier, ax::kValue, ax::kMaxValue, ax::kMinValue, ax::kParent});
    } else {
      readTogether(ax_, element,
                   {ax::kRole, ax::kIdentifier, ax::kValue, ax::kMaxValue, ax::kMinValue,
                    ax::kParent, ax::kChildren});
    }
  }

  bool windowIsBrowser() {
    if (!windowIsBrowser_) {
      windowIsBrowser_ =
          stringAttribute(ax_, window_, ax::kIdentifier) == ax::kFinderWindowIdentifier;
    }
    return *windowIsBrowser_;
  }

  // Browser windows draw bars of their own directly inside split groups;
  // those are not transfers. Only elements below the window have a root.
  bool isBrowserSplitGroupBar(int depth, ParentRole parentRole) {
    if (depth == 0 || parentRole != ParentRole::splitGroup) return false;
    return windowIsBrowser();
  }

  BoundedWalk walk_;
  // Over the walk, so an answer read again costs no budget, unless the scan
  // already remembers what it read.
  std::optional<ReadMemo> memo_;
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

// What a row's search learns about its siblings. A parent may list a
// sibling more than once (or on both sides of the bar); each is read once.
class SiblingReads {
 public:
  SiblingReads(BoundedWalk& walk, Accessibility& ax) : walk_(walk), ax_(ax) {}

  // The row's budget is spent: whatever is left unread stays unknown.
  bool exhausted() const { return walk_.cutShort(); }

  const std::optional<std::string>& role(const AXUIElement& sibling) {
    Reads& reads = readsOf(sibling);
    if (!reads.role) {
      // A label's text comes in the same message as its role.
      readTogether(ax_, sibling, {ax::kRole, ax::kValue});
      reads.role = stringAttribute(ax_, sibling, ax::kRole);
    }
    return *reads.role;
  }

  // Its "AXValue" when that is a non-empty text.
  const std::optional<std::string>& text(const AXUIElement& sibling) {
    Reads& reads = readsOf(sibling);
    if (!reads.text) {
      std::optional<std::string> value = stringAttribute(ax_, sibling, ax::kValue);
      if (value && value->empty()) value.reset();
      reads.text = std::move(value);
    }
    return *reads.text;
  }

 private:
  struct Reads {
    std::optional<std::optional<std::string>> role;
    std::optional<std::optional<std::string>> text;
  };

  // A row has a handful of siblings, so a linear search beats hashing; a
  // deque keeps the references handed out valid while entries are added.
  Reads& readsOf(const AXUIElement& sibling) {
    for (auto& [element, reads] : reads_) {
      if (element == sibling) return reads;
    }
    return reads_.emplace_back(sibling, Reads{}).second;
  }

  BoundedWalk& walk_;
  Accessibility& ax_;
  std::deque<std::pair<AXUIElement, Reads>> reads_;
};

// Nearest first, towards the start of the row: the first non-empty static
// text, unless another bar comes first.
void readPrimaryLabel(SiblingReads& reads, const std::vector<AXUIElement>& siblings,
                      std::size_t indicatorIndex, IndicatorRow& row) {
  for (std::size_t i = indicatorIndex; i-- > 0 && !reads.exhausted();) {
    const std::optional<std::string>& role = reads.role(siblings[i]);
    if (role == ax::kProgressIndicatorRole) return;
    if (role != ax::kStaticTextRole) continue;
    if (const std::optional<std::string>& text = reads.text(siblings[i])) {
      row.primaryLabel = *text;
      return;
    }
  }
}

// Nearest first, towards the end of the row: the first button, and the first
// non-empty static text, which ends the search; so a button after the
// secondary label belongs to something else.
void readSecondaryLabelAndButton(SiblingReads& reads, const std::vector<AXUIElement>& siblings,
                                 std::size_t indicatorIndex, IndicatorRow& row) {
  for (std::size_t i = indicatorIndex + 1; i < siblings.size() && !reads.exhausted(); ++i) {
    const std::optional<std::string>& role = reads.role(siblings[i]);
    if (role == ax::kProgressIndicatorRole) return;
    if (role == ax::kButtonRole) {
      if (!row.cancelButton) row.cancelButton = siblings[i];
      continue;
    }
    if (role != ax::kStaticTextRole) continue;
    if (const std::optional<std::string>& text = reads.text(siblings[i])) {
      row.secondaryLabel = *text;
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

IndicatorRow readIndicatorRow(Accessibility& finder, const AXUIElement& indicator) {
  BoundedWalk walk(finder, kRowReadBudget);
  std::optional<ReadMemo> memo;
  Accessibility& ax = rememberingReads(finder, walk, memo);
  // Value, maximum, minimum and the parent, in one message.
  readTogether(ax, indicator, {ax::kValue, ax::kMaxValue, ax::kMinValue, ax::kParent});
  const std::optional<double> value = numberAttribute(ax, indicator, ax::kValue);
  const std::optional<double> maximum = numberAttribute(ax, indicator, ax::kMaxValue);
  const std::optional<double> minimum = numberAttribute(ax, indicator, ax::kMinValue);

  IndicatorRow row{std::string(kDefaultPrimaryLabel), std::nullopt,
                   fractionFrom(value, maximum, minimum), std::nullopt};

  const std::optional<AXUIElement> parent = parentElement(ax, indicator);
  if (!parent) return row;
  const std::vector<AXUIElement> siblings = childElements(ax, *parent);
  const auto position = std::find(siblings.begin(), siblings.end(), indicator);
  if (position == siblings.end()) return row;
  const auto index = static_cast<std::size_t>(position - siblings.begin());

  SiblingReads reads(walk, ax);
  readPrimaryLabel(reads, siblings, index, row);
  readSecondaryLabelAndButton(reads, siblings, index, row);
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
