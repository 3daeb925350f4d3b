// drovane-diag check [--resources DIR] FILE: runs the disk check of a
// finished transfer, or of a quick copy, over the real file system with the
// real clock, and prints its answer with the time it took.
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "DiagCommand.h"
#include "platform/runtime/ThreadedRuntime.h"
#include "tracking/DiskProbe.h"

namespace drovane::diag {

namespace {

using nlohmann::json;

constexpr std::string_view kUsage = "check: usage: check [--resources DIR] FILE";

// The reason the input was refused, for the one line on stderr.
struct InputError {
  std::string message;
};

// Either the value or the reason for refusal. Callers test for `InputError` before they take the
// value, as `std::get` throws on the wrong alternative. An optional as `Value` stays distinct from
// an error: an empty one is a valid answer.
template <class Value>
using Parsed = std::variant<Value, InputError>;

// Refuses keys outside the known set, so a misspelt optional field is reported instead of silently
// leaving its default in force. Only the first one found is named. The callers make sure
// beforehand that the value is an object.
std::optional<InputError> unknownKey(const json& object, const std::set<std::string>& known,
                                     std::string_view where) {
  for (const auto& [key, value] : object.items()) {
    if (!known.contains(key))
      return InputError{std::string(where) + ": unknown key \"" + key + "\""};
  }
  return std::nullopt;
}

Parsed<FileURL> urlField(const json& value, std::string_view where) {
  if (!value.is_string()) return InputError{std::string(where) + " must be a file URL string"};
  const auto url = FileURL::parse(value.get<std::string>());
  if (!url) return InputError{std::string(where) + " is not an absolute file URL"};
  return *url;
}

Parsed<std::optional<RootSearch>> rootSearchField(const json& value) {
  // An empty optional is a successful result here: the input asks for no root search.
  if (value.is_null()) return std::optional<RootSearch>();
  if (value == "directory") return std::optional(RootSearch::directory());
  // The order of the tests matters: `contains` must hold before the key is read, since indexing a
  // const object with a missing key is undefined. The size of 1 refuses extra keys beside "icons".
  // An empty array passes and gives a search with no icons.
  if (!value.is_object() || !value.contains("icons") || value.size() != 1 ||
      !value["icons"].is_array()) {
    return InputError{"rootSearch must be null, \"directory\" or {\"icons\": [urls]}"};
  }
  std::vector<FileURL> icons;
  for (const auto& icon : value["icons"]) {
    auto url = urlField(icon, "rootSearch.icons entry");
    // The first bad entry refuses the whole list, so no shortened list is ever checked.
    if (auto* error = std::get_if<InputError>(&url)) return *error;
    icons.push_back(std::get<FileURL>(url));
  }
  return std::optional(RootSearch::icons(std::move(icons)));
}

// `now` must be a reading of the clock's uptime, the same one the deadline is counted from,
// because `firstSeen` is derived from it.
Parsed<CopyDestination> destinationField(const json& value, double now, std::string_view where) {
  if (!value.is_object()) return InputError{std::string(where) + " must be an object"};
  if (auto error = unknownKey(
          value, {"target", "source", "firstSeenAgo", "maxRemaining", "rootSearch"}, where)) {
    return *error;
  }
  if (!value.contains("target")) return InputError{std::string(where) + " needs a target"};
  auto target = urlField(value["target"], "target");
  if (auto* error = std::get_if<InputError>(&target)) return *error;
  // The values that hold when the optional fields are left out: no source, first seen right now, a
  // largest remaining count of 0 and no root search.
  CopyDestination destination{std::get<FileURL>(target), std::nullopt, now, 0, std::nullopt};

  // An explicit null means the same as leaving the source out.
  if (value.contains("source") && !value["source"].is_null()) {
    auto source = urlField(value["source"], "source");
    if (auto* error = std::get_if<InputError>(&source)) return *error;
    destination.source = std::get<FileURL>(source);
  }
  if (value.contains("firstSeenAgo")) {
    const auto& ago = value["firstSeenAgo"];
    if (!ago.is_number() || !std::isfinite(ago.get<double>())) {
      return InputError{"firstSeenAgo must be a number of seconds"};
    }
    // Turns an age into a point on the uptime scale: with `now` at 1000 and an age of 30, the copy
    // was first seen at 970. A negative age is accepted and gives a time in the future.
    destination.firstSeen = now - ago.get<double>();
  }
  if (value.contains("maxRemaining")) {
    const auto& count = value["maxRemaining"];
    // The JSON library holds a parsed non-negative integer as unsigned and a negative one as
    // signed, hence the two branches. 9223372036854775808 is refused by the first, as it is one
    // above the signed maximum; -1 fails in the second, and so does 5.0, which is not an integer
    // type.
    const bool fits = count.is_number_unsigned()
                          ? count.get<std::uint64_t>() <= std::numeric_limits<std::int64_t>::max()
                          : count.is_number_integer() && count.get<std::int64_t>() >= 0;
    if (!fits) return InputError{"maxRemaining must be a non-negative integer"};
    destination.maxRemaining = count.get<std::int64_t>();
  }
  if (value.contains("rootSearch")) {
    auto search = rootSearchField(value["rootSearch"]);
    if (auto* error = std::get_if<InputError>(&search)) return *error;
    destination.rootSearch = std::get<std::optional<RootSearch>>(search);
  }
  return destination;
}

// Leaves `into` untouched when the key is missing, so the field keeps the default it had in the
// transfer. Null is refused, unlike for the optional text fields.
std::optional<InputError> optionalBool(const json& object, const char* key, bool& into) {
  if (!object.contains(key)) return std::nullopt;
  if (!object[key].is_boolean()) return InputError{std::string(key) + " must be true or false"};
  into = object[key].get<bool>();
  return std::nullopt;
}

Parsed<Transfer> transferField(const json& value, double now) {
  if (!value.is_object()) return InputError{"transfer must be an object"};
  if (auto error = unknownKey(
          value, {"primary", "secondary", "stopped", "alertSeen", "destination"}, "transfer")) {
    return *error;
  }
  Transfer transfer;
  // A fixed id, since the input has no field for one.
  transfer.id = "diag";
  if (!value.contains("primary") || !value["primary"].is_string()) {
    return InputError{"transfer.primary must be a string"};
  }
  transfer.primaryLabel = value["primary"].get<std::string>();
  if (value.contains("secondary") && !value["secondary"].is_null()) {
    if (!value["secondary"].is_string())
      return InputError{"transfer.secondary must be a string or null"};
    transfer.secondaryLabel = value["secondary"].get<std::string>();
  }
  if (auto error = optionalBool(value, "stopped", transfer.stopped)) return *error;
  if (auto error = optionalBool(value, "alertSeen", transfer.alertSeen)) return *error;
  // Required because `runFinishedCheck` dereferences the transfer's destination without testing
  // it.
  if (!value.contains("destination")) return InputError{"transfer needs a destination"};
  auto destination = destinationField(value["destination"], now, "transfer.destination");
  if (auto* error = std::get_if<InputError>(&destination)) return *error;
  transfer.destination = std::get<CopyDestination>(destination);
  return transfer;
}

// Gives a length of time, not a point in time: the callers add `now` to it. Without the key it is
// 2 seconds. A negative number is accepted and puts the deadline in the past.
Parsed<double> deadlineField(const json& input) {
  if (!input.contains("deadline")) return 2.0;
  const auto& value = input["deadline"];
  if (!value.is_number() || !std::isfinite(value.get<double>())) {
    return InputError{"deadline must be a number of seconds"};
  }
  return value.get<double>();
}

// Measured on the steady clock, so a change of the system time cannot distort it. Fractions are
// kept: 1.5 seconds gives 1500.0.
double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

template <class Case>
json textOrNull(const std::optional<Case>& value) {
  // An absent value is printed as null, so the key is present in the output either way.
  return value ? json(std::string(toString(*value))) : json(nullptr);
}

int runFinishedCheck(const json& input, const FinderStrings& strings, Clock& clock) {
  // Read once, so that the age of the copy and the deadline are counted from the same instant.
  const double now = clock.uptime();
  auto transfer = transferField(input["transfer"], now);
  if (auto* error = std::get_if<InputError>(&transfer))
    return usageError("check: " + error->message);
  auto deadline = deadlineField(input);
  if (auto* error = std::get_if<InputError>(&deadline))
    return usageError("check: " + error->message);

  // A reference into the variant, not a copy: the outcome written below changes the transfer held
  // there.
  Transfer& finished = std::get<Transfer>(transfer);
  const auto start = std::chrono::steady_clock::now();
  // With `now` at 1000 and the default deadline, the check gets 1002 as its limit. Time spent
  // reading the fields counts against it.
  const CheckResult result = checkFinished(finished, now + std::get<double>(deadline),
                                           *finished.destination, clock, strings);
  // Taken before the answer is turned into text, so that only the disk check is timed.
  const double ms = millisecondsSince(start);

  // Must be set before `outcome(strings)` is called for the output, so that the transfer's own
  // outcome is worked out with the disk's answer in place.
  finished.checkedOutcome = result.outcome;
  printJson({{"outcome", textOrNull(result.outcome)},
             {"miss", textOrNull(result.miss)},
             {"transferOutcome", std::string(toString(finished.outcome(strings)))},
             {"ms", ms}});
  return 0;
}

int runQuickCheck(const json& input, Clock& clock) {
  const double now = clock.uptime();
  auto destination = destinationField(input["quick"], now, "quick");
  if (auto* error = std::get_if<InputError>(&destination))
    return usageError("check: " + error->message);
  auto deadline = deadlineField(input);
  if (auto* error = std::get_if<InputError>(&deadline))
    return usageError("check: " + error->message);

  const auto start = std::chrono::steady_clock::now();
  // Two time scales meet here: the first argument is wall time, while the deadline is on the
  // uptime scale, as is the destination's `firstSeen`.
  const bool confirmed = checkQuickCopy(clock.wallTime(), now + std::get<double>(deadline),
                                        std::get<CopyDestination>(destination), clock);
  printJson({{"confirmed", confirmed}, {"ms", millisecondsSince(start)}});
  // 0 says that the check ran, not that the copy was confirmed; that answer is only in the JSON.
  return 0;
}

}  // namespace

int runCheck(Arguments arguments) {
  // Taken out before the arguments are counted, so that just the file should be left:
  // "--resources", "/r", "in.json" becomes "in.json".
  const auto folder = takeResourcesFolder(arguments);
  if (!folder) return usageError("check: --resources needs a folder");
  if (arguments.size() != 1) return usageError(kUsage);

  std::string error;
  const auto input = readJsonFile(arguments.front(), error);
  if (!input) return usageError("check: " + error);
  if (!input->is_object()) return usageError("check: the input must be a JSON object");
  if (auto unknown = unknownKey(*input, {"transfer", "quick", "deadline"}, "input")) {
    return usageError("check: " + unknown->message);
  }
  // Equal means that both keys are there or neither is. Only presence counts, so a null value gets
  // past this and is refused as not being an object later on.
  if (input->contains("transfer") == input->contains("quick")) {
    return usageError("check: the input needs exactly one of \"transfer\" and \"quick\"");
  }

  // The real clocks; the runtime starts no thread until a queue is made.
  ThreadedRuntime runtime;
  // Branches off before the Finder strings are loaded, as the quick check makes no use of them.
  if (input->contains("quick")) return runQuickCheck(*input, runtime.clock());
  const FinderStrings strings = loadFinderStrings(*folder);
  return runFinishedCheck(*input, strings, runtime.clock());
}

}  // namespace drovane::diag
