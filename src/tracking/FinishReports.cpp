/*
 * Words the reports and titles for finished transfers. A single transfer is worded from its own
 * outcome through the fixed text tables; a batch is first reduced to a count per outcome, and
 * those counts choose between an all-finished, an all-alike and a mixed wording. Merged notices
 * use the same counting with their own separator and words.
 */
#include "tracking/FinishReports.h"

#include <algorithm>
#include <array>

#include "platform/foundation/EnumTexts.h"

namespace drovane {

namespace {

constexpr std::string_view kTransfersFinished = "Your Finder transfers have finished.";
constexpr std::string_view kCheckDestination = "Check the destination in Finder.";
constexpr std::string_view kCopiesDidNotFinish = "The copies didn’t finish.";
constexpr std::string_view kBatchSeparator = " · ";
constexpr std::string_view kCombinedSeparator = ", ";

struct OutcomeCounts {
  std::size_t complete = 0;
  std::size_t stopped = 0;
  std::size_t ended = 0;

  std::size_t total() const { return complete + stopped + ended; }
};

// Each listed outcome lands in one counter, so total() equals the list's length; an outcome added
// to the enum needs a case here or it goes uncounted.
OutcomeCounts countOutcomes(const std::vector<TransferOutcome>& outcomes) {
  OutcomeCounts counts;
  for (const auto outcome : outcomes) {
    switch (outcome) {
      case TransferOutcome::complete:
        ++counts.complete;
        break;
      case TransferOutcome::stopped:
        ++counts.stopped;
        break;
      case TransferOutcome::ended:
        ++counts.ended;
        break;
    }
  }
  return counts;
}

// When no neighbouring pair differs, all are alike. An empty list passes too, so callers must rule
// it out before they use front().
bool allEqual(const std::vector<TransferOutcome>& outcomes) {
  return std::adjacent_find(outcomes.begin(), outcomes.end(), std::not_equal_to<>()) ==
         outcomes.end();
}

// Joins "<count><word>" for every non-zero count, in the order given.
std::string joinCounts(const std::vector<std::pair<std::size_t, std::string_view>>& parts,
                       std::string_view separator) {
  std::string text;
  for (const auto& [count, word] : parts) {
    // Zero counts are skipped before the separator is added, so none is left dangling: 2, 0 and 1
    // joined with ", " give "2 complete, 1 unconfirmed".
    if (count == 0) continue;
    if (!text.empty()) text += separator;
    text += std::to_string(count);
    text += word;
  }
  return text;
}

// Each text starts with a space because finishTitle puts it right after the number.
constexpr EnumTexts<TransferOutcome, 3> kPluralTitleWords{{{
    {TransferOutcome::complete, " transfers complete"},
    {TransferOutcome::stopped, " transfers stopped"},
    {TransferOutcome::ended, " transfers ended"},
}}};

constexpr EnumTexts<TransferOutcome, 3> kSingleTitles{{{
    {TransferOutcome::complete, "Transfer complete"},
    {TransferOutcome::stopped, "Copy stopped"},
    {TransferOutcome::ended, "Copy ended"},
}}};

constexpr EnumTexts<TransferOutcome, 3> kGenericDetails{{{
    {TransferOutcome::complete, "Your Finder transfer has finished."},
    {TransferOutcome::stopped, "The copy didn’t finish."},
    {TransferOutcome::ended, kCheckDestination},
}}};

}  // namespace

std::string finishTitle(std::size_t count, TransferOutcome outcome) {
  if (count == 1) return std::string(kSingleTitles.text(outcome));
  return std::to_string(count) + std::string(kPluralTitleWords.text(outcome));
}

std::string genericFinishDetail(TransferOutcome outcome) {
  return std::string(kGenericDetails.text(outcome));
}

std::string finishDetail(const Transfer& transfer, const FinderStrings& strings) {
  const auto outcome = transfer.outcome(strings);
  // A label without an item count names the one item copied: the most
  // telling line there is.
  if (outcome == TransferOutcome::complete &&
      labelPattern(transfer.primaryLabel, strings) == transfer.primaryLabel) {
    return transfer.primaryLabel;
  }
  return genericFinishDetail(outcome);
}

FinishReport singleFinishReport(const Transfer& transfer, bool isBatch,
                                const FinderStrings& strings) {
  const auto outcome = transfer.outcome(strings);
  // Only the menu subtitle can carry Finder's label; title and detail stay generic.
  return FinishReport{
      .outcome = outcome,
      .title = finishTitle(1, outcome),
      .detail = genericFinishDetail(outcome),
      .menuSubtitle = finishDetail(transfer, strings),
      .isBatch = isBatch,
  };
}

FinishReport batchFinishReport(const std::vector<TransferOutcome>& outcomes) {
  const auto counts = countOutcomes(outcomes);
  const auto report = [](TransferOutcome outcome, std::string title, std::string_view detail) {
    return FinishReport{.outcome = outcome,
                        .title = std::move(title),
                        .detail = std::string(detail),
                        .menuSubtitle = std::string(detail),
                        .isBatch = true};
  };

  // This also catches an empty list, as 0 equals 0, so front() below is never reached without an
  // outcome.
  if (counts.complete == counts.total()) {
    return report(TransferOutcome::complete,
                  "All " + std::to_string(counts.total()) + " copies finished", kTransfersFinished);
  }
  if (counts.complete == 0 && allEqual(outcomes)) {
    const auto outcome = outcomes.front();
    return report(outcome, finishTitle(counts.total(), outcome),
                  outcome == TransferOutcome::stopped ? kCopiesDidNotFinish : kCheckDestination);
  }
  // One stopped copy decides the outcome of a mixed batch. Two complete, one stopped and one ended
  // give stopped and "2 copies finished · 1 stopped · 1 unconfirmed".
  const auto outcome = counts.stopped > 0 ? TransferOutcome::stopped : TransferOutcome::ended;
  // The plural also stands for zero, but joinCounts leaves that part out.
  const std::string_view copies = counts.complete == 1 ? " copy finished" : " copies finished";
  return report(
      outcome,
      joinCounts(
          {{counts.complete, copies}, {counts.stopped, " stopped"}, {counts.ended, " unconfirmed"}},
          kBatchSeparator),
      kCheckDestination);
}

std::string combinedFinishTitle(const std::vector<TransferOutcome>& outcomes) {
  // The front() call below needs at least one outcome. Unlike in a batch report, three completed
  // transfers read "3 transfers complete" here, not "All 3 copies finished".
  if (outcomes.empty()) return "";
  if (allEqual(outcomes)) return finishTitle(outcomes.size(), outcomes.front());
  const auto counts = countOutcomes(outcomes);
  return joinCounts({{counts.complete, " complete"},
                     {counts.stopped, " stopped"},
                     {counts.ended, " unconfirmed"}},
                    kCombinedSeparator);
}

}  // namespace drovane
