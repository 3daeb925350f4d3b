/*
 * Converts fallback reasons to and from their stored strings through one table, so both directions
 * always agree. A new case needs a row here and a larger table count.
 */
#include "preferences/Fallback.h"

#include "platform/foundation/EnumTexts.h"

namespace drovane {

namespace {

constexpr EnumTexts<Fallback, 2> kFallbackTexts{{{
    {Fallback::denied, "denied"},
    {Fallback::unavailable, "unavailable"},
}}};

}  // namespace

std::string_view storedString(Fallback fallback) { return kFallbackTexts.text(fallback); }

std::optional<Fallback> parseFallback(std::string_view stored) {
  return kFallbackTexts.parse(stored);
}

}  // namespace drovane
