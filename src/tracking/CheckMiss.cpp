/*
 * Converts disk-check misses to their trace text and back through one table, so both directions
 * share the same spellings.
 */
#include "tracking/CheckMiss.h"

#include "platform/foundation/EnumTexts.h"

namespace drovane {
namespace {

// The count in the type goes with the rows, so a new case needs both changed. `none` has no row:
// missText writes it for an absent miss.
constexpr EnumTexts<CheckMiss, 13> kTexts{{{
    {CheckMiss::label, "label"},
    {CheckMiss::folder, "folder"},
    {CheckMiss::name, "name"},
    {CheckMiss::size, "size"},
    {CheckMiss::deadline, "deadline"},
    {CheckMiss::sourceName, "sourceName"},
    {CheckMiss::sourceWalk, "sourceWalk"},
    {CheckMiss::total, "total"},
    {CheckMiss::noSource, "noSource"},
    {CheckMiss::stat, "stat"},
    {CheckMiss::notFile, "notFile"},
    {CheckMiss::larger, "larger"},
    {CheckMiss::stale, "stale"},
}}};

}  // namespace

std::string_view toString(CheckMiss miss) { return kTexts.text(miss); }

std::string_view missText(const std::optional<CheckMiss>& miss) {
  return miss ? toString(*miss) : "none";
}

std::optional<CheckMiss> checkMissFromString(std::string_view text) { return kTexts.parse(text); }

}  // namespace drovane
