/*
 * Turns scenario JSON into a checked `Scenario` value, or into an error that names the place of
 * the first problem. Text is parsed first, then one reader walks the value from the top down, and
 * each level passes the path of its children along for the messages. Once everything is read, the
 * steps are put in time order and the end time is checked against them or derived from them. File
 * operations are only described here; the replay carries them out later.
 */
#include "replay/Scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/accessibility/FinderTreeJSON.h"
#include "replay/ScenarioProblems.h"

namespace drovane {

namespace {

using nlohmann::json;

// Sparse files cost nothing on disk, but a size the file system refuses
// would only fail in the middle of a run.
constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{1} << 40;
// Small enough for the later cast to `std::size_t` to keep its value. An index within this limit
// but past the list is not an error here; the replay notes a warning when it gets there.
constexpr std::uintmax_t kMaxCancelIndex = 1'000'000;

// `item("steps", 2)` gives "steps[2]"; indexes count from 0, in the order written in the JSON.
std::string item(const std::string& path, std::size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

// Reads one scenario. Every reader answers whether it could and records the
// first problem, so callers only pass a failure up.
class Reader {
 public:
  // The root is used just for reading Finder trees; paths of file operations stay relative to it.
  explicit Reader(std::string_view root) : root_(root) {}

  // A key that is absent leaves the member at the value `Scenario` starts with. When nothing is
  // returned, `error()` holds the reason.
  std::optional<Scenario> scenario(const json& value) {
    if (!value.is_object()) return problems_.fail("scenario", "must be an object");
    // Any key read below must also be in this list, or scenarios using it are refused.
    if (!problems_.knownKeys(value, {"defaults", "trusted", "frontmost", "fs", "until", "steps"},
                             "")) {
      return std::nullopt;
    }
    Scenario scenario;
    if (value.contains("defaults") && !defaults(value["defaults"], "defaults", scenario.defaults))
      return std::nullopt;
    if (value.contains("trusted") && !boolean(value["trusted"], "trusted", scenario.trusted))
      return std::nullopt;
    if (value.contains("frontmost") && !pid(value["frontmost"], "frontmost", scenario.frontmost))
      return std::nullopt;
    if (value.contains("fs") && !fileOperations(value["fs"], "fs", scenario.fs))
      return std::nullopt;
    if (value.contains("steps") && !steps(value["steps"], scenario.steps)) return std::nullopt;

    // The replay stops applying time-0 steps at the first later one, so it needs them in time
    // order. The sort is stable: steps at 5, 1 and 5 run as 1, then the two at 5 in their written
    // order. It comes after reading, so that an index in a message matches the JSON.
    std::stable_sort(scenario.steps.begin(), scenario.steps.end(),
                     [](const ScenarioStep& a, const ScenarioStep& b) { return a.at < b.at; });
    const double lastStep = scenario.steps.empty() ? 0 : scenario.steps.back().at;
    if (value.contains("until")) {
      if (!seconds(value["until"], "until", scenario.until)) return std::nullopt;
      // A step exactly at `until` is allowed.
      if (lastStep > scenario.until) return problems_.fail("steps", "a step comes after until");
    } else {
      // Without `until` the run goes on for a while after the last step, but not past the longest
      // time allowed. No step can lie beyond that limit either, so the cap never falls before the
      // last step.
      scenario.until = std::min(lastStep + kDefaultTail, kMaxScenarioSeconds);
    }
    return scenario;
  }

  const std::string& error() const { return problems_.error(); }

 private:
  // As in the other readers of single values, `out` is written only on success.
  bool boolean(const json& value, const std::string& path, bool& out) {
    if (!value.is_boolean()) return problems_.failed(path, "must be true or false");
    out = value.get<bool>();
    return true;
  }

  // A time or a cost: finite, not negative, at most a day.
  bool seconds(const json& value, const std::string& path, double& out) {
    if (!value.is_number()) return problems_.failed(path, "must be a number of seconds");
    const double number = value.get<double>();
    // A JSON value built in code can hold NaN, which would pass both range comparisons, so
    // finiteness is tested on its own.
    if (!std::isfinite(number) || number < 0)
      return problems_.failed(path, "must be at least 0 seconds");
    if (number > kMaxScenarioSeconds)
      return problems_.failed(path, "must be at most 86400 seconds");
    out = number;
    return true;
  }

  // An absent cost leaves the replay's current cost as it is, whereas 0 sets it back to nothing;
  // the optional keeps the two apart.
  bool optionalSeconds(const json& value, const std::string& path, std::optional<double>& out) {
    double number = 0;
    if (!seconds(value, path, number)) return false;
    out = number;
    return true;
  }

  bool count(const json& value, const std::string& path, std::uintmax_t maximum,
             std::uintmax_t& out) {
    // The parser stores whole numbers from 0 up as unsigned, while values built in code may be
    // signed, so both are accepted. Testing unsigned first matters: a number above the signed
    // range would turn negative in the second test. 3.0 is a floating-point value and is refused.
    const bool whole =
        value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
    if (!whole) return problems_.failed(path, "must be a whole number, at least 0");
    // The maximum itself is accepted: a file of 1099511627776 bytes passes and one byte more does
    // not.
    if (value.get<std::uint64_t>() > maximum) return problems_.failed(path, "is too large");
    out = value.get<std::uint64_t>();
    return true;
  }

  bool pid(const json& value, const std::string& path, std::optional<ProcessID>& out) {
    // Null is a valid answer and means that no application is in front.
    if (value.is_null()) {
      out.reset();
      return true;
    }
    // An unsigned number too large for 64 signed bits turns negative in the conversion, for
    // example 18446744073709551615 into -1, and so fails the first comparison. The upper bound
    // keeps the cast below from changing the value.
    const bool positive = value.is_number_integer() && value.get<std::int64_t>() > 0 &&
                          value.get<std::int64_t>() <= std::numeric_limits<ProcessID>::max();
    if (!positive) return problems_.failed(path, "must be a positive process id or null");
    out = static_cast<ProcessID>(value.get<std::int64_t>());
    return true;
  }

  // `depth` is the value's level: 1 directly under a key of `defaults`.
  bool defaultsValue(const json& value, const std::string& path, int depth, DefaultsValue& out) {
    // Plain values count as a level too: in {"a": [[1]]} the outer array is at level 1, the inner
    // one at 2 and the number at 3. The limit also bounds how deep this function calls itself.
    if (depth > kMaxDefaultsDepth) {
      return problems_.failed(path, "nests arrays and objects deeper than " +
                                        std::to_string(kMaxDefaultsDepth) + " levels");
    }
    switch (value.type()) {
      case json::value_t::string:
        out = DefaultsValue(value.get<std::string>());
        return true;
      case json::value_t::boolean:
        out = DefaultsValue(value.get<bool>());
        return true;
      case json::value_t::number_integer:
        out = DefaultsValue(value.get<std::int64_t>());
        return true;
      // Parsed whole numbers from 0 up arrive here and only negative ones in the case above.
      // Stored integers are signed, so 9223372036854775807 is the largest that fits; without the
      // check a larger one would become negative.
      case json::value_t::number_unsigned:
        if (value.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
          return problems_.failed(path, "is too large for a stored integer");
        }
        out = DefaultsValue(value.get<std::int64_t>());
        return true;
      // The way a number is written decides its stored type: 1 becomes an integer, 1.0 a double.
      case json::value_t::number_float:
        out = DefaultsValue(value.get<double>());
        return true;
      case json::value_t::array: {
        // Sized up front, so that each nested call can fill its element in place.
        DefaultsArray array(value.size());
        for (std::size_t index = 0; index < value.size(); ++index) {
          if (!defaultsValue(value[index], item(path, index), depth + 1, array[index])) {
            return false;
          }
        }
        out = DefaultsValue(std::move(array));
        return true;
      }
      case json::value_t::object: {
        DefaultsDictionary dictionary;
        for (const auto& [key, entry] : value.items()) {
          DefaultsValue stored;
          if (!defaultsValue(entry, memberPath(path, key), depth + 1, stored)) return false;
          dictionary.emplace(key, std::move(stored));
        }
        out = DefaultsValue(std::move(dictionary));
        return true;
      }
      // A null directly under a key of `defaults` never gets here, because `defaults` takes it as
      // a removal; one inside an array or object does.
      default:
        return problems_.failed(
            path, "cannot be stored (null removes a key only directly under defaults)");
    }
  }

  bool defaults(const json& value, const std::string& path, std::vector<DefaultsChange>& out) {
    if (!value.is_object()) return problems_.failed(path, "must be an object");
    // The JSON type keeps keys sorted and unique, so each key gives one change, and with several
    // bad keys the alphabetically first is reported.
    for (const auto& [key, entry] : value.items()) {
      if (key.empty()) return problems_.failed(path, "a key must not be empty");
      // A change without a value tells the replay to remove the key, so null is not passed on to
      // `defaultsValue`.
      DefaultsChange change{key, std::nullopt};
      if (!entry.is_null()) {
        // The value has to exist before the call below can write into it.
        change.value.emplace();
        if (!defaultsValue(entry, memberPath(path, key), 1, *change.value)) return false;
      }
      out.push_back(std::move(change));
    }
    return true;
  }

  // Checks only the form of an operation. Whether it works on disk shows when the replay applies
  // it, which then ends the run with an error.
  bool fileOperation(const json& value, const std::string& path, FileOperation& out) {
    if (!value.is_object()) return problems_.failed(path, "must be an object");
    if (!problems_.knownKeys(value, {"op", "path", "size"}, path)) return false;
    const std::string opPath = memberPath(path, "op");
    if (!value.contains("op") || !value["op"].is_string())
      return problems_.failed(opPath, "must be \"mkdir\", \"write\" or \"remove\"");
    const auto kind = parseFileOperationKind(value["op"].get<std::string>());
    if (!kind) return problems_.failed(opPath, "must be \"mkdir\", \"write\" or \"remove\"");
    out.kind = *kind;

    const std::string pathPath = memberPath(path, "path");
    if (!value.contains("path") || !value["path"].is_string())
      return problems_.failed(pathPath, "must be a relative path");
    out.path = value["path"].get<std::string>();
    // The replay applies this path under its root folder, so a path leading out of it must be
    // refused before anything runs.
    if (!isContainedPath(out.path))
      return problems_.failed(pathPath,
                              "must be a relative path inside $ROOT, without \".\" or \"..\"");

    if (value.contains("size")) {
      // Refused even for a size of 0, so a size on a "mkdir" or "remove" is reported instead of
      // ignored.
      if (*kind != FileOperation::Kind::write)
        return problems_.failed(memberPath(path, "size"), "only a write has a size");
      return count(value["size"], memberPath(path, "size"), kMaxFileSize, out.size);
    }
    return true;
  }

  bool fileOperations(const json& value, const std::string& path, std::vector<FileOperation>& out) {
    if (!value.is_array()) return problems_.failed(path, "must be a list");
    // On a failure the list stays partly filled, which does no harm because the whole scenario is
    // then dropped.
    out.resize(value.size());
    for (std::size_t index = 0; index < value.size(); ++index) {
      if (!fileOperation(value[index], item(path, index), out[index])) return false;
    }
    return true;
  }

  bool finder(const json& value, const std::string& path, std::optional<FinderState>& out) {
    auto loaded = finderTreeFromJSON(value, root_);
    // The tree reader returns either an error or a state. Its message is reported under this
    // step's path, and once the error is ruled out the `std::get` below cannot throw.
    if (auto* error = std::get_if<FinderTreeError>(&loaded))
      return problems_.failed(path, error->message);
    out = std::get<FinderState>(std::move(loaded));
    return true;
  }

  // Keys are read in the order below, whatever their order in the JSON, and that order decides
  // which problem is reported. Except for `at`, an absent key means that the step leaves that part
  // of the world alone.
  bool step(const json& value, const std::string& path, ScenarioStep& out) {
    if (!value.is_object()) return problems_.failed(path, "must be an object");
    if (!problems_.knownKeys(value,
                             {"at", "finder", "fs", "defaults", "trusted", "cancel", "frontmost",
                              "scanCost", "checkCost"},
                             path)) {
      return false;
    }
    if (!value.contains("at")) return problems_.failed(memberPath(path, "at"), "is required");
    if (!seconds(value["at"], memberPath(path, "at"), out.at)) return false;
    const auto has = [&](const char* key) { return value.contains(key); };
    const auto at = [&](const char* key) { return memberPath(path, key); };
    if (has("defaults") && !defaults(value["defaults"], at("defaults"), out.defaults)) return false;
    if (has("fs") && !fileOperations(value["fs"], at("fs"), out.fs)) return false;
    if (has("frontmost")) {
      // Read into a variable of its own to tell two cases apart: an absent key leaves
      // `out.frontmost` empty and changes nothing, while null fills it with an empty id, which
      // puts no application in front.
      std::optional<ProcessID> frontmost;
      if (!pid(value["frontmost"], at("frontmost"), frontmost)) return false;
      out.frontmost = frontmost;
    }
    if (has("finder") && !finder(value["finder"], at("finder"), out.finder)) return false;
    if (has("trusted")) {
      // `out.trusted` stays empty unless the key is there, so a step that does not mention
      // permission cannot withdraw it.
      bool trusted = false;
      if (!boolean(value["trusted"], at("trusted"), trusted)) return false;
      out.trusted = trusted;
    }
    if (has("scanCost") && !optionalSeconds(value["scanCost"], at("scanCost"), out.scanCost))
      return false;
    if (has("checkCost") && !optionalSeconds(value["checkCost"], at("checkCost"), out.checkCost))
      return false;
    if (has("cancel")) {
      // Counts from 0 in the list the store shows when the step is applied, so 0 cancels the first
      // transfer.
      std::uintmax_t index = 0;
      if (!count(value["cancel"], at("cancel"), kMaxCancelIndex, index)) return false;
      out.cancel = static_cast<std::size_t>(index);
    }
    return true;
  }

  bool steps(const json& value, std::vector<ScenarioStep>& out) {
    if (!value.is_array()) return problems_.failed("steps", "must be a list");
    out.resize(value.size());
    for (std::size_t index = 0; index < value.size(); ++index) {
      if (!step(value[index], item("steps", index), out[index])) return false;
    }
    return true;
  }

  std::string root_;
  ScenarioProblems problems_;
};

}  // namespace

// Problems found by the reader come back through its `error()`; the catch covers what the JSON
// library itself throws.
ScenarioLoad scenarioFromJSON(const json& json, std::string_view root) {
  // The library throws only for misuse of its accessors; catching here keeps
  // every outcome a value.
  try {
    Reader reader(root);
    if (auto scenario = reader.scenario(json)) return *std::move(scenario);
    return ScenarioError{reader.error()};
  } catch (const nlohmann::json::exception& error) {
    return ScenarioError{std::string("scenario: ") + error.what()};
  }
}

ScenarioLoad loadScenario(std::string_view text, std::string_view root) {
  // With exceptions off, bad text yields a discarded value rather than a throw, so it has to be
  // tested before the value is read.
  const auto parsed = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return ScenarioError{"scenario: not valid JSON"};
  return scenarioFromJSON(parsed, root);
}

}  // namespace drovane
