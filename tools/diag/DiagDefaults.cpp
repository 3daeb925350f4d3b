// drovane-diag defaults: reads and writes the persistent preferences domain,
// the outside switch for preferences that no window sets (such as qaTrace).
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>

#include "DiagCommand.h"
#include "platform/defaults/FileUserDefaults.h"
#include "platform/defaults/StandardUserDefaults.h"

namespace drovane::diag {

namespace {

// Turns one read, write or delete request into a call on a FileUserDefaults and prints the answer
// as JSON. runDefaults strips the options first, so that the action and its operands are left, and
// it parses a value to be written before it constructs the store, so a malformed write or delete
// never reaches it. Reads go through toJson, which recurses through arrays, sets and dictionaries.
// Writes and deletes end in printWriteOutcome, which turns the store's last write error into the
// exit status.
constexpr std::string_view kUsage =
    "usage: drovane-diag defaults [--file PATH] read [KEY] | write KEY VALUE "
    "[--bool|--int|--string] | delete KEY";

// A script may start many writers at once; each waits its turn for longer
// than the application would.
constexpr std::chrono::milliseconds kLockWait{10'000};

// Packs three bytes at a time into 24 bits and emits four letters of six bits each. Bytes missing
// from the last group count as zero, and '=' takes the place of letters that would carry none of
// the data: the single byte 0x4D gives 0x4D0000, sextets 19 and 16, hence "TQ==". Empty data gives
// an empty text.
std::string base64(const DefaultsData& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::uint32_t chunk = (std::uint32_t{bytes[at]} << 16) |
                                (at + 1 < bytes.size() ? std::uint32_t{bytes[at + 1]} << 8 : 0) |
                                (at + 2 < bytes.size() ? std::uint32_t{bytes[at + 2]} : 0);
    text += kAlphabet[(chunk >> 18) & 63];
    text += kAlphabet[(chunk >> 12) & 63];
    text += at + 1 < bytes.size() ? kAlphabet[(chunk >> 6) & 63] : '=';
    text += at + 2 < bytes.size() ? kAlphabet[chunk & 63] : '=';
  }
  return text;
}

// Seconds from the Unix epoch to the property-list reference date.
constexpr double kReferenceDateSince1970 = 978307200.0;
// Dates beyond about 31 million years have no calendar form here.
constexpr double kLargestCalendarDate = 1e15;

// The date to the second (rounded down), in UTC; absent when it has no
// calendar form.
std::optional<std::string> isoDate(const DefaultsDate& date) {
  const double since1970 = date.sinceReferenceDate + kReferenceDateSince1970;
  // Has to come before the cast below: converting a NaN, an infinity or a number beyond the
  // integer's range is undefined.
  if (!std::isfinite(since1970) || std::fabs(since1970) > kLargestCalendarDate) return std::nullopt;
  // Before 1970 a bare cast would round up: -0.5 must become -1 (1969-12-31T23:59:59Z), not 0.
  const auto seconds = static_cast<std::time_t>(std::floor(since1970));
  std::tm utc{};
  if (::gmtime_r(&seconds, &utc) == nullptr) return std::nullopt;
  char text[64] = "";
  const long long year = utc.tm_year + 1900LL;
  // The sign is printed apart from the digits because the width of %04lld would count it: year -5
  // gives "-0005", not "-005".
  std::snprintf(text, sizeof text, "%s%04lld-%02d-%02dT%02d:%02d:%02dZ", year < 0 ? "-" : "",
                year < 0 ? -year : year, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                utc.tm_sec);
  return text;
}

// Reals JSON cannot write as numbers.
std::optional<std::string> nonFiniteText(double real) {
  if (std::isnan(real)) return "nan";
  if (std::isinf(real)) return real > 0 ? "+infinity" : "-infinity";
  return std::nullopt;
}

// True when the text from isoDate loses nothing. Half a second past the reference date is not
// whole, so toJson adds 0.5 beside "2001-01-01T00:00:00Z". A NaN fails the floor comparison, and
// the infinities pass it but fail the range.
bool isWholeSecondInCommonEra(const DefaultsDate& date) {
  const double since1970 = date.sinceReferenceDate + kReferenceDateSince1970;
  // 0001-01-01 and 10000-01-01 as seconds since 1970.
  return std::floor(date.sinceReferenceDate) == date.sinceReferenceDate &&
         since1970 >= -62135596800.0 && since1970 < 253402300800.0;
}

// The keys of the objects that stand for kinds JSON lacks. A dictionary
// made of these keys only is wrapped as {"dictionary": {...}}, so that no
// stored dictionary reads as another kind.
constexpr std::array<std::string_view, 9> kKindKeys{
    "unsigned", "wideInteger", "real", "date",      "sinceReferenceDate",
    "data",     "uid",         "set",  "dictionary"};

// One foreign key is enough to tell a dictionary apart: {"uid": 5} gets wrapped, {"uid": 5,
// "name": "x"} does not. The empty dictionary is excluded by hand, since all_of holds for an empty
// range, and so prints as {}.
bool looksLikeAKind(const DefaultsDictionary& dictionary) {
  return !dictionary.empty() &&
         std::all_of(dictionary.begin(), dictionary.end(), [](const auto& entry) {
           return std::find(kKindKeys.begin(), kKindKeys.end(), entry.first) != kKindKeys.end();
         });
}

// Declared ahead because the two helpers below call it and it calls them back for nested values.
nlohmann::json toJson(const DefaultsValue& value);

nlohmann::json itemsToJson(const DefaultsArray& array) {
  // An explicit array, so that an empty one prints as [] and not null; entriesToJson starts from
  // an object for the same reason.
  auto items = nlohmann::json::array();
  for (const auto& item : array) items.push_back(toJson(item));
  return items;
}

nlohmann::json entriesToJson(const DefaultsDictionary& dictionary) {
  auto object = nlohmann::json::object();
  for (const auto& [key, item] : dictionary) object[key] = toJson(item);
  return object;
}

// Every kind prints distinctly (docs/diag.md): JSON's own kinds for texts,
// signed integers, finite reals, Booleans, arrays and dictionaries; an
// object with a kind key for the rest.
nlohmann::json toJson(const DefaultsValue& value) {
  struct ToJson {
    nlohmann::json operator()(const std::string& text) const { return text; }
    nlohmann::json operator()(std::int64_t integer) const { return integer; }
    nlohmann::json operator()(const DefaultsUnsigned& integer) const {
      // Readers that hold JSON numbers as doubles are exact only up to 2^53; as text the digits
      // arrive whole.
      return {{"unsigned", std::to_string(integer.value)}};
    }
    nlohmann::json operator()(const DefaultsWideInteger& integer) const {
      return {{"wideInteger", integer.decimal}};
    }
    nlohmann::json operator()(double real) const {
      // The JSON library dumps a non-finite number as null, which would lose the value.
      if (const auto text = nonFiniteText(real)) return {{"real", *text}};
      return real;
    }
    nlohmann::json operator()(bool boolean) const { return boolean; }
    nlohmann::json operator()(const DefaultsDate& date) const {
      const auto calendar = isoDate(date);
      nlohmann::json object = {{"date", calendar ? nlohmann::json(*calendar) : nullptr}};
      // Every date for which isoDate gives nothing lands here too, so an object with a null "date"
      // still carries its value, as a number or as a text such as "nan".
      if (!isWholeSecondInCommonEra(date)) {
        const auto text = nonFiniteText(date.sinceReferenceDate);
        object["sinceReferenceDate"] =
            text ? nlohmann::json(*text) : nlohmann::json(date.sinceReferenceDate);
      }
      return object;
    }
    nlohmann::json operator()(const DefaultsData& data) const { return {{"data", base64(data)}}; }
    nlohmann::json operator()(const DefaultsUid& uid) const { return {{"uid", uid.value}}; }
    nlohmann::json operator()(const DefaultsArray& array) const { return itemsToJson(array); }
    nlohmann::json operator()(const DefaultsSet& set) const {
      return {{"set", itemsToJson(set.items)}};
    }
    nlohmann::json operator()(const DefaultsDictionary& dictionary) const {
      if (looksLikeAKind(dictionary)) return {{"dictionary", entriesToJson(dictionary)}};
      return entriesToJson(dictionary);
    }
  };
  return std::visit(ToJson{}, value.storage);
}

enum class ValueKind { string, boolean, integer };

// Absent when the text does not read as the wanted kind; a string is taken as it stands and cannot
// fail.
std::optional<DefaultsValue> parseValue(const std::string& text, ValueKind kind) {
  switch (kind) {
    case ValueKind::string:
      return DefaultsValue(text);
    case ValueKind::boolean: {
      std::string lower = text;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (lower == "true" || lower == "yes" || lower == "1") return DefaultsValue(true);
      if (lower == "false" || lower == "no" || lower == "0") return DefaultsValue(false);
      return std::nullopt;
    }
    case ValueKind::integer: {
      std::int64_t integer = 0;
      const auto* end = text.data() + text.size();
      const auto [stop, error] = std::from_chars(text.data(), end, integer);
      // The whole text must be the number: "12abc" stops after two characters, and
      // 9223372036854775808 is one past the largest value and sets the error. from_chars skips no
      // spaces and takes no plus sign, so "+5" is refused as well.
      if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
      return DefaultsValue(integer);
    }
  }
  return std::nullopt;
}

// Removes "--file PATH"; absent when the flag lacks its value.
std::optional<std::optional<std::filesystem::path>> takeFileOption(Arguments& arguments) {
  const auto flag = std::find(arguments.begin(), arguments.end(), "--file");
  // Here the outer optional is set and the inner one empty: no flag was given, which is fine.
  if (flag == arguments.end()) return std::optional<std::filesystem::path>();
  if (std::next(flag) == arguments.end()) return std::nullopt;
  // Copied out before the erase, which invalidates the iterator. Only the first --file is taken; a
  // second one stays behind and runDefaults refuses it as an unknown option.
  std::filesystem::path file = *std::next(flag);
  arguments.erase(flag, flag + 2);
  return std::optional<std::filesystem::path>(std::move(file));
}

// The one type flag given, string when none; absent when several are given.
std::optional<ValueKind> takeValueKind(Arguments& arguments) {
  const bool boolean = takeFlag(arguments, "--bool");
  const bool integer = takeFlag(arguments, "--int");
  const bool string = takeFlag(arguments, "--string");
  if (boolean + integer + string > 1) return std::nullopt;
  if (boolean) return ValueKind::boolean;
  if (integer) return ValueKind::integer;
  return ValueKind::string;
}

int printWriteOutcome(const FileUserDefaults& defaults) {
  if (const auto error = defaults.lastWriteError()) {
    printJson({{"ok", false}, {"error", *error}});
    return 1;
  }
  printJson({{"ok", true}});
  return 0;
}

int printStored(const FileUserDefaults& defaults, const Arguments& arguments) {
  if (arguments.size() > 1) return usageError(kUsage);
  if (arguments.empty()) {
    // The top level is the domain itself, never wrapped.
    printJson(entriesToJson(defaults.storedValues()));
    return 0;
  }
  // Kept in a local so that the iterator below stays valid. A missing key prints null and still
  // returns 0, so a script has to look at the output.
  const auto stored = defaults.storedValues();
  const auto found = stored.find(arguments[0]);
  printJson(found == stored.end() ? nlohmann::json(nullptr) : toJson(found->second));
  return 0;
}

}  // namespace

int runDefaults(Arguments arguments) {
  const auto file = takeFileOption(arguments);
  if (!file) return usageError("--file needs a path");
  // Looked up before takeValueKind takes the flags out: its answer is string both for --string and
  // for no flag, and the note further down is for the second case alone.
  const bool typed = std::any_of(arguments.begin(), arguments.end(), [](const std::string& a) {
    return a == "--bool" || a == "--int" || a == "--string";
  });
  const auto kind = takeValueKind(arguments);
  if (!kind) return usageError("give at most one of --bool, --int, --string");
  if (arguments.empty()) return usageError(kUsage);
  for (const auto& argument : arguments) {
    // This covers keys and values too, so a text that begins with two dashes cannot be written.
    // One dash passes: "write KEY -5 --int" works.
    if (argument.starts_with("--")) return usageError("unknown option " + argument);
  }
  const std::string action = arguments.front();
  arguments.erase(arguments.begin());
  if (action != "read" && action != "write" && action != "delete") return usageError(kUsage);
  if (action != "write" && *kind != ValueKind::string) {
    return usageError("type options apply to write only");
  }
  // The operands of a read are counted in printStored, which takes none or one.
  if (action == "write" && arguments.size() != 2) return usageError(kUsage);
  if (action == "delete" && arguments.size() != 1) return usageError(kUsage);

  std::optional<DefaultsValue> value;
  if (action == "write") {
    value = parseValue(arguments[1], *kind);
    if (!value)
      return usageError(
          "not a " +
          std::string(*kind == ValueKind::boolean ? "Boolean (true or false)" : "decimal integer") +
          ": " + arguments[1]);
  }

  const auto path = file->has_value() ? **file : standardDefaultsFile();
  if (!path) return usageError("no home folder to find the preferences in; use --file PATH");
  FileUserDefaults defaults(
      *path, [](std::string_view line) { printError(line); }, kLockWait);

  if (action == "read") return printStored(defaults, arguments);
  if (action == "write") {
    // Parsed a second time as a Boolean just to see whether the text reads as one: "yes" or "0"
    // earns the note, "maybe" does not. The string is stored either way.
    if (!typed && parseValue(arguments[1], ValueKind::boolean)) {
      // Boolean preferences ignore strings, so "qaTrace true" alone would do nothing.
      printError("note: " + arguments[0] + " is stored as a string; add --bool for a Boolean");
    }
    defaults.set(arguments[0], std::move(*value));
  } else {
    defaults.remove(arguments[0]);
  }
  return printWriteOutcome(defaults);
}

}  // namespace drovane::diag
