/*
 * Computes and applies compact patches between two JSON states. Writing walks both values together
 * into operations with whole paths, sorts them where their order is free, then shortens each path
 * against the one before it. Applying rebuilds each whole path from the previous operation's path
 * and changes a copy, which becomes the caller's state once the last operation has succeeded.
 * Encoded operations can't be reordered or dropped, since each path depends on the one before.
 */
#include "platform/appkit/StatePatch.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace drovane {

namespace {

using nlohmann::json;

// One change at a whole path, before the paths are shortened.
struct Operation {
  char op = 'r';
  // Kept escaped from the walk on, so encode can join the tokens with slashes and split can cut
  // them apart without ambiguity.
  std::vector<std::string> path;  // escaped tokens
  // Empty for a delete; a JSON null is a real value and still fills it.
  std::optional<json> value;
};

// Escapes one character at a time, so the tilde it writes is not escaped again: the key a/b~c
// becomes a~1b~0c.
std::string pointerToken(const std::string& key) {
  std::string escaped;
  escaped.reserve(key.size());
  for (char c : key) {
    if (c == '~') {
      escaped += "~0";
    } else if (c == '/') {
      escaped += "~1";
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

// Walks both values with `path` naming where it is (pushed and popped on the
// way, so the walk copies a path only for an operation it emits).
void collect(const json& from, const json& to, std::vector<std::string>& path,
             std::vector<Operation>& out) {
  auto under = [&](std::string token, auto&& visit) {
    path.push_back(std::move(token));
    visit();
    path.pop_back();
  };
  // Values of different types have nothing to compare inside, so the whole subtree is replaced;
  // this also covers an integer that becomes a floating-point number.
  if (from.type() != to.type()) {
    out.push_back({'r', path, to});
    return;
  }
  if (from.is_object()) {
    for (auto it = from.begin(); it != from.end(); ++it) {
      auto there = to.find(it.key());
      under(pointerToken(it.key()), [&] {
        if (there == to.end()) {
          out.push_back({'d', path, std::nullopt});
        } else {
          collect(it.value(), *there, path, out);
        }
      });
    }
    for (auto it = to.begin(); it != to.end(); ++it) {
      if (from.contains(it.key())) continue;
      under(pointerToken(it.key()), [&] { out.push_back({'a', path, *it}); });
    }
    return;
  }
  if (from.is_array()) {
    // Elements are matched by index, not by content. [1, 2, 3, 4] to [1, 9] replaces index 1, then
    // deletes 3 and 2; the length changes last, so the earlier indexes stay right.
    const std::size_t common = std::min(from.size(), to.size());
    for (std::size_t i = 0; i < common; ++i) {
      under(std::to_string(i), [&] { collect(from[i], to[i], path, out); });
    }
    for (std::size_t i = common; i < to.size(); ++i) {
      under("-", [&] { out.push_back({'a', path, to[i]}); });
    }
    // From the end, so each index still names the element it meant.
    for (std::size_t i = from.size(); i > common; --i) {
      under(std::to_string(i - 1), [&] { out.push_back({'d', path, std::nullopt}); });
    }
    return;
  }
  if (from != to) out.push_back({'r', path, to});
}

// Replaces alone touch disjoint paths, so their order is free: ordered by
// their paths read from the end, the same field of neighbouring rows comes
// together and most of each path repeats the previous one at both ends.
void orderForSharing(std::vector<Operation>& operations) {
  const bool replacesOnly = std::all_of(operations.begin(), operations.end(),
                                        [](const Operation& each) { return each.op == 'r'; });
  if (!replacesOnly) return;  // adds and deletes: indexes depend on the order
  // Tokens compare as text, so row 10 comes before row 2. Rows 0 and 1 with fields a and b come
  // out as 0/a, 1/a, 0/b, 1/b.
  std::stable_sort(operations.begin(), operations.end(),
                   [](const Operation& a, const Operation& b) {
                     return std::lexicographical_compare(a.path.rbegin(), a.path.rend(),
                                                         b.path.rbegin(), b.path.rend());
                   });
}

// Shortens each path by the segments it shares with the previous one, first from the front, then
// from the back. After windows/0/title, the path windows/1/title gives front 1, middle "1" and
// back 1.
json encode(const std::vector<Operation>& operations) {
  json patch = json::array();
  const std::vector<std::string>* previous = nullptr;
  static const std::vector<std::string> kNone;
  for (const Operation& operation : operations) {
    const std::vector<std::string>& before = previous ? *previous : kNone;
    const std::vector<std::string>& now = operation.path;
    // At least one segment stays in the middle, so a middle is never empty
    // (an empty one would name the key "").
    std::size_t front = 0;
    while (front < before.size() && front + 1 < now.size() && before[front] == now[front]) ++front;
    // Counts only segments the front did not take, in both paths; applyStatePatch refuses a front
    // and back that together exceed the previous path.
    std::size_t back = 0;
    while (front + back < before.size() && front + back + 1 < now.size() &&
           before[before.size() - 1 - back] == now[now.size() - 1 - back]) {
      ++back;
    }
    json middle;  // the whole state: no path at all
    if (!now.empty()) {
      std::string joined;
      for (std::size_t i = front; i < now.size() - back; ++i) {
        if (i > front) joined.push_back('/');
        joined.append(now[i]);
      }
      middle = std::move(joined);
    }
    json entry = {std::string(1, operation.op), front, std::move(middle), back};
    if (operation.value) entry.push_back(*operation.value);
    patch.push_back(std::move(entry));
    previous = &operation.path;
  }
  return patch;
}

// Undoes the join in encode. Empty tokens are kept, because an empty token names the member with
// an empty key: a//b gives three tokens, the middle one empty.
std::vector<std::string> split(const std::string& middle) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = middle.find('/', start);
    parts.push_back(middle.substr(start, slash == std::string::npos ? slash : slash - start));
    if (slash == std::string::npos) return parts;
    start = slash + 1;
  }
}

// Goes once from left to right, so ~01 becomes ~1 and not a slash. A tilde followed by anything
// but 0 or 1, or by nothing, makes the token invalid.
std::optional<std::string> unescape(const std::string& token) {
  std::string key;
  for (std::size_t i = 0; i < token.size(); ++i) {
    if (token[i] != '~') {
      key.push_back(token[i]);
    } else if (i + 1 < token.size() && (token[i + 1] == '0' || token[i + 1] == '1')) {
      key.push_back(token[++i] == '0' ? '~' : '/');
    } else {
      return std::nullopt;
    }
  }
  return key;
}

// An array index: digits only, no leading zero, below `limit`.
std::optional<std::size_t> arrayIndex(const std::string& token, std::size_t limit) {
  // Nine digits at most keep the value within unsigned long, so the stoul below can't overflow and
  // throw.
  if (token.empty() || token.size() > 9 || (token.size() > 1 && token[0] == '0')) {
    return std::nullopt;
  }
  if (!std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const std::size_t index = std::stoul(token);
  if (index >= limit) return std::nullopt;
  return index;
}

std::string pathText(const std::vector<std::string>& path) {
  std::string text;
  for (const std::string& token : path) text += "/" + token;
  return text;
}

// Applies one operation at its whole path inside `root`.
std::optional<std::string> applyOne(json& root, char op, const std::vector<std::string>& path,
                                    const json* value) {
  if (path.empty()) {
    if (op == 'd' || !value) return "the whole state can only be replaced";
    root = *value;
    return std::nullopt;
  }
  json* parent = &root;
  // Stops one segment short: the last names the slot to change inside `parent`. Each step is
  // checked before it is taken, because operator[] on a missing key would insert it.
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    if (parent->is_array()) {
      auto index = arrayIndex(path[i], parent->size());
      if (!index) return "no element at " + pathText(path);
      parent = &(*parent)[*index];
    } else if (parent->is_object()) {
      auto key = unescape(path[i]);
      if (!key || !parent->contains(*key)) return "no member at " + pathText(path);
      parent = &(*parent)[*key];
    } else {
      return "nothing to change at " + pathText(path);
    }
  }
  const std::string& last = path.back();
  // Both sides true is a delete with a value; both false is a replace or add without one. Past
  // this check `value` is non-null unless op is d.
  if ((op == 'd') == (value != nullptr)) return "a delete has no value, others need one";
  if (parent->is_array()) {
    if (op == 'a' && last == "-") {
      parent->push_back(*value);
      return std::nullopt;
    }
    // An add may also name the position just past the end: with 3 elements it accepts 0 to 3,
    // while a replace or delete accepts 0 to 2.
    auto index = arrayIndex(last, parent->size() + (op == 'a' ? 1 : 0));
    if (!index) return "no element at " + pathText(path);
    if (op == 'a') {
      parent->insert(parent->begin() + static_cast<std::ptrdiff_t>(*index), *value);
    } else if (op == 'd') {
      parent->erase(*index);
    } else {
      (*parent)[*index] = *value;
    }
    return std::nullopt;
  }
  if (!parent->is_object()) return "nothing to change at " + pathText(path);
  auto key = unescape(last);
  if (!key) return "a bad token at " + pathText(path);
  // An add on an existing key overwrites it; replace and delete insist that the member is there.
  if (op == 'd') {
    if (parent->erase(*key) == 0) return "no member at " + pathText(path);
  } else if (op == 'r' && !parent->contains(*key)) {
    return "no member at " + pathText(path);
  } else {
    (*parent)[*key] = *value;
  }
  return std::nullopt;
}

}  // namespace

json statePatch(const json& from, const json& to) {
  std::vector<Operation> operations;
  std::vector<std::string> path;
  collect(from, to, path, operations);
  orderForSharing(operations);
  return encode(operations);
}

std::optional<std::string> applyStatePatch(json& state, const json& patch) {
  if (!patch.is_array()) return "a patch is a list of operations";
  json changed = state;
  std::vector<std::string> previous;
  for (std::size_t i = 0; i < patch.size(); ++i) {
    const json& entry = patch[i];
    const std::string where = "operation " + std::to_string(i) + ": ";
    if (!entry.is_array() || entry.size() < 4 || entry.size() > 5 || !entry[0].is_string() ||
        !entry[1].is_number_unsigned() || !entry[3].is_number_unsigned() ||
        !(entry[2].is_string() || entry[2].is_null())) {
      return where + "must be [op, front, middle, back(, value)]";
    }
    const std::string op = entry[0].get<std::string>();
    if (op != "r" && op != "a" && op != "d") return where + "op must be r, a or d";
    const std::size_t front = entry[1].get<std::size_t>();
    const std::size_t back = entry[3].get<std::size_t>();
    std::vector<std::string> path;
    // A null middle means the root: front and back are ignored, and the next operation finds no
    // segments to reuse.
    if (!entry[2].is_null()) {
      // Front is tested first, so the subtraction can't wrap below zero.
      if (front > previous.size() || back > previous.size() - front) {
        return where + "reuses more of the previous path than it has";
      }
      path.assign(previous.begin(), previous.begin() + static_cast<std::ptrdiff_t>(front));
      for (std::string& part : split(entry[2].get<std::string>())) path.push_back(std::move(part));
      path.insert(path.end(), previous.end() - static_cast<std::ptrdiff_t>(back), previous.end());
    }
    const json* value = entry.size() == 5 ? &entry[4] : nullptr;
    if (auto problem = applyOne(changed, op[0], path, value)) return where + *problem;
    previous = std::move(path);
  }
  state = std::move(changed);
  return std::nullopt;
}

}  // namespace drovane
