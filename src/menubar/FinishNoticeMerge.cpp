/*
 * Computes the next finish notice from its arguments alone, keeping no state between calls. The
 * returned finishes has the same form as showing, so it can be passed back in with the next
 * report.
 */
#include "menubar/FinishNoticeMerge.h"

#include <algorithm>

#include "tracking/FinishReports.h"

namespace drovane {

namespace {

std::string sameOutcomeSubtitle(TransferOutcome outcome, const std::string& subtitle) {
  switch (outcome) {
    case TransferOutcome::complete:
      return subtitle;
    case TransferOutcome::stopped:
      return std::string(kStoppedNoticeSubtitle);
    case TransferOutcome::ended:
      return std::string(kEndedNoticeSubtitle);
  }
  return subtitle;
}

}  // namespace

FinishNoticeContent mergeFinishNotice(const std::vector<TransferOutcome>& showing,
                                      const FinishReport& report, const std::string& subtitle) {
  if (report.isBatch) {
    return {noticeStyle(report.outcome), report.title, subtitle, {}};
  }
  std::vector<TransferOutcome> outcomes = showing;
  outcomes.push_back(report.outcome);
  // Comparing every outcome with the newest is enough to prove them all equal, and with an empty
  // showing the test passes. Two complete outcomes plus a stopped one fail it, so all three share
  // the mixed notice.
  const bool allEqual = std::all_of(outcomes.begin(), outcomes.end(),
                                    [&](TransferOutcome o) { return o == report.outcome; });
  FinishNoticeContent content;
  content.title = combinedFinishTitle(outcomes);
  if (allEqual) {
    content.style = noticeStyle(report.outcome);
    content.subtitle = sameOutcomeSubtitle(report.outcome, subtitle);
  } else {
    content.style = NoticeStyle::ended;
    content.subtitle = std::string(kEndedNoticeSubtitle);
  }
  content.finishes = std::move(outcomes);
  return content;
}

}  // namespace drovane
