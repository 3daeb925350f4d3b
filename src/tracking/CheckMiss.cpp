#include "tracking/CheckMiss.h"

#include <array>
#include <utility>

namespace drovane {
namespace {

constexpr std::array<std::pair<CheckMiss, std::string_view>, 13> kTexts = {{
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
}};

}  // namespace

std::string_view toString(CheckMiss miss) {
  for (const auto& [value, text] : kTexts) {
    if (value == miss) return text;
  }
  return "none";
}

std::string_view missText(const std::optional<CheckMiss>& miss) {
  return miss ? toString(*miss) : "none";
}

std::optional<CheckMiss> checkMissFromString(std::string_view text) {
  for (const auto& [value, name] : kTexts) {
    if (name == text) return value;
  }
  return std::nullopt;
}

}  // namespace drovane
