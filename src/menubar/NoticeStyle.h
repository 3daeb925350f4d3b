#pragma once

#include <string_view>

#include "model/TransferOutcome.h"

namespace drovane {

// The look of a notice, in this order.
enum class NoticeStyle { started, completed, ended };

// The system colours a notice is tinted with.
enum class NoticeTint { blue, green };

// "arrow.down.circle.fill", "checkmark.circle.fill", "info.circle.fill".
std::string_view noticeSymbol(NoticeStyle style);
// Blue for started and ended, green for completed.
NoticeTint noticeTint(NoticeStyle style);

// `completed` for a complete finish; `ended` for stopped and ended ones.
NoticeStyle noticeStyle(TransferOutcome outcome);

}  // namespace drovane
