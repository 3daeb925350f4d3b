/*
 * Translates the finish timing to its stored string and back using one table for both directions,
 * so whatever storedString writes, parseFinishTiming reads back as the same case.
 */
#include "preferences/FinishTiming.h"

#include "platform/foundation/EnumTexts.h"

namespace drovane {

namespace {

constexpr EnumTexts<FinishTiming, 2> kFinishTimingTexts{{{
    {FinishTiming::each, "each"},
    {FinishTiming::all, "all"},
}}};

}  // namespace

std::string_view storedString(FinishTiming timing) { return kFinishTimingTexts.text(timing); }

std::optional<FinishTiming> parseFinishTiming(std::string_view stored) {
  return kFinishTimingTexts.parse(stored);
}

}  // namespace drovane
