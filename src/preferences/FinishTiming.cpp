#include "preferences/FinishTiming.h"

namespace drovane {

std::string_view storedString(FinishTiming timing) {
  switch (timing) {
    case FinishTiming::each:
      return "each";
    case FinishTiming::all:
      return "all";
  }
  return "each";
}

std::optional<FinishTiming> parseFinishTiming(std::string_view stored) {
  for (const auto timing : {FinishTiming::each, FinishTiming::all}) {
    if (storedString(timing) == stored) return timing;
  }
  return std::nullopt;
}

}  // namespace drovane
