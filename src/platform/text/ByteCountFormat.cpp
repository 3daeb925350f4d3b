/*
 * Resolves the identifier to an ICU locale first, then scales the count and hands it to ICU's
 * number formatter. An identifier that is empty, does not parse or names a language outside ICU's
 * data ends the call with no text. The first entry of kUnits that the magnitude reaches sets
 * value, unit, width and precision together; smaller counts keep the plain-byte settings. The set
 * of known languages is built on first use and kept for later calls.
 */
#include "platform/text/ByteCountFormat.h"

#include <unicode/locid.h>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>

#include <array>
#include <mutex>
#include <set>

#include "platform/text/Utf16Text.h"

namespace drovane {

namespace {

// Folder names of the first localizations, before folders were named by
// language code.
struct LegacyName {
  std::string_view folder;
  std::string_view code;
};
constexpr std::array<LegacyName, 12> kLegacyNames{{{"English", "en"},
                                                   {"French", "fr"},
                                                   {"German", "de"},
                                                   {"Japanese", "ja"},
                                                   {"Spanish", "es"},
                                                   {"Italian", "it"},
                                                   {"Dutch", "nl"},
                                                   {"Swedish", "sv"},
                                                   {"Danish", "da"},
                                                   {"Norwegian", "nb"},
                                                   {"Finnish", "fi"},
                                                   {"Portuguese", "pt"}}};

// An exact, case-sensitive match with an old folder name wins, so "French" gives "fr"; otherwise
// underscores become hyphens, so "pt_BR" gives "pt-BR".
std::string languageTag(std::string_view identifier) {
  for (const auto& legacy : kLegacyNames) {
    if (legacy.folder == identifier) return std::string(legacy.code);
  }
  std::string tag(identifier);
  for (char& c : tag) {
    if (c == '_') c = '-';
  }
  return tag;
}

// The languages ICU has data for; a locale of any other language would
// silently format with the root locale's data.
const std::set<std::string>& knownLanguages() {
  // A function-local static is initialized once even when threads race, and the set is const
  // afterwards, so reading it needs no lock.
  static const std::set<std::string> languages = [] {
    std::set<std::string> result;
    std::int32_t count = 0;
    const icu::Locale* available = icu::Locale::getAvailableLocales(count);
    for (std::int32_t i = 0; i < count; ++i) result.insert(available[i].getLanguage());
    return result;
  }();
  return languages;
}

std::optional<icu::Locale> knownLocale(std::string_view identifier) {
  if (identifier.empty()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const std::string tag = languageTag(identifier);
  icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
  if (U_FAILURE(status) || locale.isBogus()) return std::nullopt;
  // A made-up but well-formed language can parse without error, so it is refused here. Only the
  // language is compared, not the region or script.
  if (knownLanguages().count(locale.getLanguage()) == 0) return std::nullopt;
  return locale;
}

struct Unit {
  std::int64_t size;
  icu::MeasureUnit (*unit)();
  int fractionDigits;  // as file-style formatters show them: more for larger units
};

// Must stay ordered from largest to smallest: formatByteCount stops at the first size reached, so
// in ascending order every count from 1000 up would come out in kilobytes.
const std::array<Unit, 5> kUnits{{{1'000'000'000'000'000, &icu::MeasureUnit::getPetabyte, 2},
                                  {1'000'000'000'000, &icu::MeasureUnit::getTerabyte, 2},
                                  {1'000'000'000, &icu::MeasureUnit::getGigabyte, 2},
                                  {1'000'000, &icu::MeasureUnit::getMegabyte, 1},
                                  {1'000, &icu::MeasureUnit::getKilobyte, 0}}};

}  // namespace

std::optional<std::string> formatByteCount(std::int64_t count, std::string_view localeIdentifier) {
  const auto locale = knownLocale(localeIdentifier);
  if (!locale) return std::nullopt;
  namespace number = icu::number;
  auto formatter = number::NumberFormatter::withLocale(*locale);
  double value = static_cast<double>(count);
  icu::MeasureUnit unit = icu::MeasureUnit::getByte();
  // Bytes are spelled out ("2 bytes"), larger units abbreviated ("2 MB").
  UNumberUnitWidth width = UNUM_UNIT_WIDTH_FULL_NAME;
  int fractionDigits = 0;
  const std::int64_t magnitude = count < 0 ? -count : count;
  for (const auto& candidate : kUnits) {
    if (magnitude >= candidate.size) {
      // Dividing the signed count keeps its sign: -1'500'000 gives -1.5 megabytes. The unit is
      // settled before rounding, so 999'999 stays in kilobytes and 999.999 rounds to 1000.
      value = static_cast<double>(count) / static_cast<double>(candidate.size);
      unit = candidate.unit();
      width = UNUM_UNIT_WIDTH_SHORT;
      fractionDigits = candidate.fractionDigits;
      break;
    }
  }
  UErrorCode status = U_ZERO_ERROR;
  // The digit count is an upper limit: 2'000'000 shows 2, not 2.0, and 1'234'567 shows 1.2.
  const auto formatted = formatter.unit(unit)
                             .unitWidth(width)
                             .precision(number::Precision::maxFraction(fractionDigits))
                             .formatDouble(value, status);
  const icu::UnicodeString text = formatted.toString(status);
  if (U_FAILURE(status)) return std::nullopt;
  return detail::toUtf8(text);
}

}  // namespace drovane
