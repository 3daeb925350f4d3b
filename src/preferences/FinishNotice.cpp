#include "preferences/FinishNotice.h"

namespace drovane {

std::string_view storedString(FinishNotice notice) {
  switch (notice) {
    case FinishNotice::menu:
      return "menu";
    case FinishNotice::macOS:
      return "macOS";
    case FinishNotice::off:
      return "off";
  }
  return "menu";
}

std::optional<FinishNotice> parseFinishNotice(std::string_view stored) {
  for (const auto notice : {FinishNotice::menu, FinishNotice::macOS, FinishNotice::off}) {
    if (storedString(notice) == stored) return notice;
  }
  return std::nullopt;
}

}  // namespace drovane
