#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace drovane {

// One table of an enumeration's cases and their texts, read both ways: the
// text of a case (stored preferences, log and trace fields, report words)
// and the case of a text. Texts are compared exactly. Tables list every
// case; a value outside the table reads as the first entry's text.
//
//   constexpr EnumTexts<FinishTiming, 2> kTimingTexts{{{
//       {FinishTiming::each, "each"}, {FinishTiming::all, "all"}}}};
template <typename Enum, std::size_t Count>
struct EnumTexts {
  static_assert(Count > 0);
  std::array<std::pair<Enum, std::string_view>, Count> entries;

  constexpr std::string_view text(Enum value) const {
    for (const auto& [entry, text] : entries) {
      if (entry == value) return text;
    }
    return entries.front().second;
  }

  constexpr std::optional<Enum> parse(std::string_view text) const {
    for (const auto& [entry, name] : entries) {
      if (name == text) return entry;
    }
    return std::nullopt;
  }
};

}  // namespace drovane
