#pragma once

#include <string>
#include <vector>

#include "menubar/NoticeStyle.h"
#include "model/FinishReport.h"
#include "model/TransferOutcome.h"

namespace drovane {

inline constexpr std::string_view kStoppedNoticeSubtitle = "The copy didn\u2019t finish.";
inline constexpr std::string_view kEndedNoticeSubtitle = "Check the destination in Finder.";

// What the finish notice shows after one more report, and the outcomes it
// then speaks for.
struct FinishNoticeContent {
  NoticeStyle style = NoticeStyle::completed;
  std::string title;
  std::string subtitle;
  // The outcomes merged into this notice; empty after a batch report, so the
  // next finish starts a notice of its own.
  std::vector<TransferOutcome> finishes;

  friend bool operator==(const FinishNoticeContent&, const FinishNoticeContent&) = default;
};

// Merges `report` into the notice that speaks for `showing` (empty when no
// finish notice is up). A batch report stands alone with its own title and
// `subtitle`. A one-transfer report joins the outcomes shown: all equal
// keeps their style and counts them ("Transfer complete", "2 transfers
// complete"); a complete one keeps the newest `subtitle`, stopped and ended
// ones say why; mixed outcomes count each kind in a blue notice that asks to
// check the destination.
FinishNoticeContent mergeFinishNotice(const std::vector<TransferOutcome>& showing,
                                      const FinishReport& report, const std::string& subtitle);

}  // namespace drovane
