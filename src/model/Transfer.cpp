/*
 * Derives how a transfer ended and compares transfers by what they show. The outcome rules are
 * written once, as templates over a source of facts, with two adapters: one asks the vocabulary
 * directly, the other goes through a `LabelFacts` cache. The public overloads only choose the
 * adapter, so both forms apply the same rules in the same order.
 */
#include "model/Transfer.h"

#include <algorithm>

#include "finder/vocabulary/CopyLabel.h"
#include "platform/text/Regex.h"

namespace drovane {
namespace {

// A number standing alone between white space or the ends of the text,
// optionally grouped by a full stop, comma, narrow no-break space or
// no-break space.
const Regex& standaloneNumber() {
  // Compiled once, on first use; the dereference relies on the constant pattern compiling. The
  // lookarounds demand white space or an end of the text on both sides, so "1,234" in "1,234
  // items" matches as a whole, while the digit in "file3.txt" does not match.
  static const Regex regex =
      *Regex::compile(R"((?<!\S)\p{Nd}+(?:[.,\x{202F}\x{00A0}]\p{Nd}+)*(?!\S))");
  return regex;
}

// The vocabulary asked directly.
struct DirectFacts {
  const FinderStrings& strings;
  bool stopping(std::string_view label) const { return strings.stopping.contains(label); }
  bool done(std::string_view label) const { return strings.done.contains(label); }
  bool nothingRemaining(std::string_view label) const {
    const auto parsed = CopyLabel::parse(label, strings);
    // A label that does not parse gives false, so it is no sign of completion.
    return parsed && parsed->remaining == 0;
  }
};

// The vocabulary's answers remembered per label text.
struct RememberedFacts {
  // The methods can be const although they fill the cache, because constness does not reach
  // through a reference member. The templates can therefore take either adapter by const
  // reference.
  LabelFacts& facts;
  bool stopping(std::string_view label) const { return facts.stopping(label); }
  bool done(std::string_view label) const { return facts.done(label); }
  bool nothingRemaining(std::string_view label) const {
    const auto& parsed = facts.copyLabel(label);
    return parsed && parsed->remaining == 0;
  }
};

template <typename Facts>
bool showsStoppingLabel(const Transfer& transfer, const Facts& facts) {
  return facts.stopping(transfer.primaryLabel) ||
         (transfer.secondaryLabel && facts.stopping(*transfer.secondaryLabel));
}

template <typename Facts>
bool saysDone(const Transfer& transfer, const Facts& facts) {
  if (facts.done(transfer.primaryLabel) ||
      (transfer.secondaryLabel && facts.done(*transfer.secondaryLabel))) {
    return true;
  }
  // Only the primary label is read as a count label; the secondary one counts solely through the
  // "done" texts.
  return facts.nothingRemaining(transfer.primaryLabel);
}

// Judges by the row's own signs, and the first match wins. `ended` is the fallback: a fraction of
// 0.98 with no alert, undo confirmation or "done" label gives `ended`.
template <typename Facts>
TransferOutcome outcomeFromSigns(const Transfer& transfer, const Facts& facts) {
  // An alert (a name conflict, say) may have let Finder skip or replace
  // items, so it outweighs every other sign of success.
  if (transfer.alertSeen) return TransferOutcome::ended;
  if (transfer.undoConfirmed) return TransferOutcome::complete;
  // The comparison is exact, so 0.999 is not full. An absent fraction is unequal to 1.0 and needs
  // no test of its own.
  if (!transfer.isIndeterminate && transfer.fractionCompleted == 1.0) {
    return TransferOutcome::complete;
  }
  if (saysDone(transfer, facts)) return TransferOutcome::complete;
  return TransferOutcome::ended;
}

// The order sets the weight of each sign: a stop beats everything, and a checked outcome replaces
// the row's own signs altogether. For example, checked as complete with an alert seen gives
// `ended` when the destination names no source, and `complete` when it names one.
template <typename Facts>
TransferOutcome outcomeWith(const Transfer& transfer, const Facts& facts) {
  if (transfer.stopped || showsStoppingLabel(transfer, facts)) return TransferOutcome::stopped;
  if (!transfer.checkedOutcome) return outcomeFromSigns(transfer, facts);
  // An alert can lower only a checked `complete`; any other checked outcome stands as it is.
  if (*transfer.checkedOutcome != TransferOutcome::complete) return *transfer.checkedOutcome;
  // After an alert the disk can only vouch for a copy whose source it could
  // compare with.
  const bool comparedWithSource = transfer.destination && transfer.destination->source;
  if (transfer.alertSeen && !comparedWithSource) return TransferOutcome::ended;
  return TransferOutcome::complete;
}

}  // namespace

TransferOutcome Transfer::outcome(const FinderStrings& strings) const {
  return outcomeWith(*this, DirectFacts{strings});
}

TransferOutcome Transfer::outcome(LabelFacts& facts) const {
  return outcomeWith(*this, RememberedFacts{facts});
}

namespace {

// The stop button is compared by presence only, so a different element for the button is not a
// change. A NaN fraction is unequal even to itself, so a row with one never compares as the same.
bool sameShownFields(const Transfer& a, const Transfer& b) {
  return a.id == b.id && a.fractionCompleted == b.fractionCompleted &&
         a.isIndeterminate == b.isIndeterminate && a.primaryLabel == b.primaryLabel &&
         a.secondaryLabel == b.secondaryLabel &&
         a.cancelButton.has_value() == b.cancelButton.has_value();
}

bool namesSource(const Transfer& transfer) {
  return transfer.destination && transfer.destination->source;
}

}  // namespace

// The destination is reduced to whether it names a source, the only part of it that `outcomeWith`
// reads, so transfers with different targets can be equal. A new field that affects the outcome
// must be added here, or equal values could have different outcomes.
bool operator==(const Transfer& a, const Transfer& b) {
  return sameShownFields(a, b) && a.stopped == b.stopped && a.alertSeen == b.alertSeen &&
         a.undoConfirmed == b.undoConfirmed && a.checkedOutcome == b.checkedOutcome &&
         namesSource(a) == namesSource(b);
}

// The shown fields are compared first, so the vocabulary is consulted only when they agree.
bool showsSame(const Transfer& a, const Transfer& b, const FinderStrings& strings) {
  return sameShownFields(a, b) && a.outcome(strings) == b.outcome(strings);
}

bool showsSame(const Transfer& a, const Transfer& b, LabelFacts& facts) {
  return sameShownFields(a, b) && a.outcome(facts) == b.outcome(facts);
}

// With both end iterators given, std::equal returns false for lists of different length. Rows are
// paired by position, so the same rows in another order count as a change.
bool showsSame(const std::vector<Transfer>& a, const std::vector<Transfer>& b, LabelFacts& facts) {
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(),
      [&facts](const Transfer& x, const Transfer& y) { return showsSame(x, y, facts); });
}

bool showsSame(const std::vector<Transfer>& a, const std::vector<Transfer>& b,
               const FinderStrings& strings) {
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(),
      [&strings](const Transfer& x, const Transfer& y) { return showsSame(x, y, strings); });
}

bool labelSaysDone(const Transfer& transfer, const FinderStrings& strings) {
  return saysDone(transfer, DirectFacts{strings});
}

bool labelSaysDone(const Transfer& transfer, LabelFacts& facts) {
  return saysDone(transfer, RememberedFacts{facts});
}

// A label that parses gives its count template, or its own text unchanged when it has none. In any
// other label each standalone number becomes "#", so an unparsed "Moving 3 files" and "Moving 12
// files" both give "Moving # files".
std::string labelPattern(std::string_view label, const FinderStrings& strings) {
  if (const auto parsed = CopyLabel::parse(label, strings)) {
    return parsed->countTemplate ? *parsed->countTemplate : std::string(label);
  }
  return standaloneNumber().replaceAll(label, "#");
}

}  // namespace drovane
