/*
 * Maps the finish notice styles to their stored strings and back through a single table. Editing a
 * string here would leave values already saved under the old spelling unreadable to the parser.
 */
#include "preferences/FinishNotice.h"

#include "platform/foundation/EnumTexts.h"

namespace drovane {

namespace {

constexpr EnumTexts<FinishNotice, 3> kFinishNoticeTexts{{{
    {FinishNotice::menu, "menu"},
    {FinishNotice::macOS, "macOS"},
    {FinishNotice::off, "off"},
}}};

}  // namespace

std::string_view storedString(FinishNotice notice) { return kFinishNoticeTexts.text(notice); }

std::optional<FinishNotice> parseFinishNotice(std::string_view stored) {
  return kFinishNoticeTexts.parse(stored);
}

}  // namespace drovane
