/*
 * Supplies Finder's wording in one language and fills in its counts, names, sizes and times. A
 * vocabulary starts as a copy of the built-in English texts, and load then overwrites the entries
 * that the language's string table provides. Time-left phrases are built in here and chosen by
 * language code, unit and plural form. Each lookup has a fallback, so a missing table, key or size
 * format still yields a result instead of an error.
 */
#include "desktop/finder/FinderVocabulary.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/plist/PropertyList.h"
#include "platform/text/ByteCountFormat.h"

namespace drovane::desktop {
namespace {

// These keys also decide what load takes from a language's table: it only replaces entries already
// present here. A new key needs an English text in this map, or text() returns an empty string for
// it.
const std::map<std::string, std::string, std::less<>>& englishTexts() {
  static const std::map<std::string, std::string, std::less<>> texts = {
      {"CP4_V1", "Copying \u201c^1\u201d to \u201c^2\u201d"},
      {"CP4_V2", "Copying ^0 items to \u201c^2\u201d"},
      {"PW1", "Preparing to copy"},
      {"PE94", "Stopping\u2026"},
      {"PW60", "Show Progress Window"},
      {"PW32", "Copy"},
      {"CP2_V1", "Undo Copy of \u201c^1\u201d"},
      {"CP2_V2", "Undo Copy of ^0 Items"},
      {"ME13", "Undo"},
      {"ME6", "Redo"},
      {"PW3", "^0 of ^1 \u2013 ^2"},
  };
  return texts;
}

// Finder's tables hold no time-left phrase; these stand in for it, with
// each language's singular and plural forms. The scanner never reads this
// part of a size line.
enum class TimeUnit { second, minute, hour };

// Arabic counts take six forms; the others two (one, many), and Japanese
// one. "^0" is the count.
struct TimeForms {
  // An empty form means the language does not distinguish it, and formFor then moves on to
  // `other`, which therefore has to be filled in.
  std::string_view one, two, few, many, other;
};

TimeForms englishForms(TimeUnit unit) {
  switch (unit) {
    case TimeUnit::second:
      return {"About 1 second", "", "", "", "About ^0 seconds"};
    case TimeUnit::minute:
      return {"About a minute", "", "", "", "About ^0 minutes"};
    case TimeUnit::hour:
      return {"About an hour", "", "", "", "About ^0 hours"};
  }
  return {};
}

TimeForms timeForms(std::string_view language, TimeUnit unit) {
  // The unit's enum value indexes the arrays below, so each must list second, minute and hour in
  // the order TimeUnit declares them.
  const int at = static_cast<int>(unit);
  if (language == "de") {
    static constexpr TimeForms forms[] = {
        {"Noch etwa 1 Sekunde", "", "", "", "Noch etwa ^0 Sekunden"},
        {"Noch etwa 1 Minute", "", "", "", "Noch etwa ^0 Minuten"},
        {"Noch etwa 1 Stunde", "", "", "", "Noch etwa ^0 Stunden"}};
    return forms[at];
  }
  if (language == "fr") {
    static constexpr TimeForms forms[] = {{"Environ 1 seconde", "", "", "", "Environ ^0 secondes"},
                                          {"Environ 1 minute", "", "", "", "Environ ^0 minutes"},
                                          {"Environ 1 heure", "", "", "", "Environ ^0 heures"}};
    return forms[at];
  }
  if (language == "es") {
    static constexpr TimeForms forms[] = {
        {"Aproximadamente 1 segundo", "", "", "", "Aproximadamente ^0 segundos"},
        {"Aproximadamente 1 minuto", "", "", "", "Aproximadamente ^0 minutos"},
        {"Aproximadamente 1 hora", "", "", "", "Aproximadamente ^0 horas"}};
    return forms[at];
  }
  if (language == "ja") {
    static constexpr TimeForms forms[] = {{"残り約 1 秒", "", "", "", "残り約 ^0 秒"},
                                          {"残り約 1 分", "", "", "", "残り約 ^0 分"},
                                          {"残り約 1 時間", "", "", "", "残り約 ^0 時間"}};
    return forms[at];
  }
  if (language == "ar") {
    static constexpr TimeForms forms[] = {
        {"حوالي ثانية واحدة", "حوالي ثانيتين", "حوالي ^0 ثوانٍ", "حوالي ^0 ثانية", "حوالي ^0 ثانية"},
        {"حوالي دقيقة واحدة", "حوالي دقيقتين", "حوالي ^0 دقائق", "حوالي ^0 دقيقة",
         "حوالي ^0 دقيقة"},
        {"حوالي ساعة واحدة", "حوالي ساعتين", "حوالي ^0 ساعات", "حوالي ^0 ساعة", "حوالي ^0 ساعة"}};
    return forms[at];
  }
  // A language without phrases here gets English ones, even when its other texts come from its own
  // table.
  return englishForms(unit);
}

// The form for `count` (at least 1): Arabic by its plural rules (two; three
// to ten; eleven to ninety-nine, by the last two digits), the others one or
// many.
std::string_view formFor(const TimeForms& forms, long count) {
  if (count == 1) return forms.one;
  if (count == 2 && !forms.two.empty()) return forms.two;
  // For Arabic, 103 gives 3 and takes `few`, 111 gives 11 and takes `many`, while 100 and 102 give
  // 0 and 2 and end at `other`. Languages that leave these forms empty reach `other` for every
  // count above 1.
  const long lastTwo = count % 100;
  if (lastTwo >= 3 && lastTwo <= 10 && !forms.few.empty()) return forms.few;
  if (lastTwo >= 11 && !forms.many.empty()) return forms.many;
  return forms.other;
}

}  // namespace

FinderVocabulary::FinderVocabulary() : texts_(englishTexts()) {}

std::optional<std::string> FinderVocabulary::unavailable(const std::filesystem::path& resources,
                                                         std::string_view language) {
  // English is accepted before the disk is read, so it works even when the resources folder is
  // missing.
  if (language == "en") return std::nullopt;
  const std::vector<std::string> known = available(resources);
  if (std::find(known.begin(), known.end(), language) != known.end()) return std::nullopt;
  std::string list;
  for (const std::string& each : known) list += (list.empty() ? "" : ", ") + each;
  return "unknown language: " + std::string(language) + " (available: " + list + ")";
}

std::vector<std::string> FinderVocabulary::available(const std::filesystem::path& resources) {
  std::vector<std::string> codes;
  std::error_code error;
  // The error-code overloads keep this from throwing on file system errors. A missing folder gives
  // an empty list, and a failure partway through ends the loop with the codes found so far.
  for (std::filesystem::directory_iterator it(resources, error), end; !error && it != end;
       it.increment(error)) {
    const std::filesystem::path& folder = it->path();
    if (folder.extension() != ".lproj") continue;
    // A separate error code, because a folder without a table must not set `error` and end the
    // whole scan.
    std::error_code missing;
    if (std::filesystem::is_regular_file(folder / "LocalizableMerged.strings", missing))
      codes.push_back(folder.stem().string());
  }
  // Directory order is unspecified; sorting keeps the list in the error message stable.
  std::sort(codes.begin(), codes.end());
  return codes;
}

FinderVocabulary FinderVocabulary::load(const std::filesystem::path& resources,
                                        std::string_view language) {
  FinderVocabulary vocabulary;
  vocabulary.language_ = std::string(language);
  std::ifstream in(resources / (std::string(language) + ".lproj") / "LocalizableMerged.strings",
                   std::ios::binary);
  // The language is already set at this point, so without a table the texts stay English while
  // bytes() and timeLeft() still try the requested language.
  if (!in) return vocabulary;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  auto table = decodeStringTable(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  if (!table) return vocabulary;
  for (auto& [key, value] : vocabulary.texts_) {
    // An empty translation counts as missing and leaves the English text in place.
    if (auto found = table->find(key); found != table->end() && !found->second.empty())
      value = found->second;
  }
  return vocabulary;
}

// The reference points into this vocabulary, or to a shared empty string for an unknown key, so it
// must not outlive the object.
const std::string& FinderVocabulary::text(std::string_view key) const {
  if (auto found = texts_.find(key); found != texts_.end()) return found->second;
  static const std::string empty;
  return empty;
}

std::string FinderVocabulary::fill(std::string_view key, std::string_view count,
                                   std::string_view name, std::string_view folder) const {
  return fillTemplate(text(key), count, name, folder);
}

std::string fillTemplate(std::string_view text, std::string_view count, std::string_view name,
                         std::string_view folder) {
  // One pass over the template: a "^1" inside an inserted name is the
  // name's own text, never a placeholder.
  std::string filled;
  filled.reserve(text.size() + count.size() + name.size() + folder.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char next = at + 1 < text.size() ? text[at + 1] : '\0';
    // Only "^0" to "^2" are placeholders. A "^3" or a caret at the very end is copied as it
    // stands. With the name "a^2" and the folder "Docs", "^1 to ^2" becomes "a^2 to Docs".
    if (text[at] == '^' && next >= '0' && next <= '2') {
      filled += next == '0' ? count : next == '1' ? name : folder;
      // Steps over the digit, which would otherwise be copied after the inserted text.
      ++at;
    } else {
      filled += text[at];
    }
  }
  return filled;
}

std::string FinderVocabulary::bytes(std::int64_t count) const {
  // Tries the vocabulary's language, then English, then the bare number, so the caller always has
  // something to show.
  if (auto formatted = formatByteCount(count, language_)) return *formatted;
  if (auto english = formatByteCount(count, "en")) return *english;
  return std::to_string(count) + " bytes";
}

std::string FinderVocabulary::timeLeft(double seconds) const {
  // Seconds are rounded up, so the last one still says "1 second"; longer
  // times to the nearest minute or hour.
  const double whole = std::max(1.0, std::ceil(std::isfinite(seconds) ? seconds : 1.0));
  // `whole` is at least 1 here: zero, negative, infinite and NaN input all end up as one second.
  TimeUnit unit = TimeUnit::second;
  long count = static_cast<long>(std::min(whole, 1e12));
  // 59.2 seconds was rounded up to 60, so it already reads as a minute. 89 seconds gives 1.48 and
  // stays at one minute, while 90 gives 1.5 and becomes two.
  if (whole >= 60) {
    unit = TimeUnit::minute;
    count = std::max(1L, std::lround(whole / 60));
  }
  // The rounded minutes decide, so "60 minutes" is never shown: 3569 seconds gives 59 minutes, but
  // 3570 gives 59.5, rounds to 60 and becomes one hour. Hours are computed again from the seconds,
  // not from the rounded minutes.
  if (unit == TimeUnit::minute && count >= 60) {
    unit = TimeUnit::hour;
    count = std::max(1L, std::lround(std::min(whole, 1e12) / 3600));
  }
  // Forms that spell out the number, such as "About a minute", hold no "^0", so the count passed
  // in is simply not used.
  return fillTemplate(formFor(timeForms(language_, unit), count), std::to_string(count), "", "");
}

}  // namespace drovane::desktop
