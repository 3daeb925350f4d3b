/*
 * Turns a JSON description of Finder into a `FinderState`, or into one message that names the
 * place and the problem. Text input is parsed first and then takes the same way as JSON parsed
 * elsewhere: a `Loader`, made for one load, walks the document from the top-level keys down
 * through elements to attribute values. Each reader checks the JSON type before it converts,
 * extends the path for whatever it reads below, and hands failure up by its return value, while
 * the message waits in the loader. Strings pass through the root substitution on the way, and ids
 * are compared for repeats once the whole state is read.
 */
#include "platform/accessibility/FinderTreeJSON.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/accessibility/AXNames.h"

namespace drovane {

namespace {

using nlohmann::json;

// Bounds the recursion between `elements` and `element`, so that a deeply nested document gives an
// error and does not exhaust the stack. Top-level elements have depth 0, so depth 255 is the last
// one accepted.
constexpr int kMaxDepth = 256;
constexpr std::string_view kRootMarker = "$ROOT";

// Element keys that stand for one attribute each.
struct Shorthand {
  std::string_view key;
  std::string_view attribute;
};
// `elementField` looks here after the keys it handles itself, and a key found in neither place is
// an error. A new shorthand needs only a row here, unless its value takes a special form in
// `shorthandValue`.
constexpr Shorthand kShorthands[] = {
    {"role", ax::kRole},
    {"subrole", ax::kSubrole},
    {"title", ax::kTitle},
    {"identifier", ax::kIdentifier},
    {"value", ax::kValue},
    {"min", ax::kMinValue},
    {"max", ax::kMaxValue},
    {"enabled", ax::kEnabled},
    {"document", ax::kDocument},
    {"url", ax::kURL},
    {"selected", ax::kSelectedChildren},
};

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Top-level keys have no parent path and so get no leading dot: "windows" at the top, then
// "windows[0].title" further down.
std::string member(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string item(const std::string& path, std::size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

const char* kindName(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::object:
      return "an object";
    case json::value_t::array:
      return "a list";
    case json::value_t::string:
      return "a text";
    case json::value_t::boolean:
      return "a Boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return "a number";
    default:
      return "an unsupported value";
  }
}

// Reads one Finder state. Every reader returns nothing after recording the
// first error, so the caller only passes the absence up.
class Loader {
 public:
  explicit Loader(std::string_view root) : root_(root) {
    if (root.empty()) {
      encodedRoot_ = "";
    } else if (auto url = FileURL::fromPath(root)) {
      encodedRoot_ = url->absoluteString().substr(std::string_view("file://").size());
    }
  }

  // Keys that are missing leave the defaults of `FinderState` in place, so an empty object is a
  // valid document. Unknown keys are refused, which turns a misspelt key into an error instead of
  // a silently ignored setting.
  std::optional<FinderState> state(const json& document) {
    if (!document.is_object()) return fail("", "a Finder state must be an object");
    FinderState state;
    for (const auto& [key, entry] : document.items()) {
      const std::string path = member("", key);
      bool read = false;
      if (key == "running") {
        read = flag(entry, path, state.running);
      } else if (key == "pid") {
        read = pid(entry, path, state.pid);
      } else if (key == "windows") {
        // Windows, the menu bar and unlisted elements all start at depth 0, so each of them has
        // the full nesting allowance.
        read = elements(entry, path, 0, state.windows);
      } else if (key == "windowsError") {
        read = flag(entry, path, state.windowsFail);
      } else if (key == "menuBar") {
        ElementDescription menuBar;
        read = element(entry, path, 0, menuBar);
        state.menuBar = std::move(menuBar);
      } else if (key == "unlisted") {
        read = elements(entry, path, 0, state.unlisted);
      } else if (key == "hung") {
        read = flag(entry, path, state.hung);
      } else if (key == "answerDelay") {
        read = delay(entry, path, state.answerDelay);
      } else if (key == "attrs") {
        read = attributes(entry, path, state.applicationAttributes);
      } else {
        read = failed(path, "unknown key");
      }
      if (!read) return std::nullopt;
    }
    // Ids can repeat across windows, the menu bar and unlisted elements, so the check has to wait
    // until all of them are read. The error names the id and no path, since it concerns more than
    // one place.
    if (auto repeat = repeatedId(state)) {
      return fail("", "the id " + inQuotes(*repeat) + " is given to more than one element");
    }
    return state;
  }

  const std::string& error() const { return error_; }

 private:
  // Keeps only the first error, so a later call cannot replace the message that names the exact
  // place. The result converts to any empty optional, which lets readers of different types return
  // it directly.
  std::nullopt_t fail(const std::string& path, std::string what) {
    if (error_.empty()) error_ = path.empty() ? std::move(what) : path + ": " + what;
    return std::nullopt;
  }

  // The same, for the readers that fill in a value and answer whether they
  // could.
  bool failed(const std::string& path, std::string what) {
    fail(path, std::move(what));
    return false;
  }

  bool flag(const json& entry, const std::string& path, bool& out) {
    if (!entry.is_boolean()) return failed(path, "expected a Boolean, found " + kind(entry));
    out = entry.get<bool>();
    return true;
  }

  // At most a minute: longer than any messaging timeout Drovane sets.
  bool delay(const json& entry, const std::string& path, double& out) {
    // The comparison is written as a negated `>=` so that a NaN, possible in a document built in
    // code, is refused too: every comparison with NaN is false.
    if (!entry.is_number() || !(entry.get<double>() >= 0) || entry.get<double>() > 60) {
      return failed(path, "expected seconds from 0 to 60");
    }
    out = entry.get<double>();
    return true;
  }

  // The library stores an integer as signed or unsigned depending on where it came from: parsed
  // text gives unsigned for 501, while code that stores an `int` gives signed. Both are accepted
  // here. A negative number must be ruled out before the unsigned conversions, where -1 would turn
  // into a huge value; 0 passes the first test as unsigned and is caught by the second.
  bool pid(const json& entry, const std::string& path, ProcessID& out) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    const bool positive =
        entry.is_number_unsigned() || (entry.is_number_integer() && entry.get<std::int64_t>() > 0);
    if (!positive || entry.get<std::uint64_t>() == 0 || entry.get<std::uint64_t>() > kMax) {
      return failed(path, "expected a process id (a positive integer)");
    }
    out = static_cast<ProcessID>(entry.get<std::uint64_t>());
    return true;
  }

  std::optional<std::string> text(const json& entry, const std::string& path) {
    if (!entry.is_string()) return fail(path, "expected a text, found " + kind(entry));
    return withRoot(entry.get_ref<const std::string&>(), path);
  }

  // `$ROOT` as a path, or percent-encoded inside file URLs, so that a URL
  // stays a URL whatever characters the folder's name holds.
  std::optional<std::string> withRoot(const std::string& raw, const std::string& path) {
    // Texts without the marker leave here unchanged, so a URL without it loads even when the root
    // has no encoded form.
    if (raw.find(kRootMarker) == std::string::npos) return raw;
    const bool isURL = raw.rfind("file:", 0) == 0;
    if (isURL && !encodedRoot_) {
      return fail(path, "$ROOT inside a URL needs an absolute folder, not " + inQuotes(root_));
    }
    const std::string& replacement = isURL ? *encodedRoot_ : root_;
    std::string result;
    std::size_t start = 0;
    // The search goes on behind the marker in the raw text and never looks at what was inserted,
    // so a root that itself contains "$ROOT" is not expanded again and the loop ends.
    for (std::size_t found; (found = raw.find(kRootMarker, start)) != std::string::npos;
         start = found + kRootMarker.size()) {
      result.append(raw, start, found - start).append(replacement);
    }
    result.append(raw, start);
    return result;
  }

  // Entries are appended in document order. On failure `out` keeps the elements read so far, which
  // does no harm because `state` then drops the whole result.
  bool elements(const json& entry, const std::string& path, int depth,
                std::vector<ElementDescription>& out) {
    if (!entry.is_array()) return failed(path, "expected a list of elements, found " + kind(entry));
    out.reserve(entry.size());
    for (std::size_t index = 0; index < entry.size(); ++index) {
      ElementDescription description;
      if (!element(entry[index], item(path, index), depth, description)) return false;
      out.push_back(std::move(description));
    }
    return true;
  }

  // The depth check comes before any field is read, so the recursion stops here whichever key led
  // to it.
  bool element(const json& entry, const std::string& path, int depth, ElementDescription& out) {
    if (depth >= kMaxDepth) {
      return failed(path, "elements nested deeper than " + std::to_string(kMaxDepth));
    }
    if (!entry.is_object()) return failed(path, "expected an element, found " + kind(entry));
    for (const auto& [key, field] : entry.items()) {
      const std::string fieldPath = member(path, key);
      if (!elementField(key, field, fieldPath, depth, out)) return false;
    }
    return true;
  }

  bool elementField(const std::string& key, const json& field, const std::string& path, int depth,
                    ElementDescription& out) {
    // An id is a text like the others, so the marker is replaced in it as well. References in
    // "element", "elements" and "selected" go through the same reader and therefore still match.
    if (key == "id") {
      auto id = text(field, path);
      if (!id) return false;
      out.id = std::move(*id);
      return true;
    }
    // Only "children" goes a level deeper. An empty list at the limit is still accepted, because
    // the depth is checked for each element and not for the list.
    if (key == "children") return elements(field, path, depth + 1, out.children);
    if (key == "childrenError") return flag(field, path, out.childrenFail);
    if (key == "attrs") return attributes(field, path, out.attributes);
    if (key == "press") {
      // These compare JSON values, so a number or a Boolean is unequal to both texts and ends in
      // the same error as a wrong word.
      if (field != "fail" && field != "accept") {
        return failed(path, "expected \"fail\" or \"accept\"");
      }
      out.press = field == "fail" ? PressResponse::refuse : PressResponse::accept;
      return true;
    }
    for (const Shorthand& shorthand : kShorthands) {
      if (key != shorthand.key) continue;
      auto value = shorthandValue(shorthand, field, path);
      // `add` runs only when the value was read; otherwise the error is already recorded.
      return value && add(out.attributes, shorthand.attribute, std::move(*value), path);
    }
    return failed(path, "unknown key");
  }

  // `url` takes a URL text and `selected` a list of ids; both also take any
  // VALUE, so that faults can be injected through them.
  std::optional<AttributeDescription> shorthandValue(const Shorthand& shorthand, const json& field,
                                                     const std::string& path) {
    // Only the matching JSON type takes the short form. An object such as {"error": true} falls
    // through to `value`, which makes the attribute a failing read.
    if (shorthand.attribute == ax::kURL && field.is_string()) return url(field, path);
    if (shorthand.attribute == ax::kSelectedChildren && field.is_array()) return ids(field, path);
    return value(field, path);
  }

  bool attributes(const json& entry, const std::string& path, AttributeDescriptions& out) {
    if (!entry.is_object()) return failed(path, "expected an object of attributes");
    for (const auto& [name, field] : entry.items()) {
      const std::string fieldPath = member(path, name);
      auto parsed = value(field, fieldPath);
      if (!parsed || !add(out, name, std::move(*parsed), fieldPath)) return false;
    }
    return true;
  }

  // Shorthands and "attrs" fill the same list, so this also catches an attribute given both ways,
  // for example by "title" and again under its full name in "attrs". The path in the error is that
  // of the second one read.
  bool add(AttributeDescriptions& out, std::string_view name, AttributeDescription value,
           const std::string& path) {
    for (const auto& entry : out) {
      if (entry.first == name) return failed(path, inQuotes(name) + " is given twice");
    }
    out.emplace_back(std::string(name), std::move(value));
    return true;
  }

  std::optional<AttributeDescription> value(const json& entry, const std::string& path) {
    switch (entry.type()) {
      case json::value_t::string: {
        auto parsed = text(entry, path);
        if (!parsed) return std::nullopt;
        return AttributeDescription(std::move(*parsed));
      }
      case json::value_t::boolean:
        return AttributeDescription(entry.get<bool>());
      case json::value_t::number_integer:
      case json::value_t::number_unsigned:
      case json::value_t::number_float:
        // Integers and fractions both become a double, so integers beyond 2^53 may lose precision.
        return AttributeDescription(AXNumber{entry.get<double>()});
      case json::value_t::null:
      case json::value_t::array:
        // Kinds the system never reads (a point, a range, a list of texts).
        return AttributeDescription(AXOtherValue{});
      case json::value_t::object:
        return taggedValue(entry, path);
      default:
        return fail(path, "unsupported value");
    }
  }

  // An object stands for a value by its single key, and the size check makes the use of `begin()`
  // valid. An empty object or one with two keys is refused, as it would name no kind or an
  // ambiguous one.
  std::optional<AttributeDescription> taggedValue(const json& entry, const std::string& path) {
    if (entry.size() != 1) {
      return fail(path,
                  "expected one of {\"url\"}, {\"element\"}, {\"elements\"}, "
                  "{\"error\": true}, {\"empty\": true}");
    }
    const auto only = entry.begin();
    const std::string& key = only.key();
    const json& field = only.value();
    const std::string fieldPath = member(path, key);
    if (key == "url") return url(field, fieldPath);
    if (key == "element") {
      auto id = text(field, fieldPath);
      if (!id) return std::nullopt;
      return AttributeDescription(ElementRef{std::move(*id)});
    }
    if (key == "elements") return ids(field, fieldPath);
    if (key == "error" || key == "empty") {
      // Comparing with `true` as JSON refuses false, 1 and "true" alike, so {"error": false} is an
      // error and not a way to switch the fault off.
      if (field != true) return fail(fieldPath, "expected true");
      return key == "error" ? AttributeDescription(FailingRead{})
                            : AttributeDescription(EmptyRead{});
    }
    return fail(fieldPath, "unknown kind of value");
  }

  // The marker is replaced before parsing, so the URL is checked in its final form and the error
  // quotes that form.
  std::optional<AttributeDescription> url(const json& entry, const std::string& path) {
    auto raw = text(entry, path);
    if (!raw) return std::nullopt;
    auto parsed = FileURL::parse(*raw);
    if (!parsed) return fail(path, inQuotes(*raw) + " is not a file URL");
    return AttributeDescription(std::move(*parsed));
  }

  // Ids are not looked up here, so a list may name elements that the state does not hold.
  std::optional<AttributeDescription> ids(const json& entry, const std::string& path) {
    if (!entry.is_array()) return fail(path, "expected a list of ids, found " + kind(entry));
    ElementRefs refs;
    refs.ids.reserve(entry.size());
    for (std::size_t index = 0; index < entry.size(); ++index) {
      auto id = text(entry[index], item(path, index));
      if (!id) return std::nullopt;
      refs.ids.push_back(std::move(*id));
    }
    return AttributeDescription(std::move(refs));
  }

  // Returns a `std::string` so that it can be joined to a literal with `+`, which two C strings do
  // not allow.
  static std::string kind(const json& entry) { return kindName(entry); }

  std::string root_;
  // Absent when the root is neither empty nor convertible to a file URL.
  std::optional<std::string> encodedRoot_;
  std::string error_;
};

}  // namespace

FinderTreeLoad finderTreeFromJSON(const nlohmann::json& json, std::string_view root) {
  try {
    Loader loader(root);
    if (auto state = loader.state(json)) return std::move(*state);
    return FinderTreeError{loader.error()};
  } catch (const nlohmann::json::exception& error) {
    // Every access is checked first; this only guards against a library
    // surprise escaping the module.
    return FinderTreeError{error.what()};
  }
}

FinderTreeLoad loadFinderTree(std::string_view text, std::string_view root) {
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    return FinderTreeError{std::string("malformed JSON: ") + error.what()};
  }
  return finderTreeFromJSON(document, root);
}

}  // namespace drovane
