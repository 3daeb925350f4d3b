/*
 * Maps a transfer's outcome to a notice style, and a style to its symbol and tint.
 */
#include "menubar/NoticeStyle.h"

namespace drovane {

std::string_view noticeSymbol(NoticeStyle style) {
  switch (style) {
    case NoticeStyle::started:
      return "arrow.down.circle.fill";
    case NoticeStyle::completed:
      return "checkmark.circle.fill";
    case NoticeStyle::ended:
      return "info.circle.fill";
  }
  // Reached just for a value outside the enumerators; without a default case, compilers can warn
  // about a style the switch misses.
  return "info.circle.fill";
}

NoticeTint noticeTint(NoticeStyle style) {
  return style == NoticeStyle::completed ? NoticeTint::green : NoticeTint::blue;
}

NoticeStyle noticeStyle(TransferOutcome outcome) {
  return outcome == TransferOutcome::complete ? NoticeStyle::completed : NoticeStyle::ended;
}

}  // namespace drovane
