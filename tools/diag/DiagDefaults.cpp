// drovane-diag defaults: reads and writes the persistent preferences domain,
// the outside switch for preferences that no window sets (such as qaTrace).
#include <algorithm>
#include <charconv>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>

#include "DiagCommand.h"
#include "platform/defaults/FileUserDefaults.h"
#include "platform/defaults/StandardUserDefaults.h"

namespace drovane::diag {

namespace {

constexpr std::string_view kUsage =
    "usage: drovane-diag defaults [--file PATH] read [KEY] | write KEY VALUE "
    "[--bool|--int|--string] | delete KEY";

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

std::string isoDate(const DefaultsDate& date) {
  const auto seconds = static_cast<std::time_t>(date.secondsSince1970);
  std::tm utc{};
  char text[32] = "";
  if (::gmtime_r(&seconds, &utc) != nullptr) {
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  }
  return text;
}

nlohmann::json toJson(const DefaultsValue& value) {
  struct ToJson {
    nlohmann::json operator()(const std::string& text) const { return text; }
    nlohmann::json operator()(std::int64_t integer) const { return integer; }
    nlohmann::json operator()(double real) const { return real; }
    nlohmann::json operator()(bool boolean) const { return boolean; }
    nlohmann::json operator()(const DefaultsDate& date) const { return {{"date", isoDate(date)}}; }
    nlohmann::json operator()(const DefaultsData& data) const { return {{"data", base64(data)}}; }
    nlohmann::json operator()(const DefaultsArray& array) const {
      auto items = nlohmann::json::array();
      for (const auto& item : array) items.push_back(toJson(item));
      return items;
    }
    nlohmann::json operator()(const DefaultsDictionary& dictionary) const {
      auto object = nlohmann::json::object();
      for (const auto& [key, item] : dictionary) object[key] = toJson(item);
      return object;
    }
  };
  return std::visit(ToJson{}, value.storage);
}

enum class ValueKind { string, boolean, integer };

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
      if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
      return DefaultsValue(integer);
    }
  }
  return std::nullopt;
}

// Removes "--file PATH"; absent when the flag lacks its value.
std::optional<std::optional<std::filesystem::path>> takeFileOption(Arguments& arguments) {
  const auto flag = std::find(arguments.begin(), arguments.end(), "--file");
  if (flag == arguments.end()) return std::optional<std::filesystem::path>();
  if (std::next(flag) == arguments.end()) return std::nullopt;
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
    printJson(toJson(DefaultsValue(defaults.storedValues())));
    return 0;
  }
  const auto stored = defaults.storedValues();
  const auto found = stored.find(arguments[0]);
  printJson(found == stored.end() ? nlohmann::json(nullptr) : toJson(found->second));
  return 0;
}

}  // namespace

int runDefaults(Arguments arguments) {
  const auto file = takeFileOption(arguments);
  if (!file) return usageError("--file needs a path");
  const bool typed = std::any_of(arguments.begin(), arguments.end(), [](const std::string& a) {
    return a == "--bool" || a == "--int" || a == "--string";
  });
  const auto kind = takeValueKind(arguments);
  if (!kind) return usageError("give at most one of --bool, --int, --string");
  if (arguments.empty()) return usageError(kUsage);
  for (const auto& argument : arguments) {
    if (argument.starts_with("--")) return usageError("unknown option " + argument);
  }
  const std::string action = arguments.front();
  arguments.erase(arguments.begin());
  if (action != "read" && action != "write" && action != "delete") return usageError(kUsage);
  if (action != "write" && *kind != ValueKind::string) {
    return usageError("type options apply to write only");
  }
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
  FileUserDefaults defaults(*path, [](std::string_view line) { printError(line); });

  if (action == "read") return printStored(defaults, arguments);
  if (action == "write") {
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
