#pragma once

// What the page's state and the page's input read alike from the session's
// state: tolerant member reads, paths, and the ids the page gives Finder's
// items. Internal to SessionPageState.cpp and SessionPageInput.cpp.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace drovane::page {

using nlohmann::json;

inline const json& member(const json& object, const char* key) {
  static const json kNull;
  if (!object.is_object()) return kNull;
  auto found = object.find(key);
  return found == object.end() ? kNull : *found;
}

inline const json& arrayOf(const json& value) {
  static const json kEmpty = json::array();
  return value.is_array() ? value : kEmpty;
}

inline std::string textOf(const json& value, std::string fallback = {}) {
  return value.is_string() ? value.get<std::string>() : std::move(fallback);
}

inline bool flagOf(const json& value) { return value.is_boolean() && value.get<bool>(); }

inline std::string joinPath(const std::string& folder, const std::string& name) {
  // The home's own folder is "."; the home itself is written without it.
  if (name.empty() || name == ".") return folder;
  return folder.empty() || folder == "." ? name : folder + "/" + name;
}

// A sheet button's answer: the last part of its id ("f1.conflict2.replace").
inline std::string answerOf(const std::string& buttonId) {
  std::size_t dot = buttonId.rfind('.');
  return dot == std::string::npos ? buttonId : buttonId.substr(dot + 1);
}

// A file name as Finder shows it: each byte that is not part of UTF-8
// becomes U+FFFD.
std::string shownName(std::string_view name);

// An item's id, "<window>/<name>", the name with '%' and every byte outside
// UTF-8 written as %XX so the id is text the page can send back;
// `unescapedName` restores the real name (absent for a damaged escape).
std::string itemId(const std::string& window, std::string_view name);
std::string escapedName(std::string_view name);
std::optional<std::string> unescapedName(std::string_view escaped);

}  // namespace drovane::page
