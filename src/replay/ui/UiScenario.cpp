/*
 * Turns a UI scenario's JSON into a UiScenario in two passes over a private copy of the document.
 * The first pass reads and validates the menu-bar keys and erases them. The second hands what is
 * left to the replay's own reader, which would otherwise meet keys that are not part of its
 * format. The two results are joined by position, so the first pass yields one UiStep per entry of
 * `steps`, and both lists end up in the same time order. The first problem found ends the reading
 * and becomes the returned ScenarioError.
 */
#include "replay/ui/UiScenario.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <numeric>
#include <set>

#include "replay/ScenarioProblems.h"
namespace drovane {

namespace {

using nlohmann::json;

// Limit on `statusItemScreen`, checked before any screen list is consulted; 1000000 itself still
// passes.
constexpr std::size_t kMaxIndex = 1'000'000;

// The keys this format adds to the replay's, at the top and in steps.
const std::set<std::string_view> kTopKeys = {"notifications", "screens", "statusItemScreen",
                                             "trackedTransfers"};
// Keys in this set and in kTopKeys are erased before the replay's reader runs. One added here must
// therefore also be read in Reader, or scenarios using it would be accepted without any effect.
const std::set<std::string_view> kStepKeys = {"notifications", "ui", "snapshot"};
// Keys of the format that only the whole application understands.
const std::set<std::string_view> kApplicationTopKeys = {"launch", "loginItem", "updater"};
const std::set<std::string_view> kApplicationStepKeys = {"loginItem"};

// Reads the menu-bar part of one document. Its bool helpers record the problem with its path
// before returning false, so a caller has only to stop; the text is then fetched through error().
// An absent key leaves the default in the output untouched.
class Reader {
 public:
  // Takes the menu-bar keys out of `document`, leaving a replay scenario.
  std::optional<UiScenario> read(json& document) {
    UiScenario scenario;
    // No error is recorded here, so uiScenarioFromJSON goes on to the replay's reader with the
    // document unchanged.
    if (!document.is_object()) return std::nullopt;  // the replay's reader says why
    for (const auto& key : kApplicationTopKeys) {
      if (document.contains(key)) return problems_.fail(std::string(key), kNeedsApplication);
    }
    if (document.contains("notifications") &&
        !answers(document["notifications"], "notifications", scenario.notifications)) {
      return std::nullopt;
    }
    if (document.contains("screens") && !screens(document["screens"], scenario.screens)) {
      return std::nullopt;
    }
    if (document.contains("statusItemScreen") &&
        !index(document["statusItemScreen"], "statusItemScreen", scenario.statusItemScreen)) {
      return std::nullopt;
    }
    if (document.contains("trackedTransfers")) {
      const json& count = document["trackedTransfers"];
      // The JSON library keeps parsed non-negative integers as unsigned, but a value built in code
      // may be signed, so both kinds are accepted. A number such as 3.0 is a float and is refused.
      if (!count.is_number_unsigned() &&
          !(count.is_number_integer() && count.get<std::int64_t>() >= 0)) {
        return problems_.fail("trackedTransfers", "must be a whole number, at least 0");
      }
      scenario.trackedTransfers = count.get<std::uint64_t>();
    }
    // Done after the last read of these keys, since the values above are taken from the document
    // itself. Erasing an absent key does nothing.
    for (const auto& key : kTopKeys) document.erase(std::string(key));

    if (document.contains("steps") && document["steps"].is_array()) {
      json& steps = document["steps"];
      for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string path = "steps[" + std::to_string(i) + "]";
        UiStep step;
        // An entry that is not an object still adds an empty UiStep, which keeps indexes equal to
        // those in the document; judging the entry is left to the replay's reader.
        if (steps[i].is_object() && !uiStep(steps[i], path, step)) return std::nullopt;
        scenario.steps.push_back(std::move(step));
      }
    }
    return scenario;
  }

  const std::string& error() const { return problems_.error(); }

 private:
  static constexpr std::string_view kNeedsApplication =
      "needs the whole application; this replay runs the menu bar only";

  bool index(const json& value, const std::string& path, std::size_t& out) {
    const bool whole =
        value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
    if (!whole) return problems_.failed(path, "must be a whole number, at least 0");
    // Compared at 64 bits before the conversion to size_t, so a huge value is refused rather than
    // narrowed.
    if (value.get<std::uint64_t>() > kMaxIndex) return problems_.failed(path, "is too large");
    out = value.get<std::size_t>();
    return true;
  }

  bool text(const json& value, const std::string& path, std::string& out) {
    if (!value.is_string()) return problems_.failed(path, "must be a string");
    out = value.get<std::string>();
    return true;
  }

  bool answers(const json& value, const std::string& path, NotificationAnswers& out) {
    if (!value.is_object()) return problems_.failed(path, "must be an object");
    if (!problems_.knownKeys(value, {"status", "answer", "delay", "postFails"}, path)) return false;
    if (value.contains("status")) {
      std::string name;
      if (!text(value["status"], memberPath(path, "status"), name)) return false;
      // An unknown name gives an absent status, which would otherwise mean that the key was not
      // given; hence the error just below.
      out.status = authorizationStatusNamed(name);
      if (!out.status) {
        return problems_.failed(
            memberPath(path, "status"),
            "must be notDetermined, denied, authorized, provisional or ephemeral");
      }
    }
    if (value.contains("answer")) {
      std::string name;
      if (!text(value["answer"], memberPath(path, "answer"), name)) return false;
      if (name == "grant") {
        out.answer = PromptAnswer::grant;
      } else if (name == "refuse") {
        out.answer = PromptAnswer::refuse;
      } else if (name == "fail") {
        out.answer = PromptAnswer::fail;
      } else {
        return problems_.failed(memberPath(path, "answer"), "must be grant, refuse or fail");
      }
    }
    if (value.contains("delay")) {
      const json& delay = value["delay"];
      // The type test comes first because get<double> throws on a value that is not a number. Both
      // ends of the range are accepted, so 0 is a valid delay.
      if (!delay.is_number() || !std::isfinite(delay.get<double>()) || delay.get<double>() < 0 ||
          delay.get<double>() > kMaxScenarioSeconds) {
        return problems_.failed(memberPath(path, "delay"),
                                "must be a number of seconds from 0 to 86400");
      }
      out.delay = delay.get<double>();
    }
    if (value.contains("postFails")) {
      if (!value["postFails"].is_boolean()) {
        return problems_.failed(memberPath(path, "postFails"), "must be true or false");
      }
      out.postFails = value["postFails"].get<bool>();
    }
    return true;
  }

  bool screens(const json& value, std::optional<std::vector<Rect>>& out) {
    if (!value.is_array())
      return problems_.failed("screens", "must be a list of [x, y, width, height]");
    // Frames are collected locally and handed over once all have passed. An empty list is accepted
    // and gives an empty vector, which differs from the absent value left when the key is missing.
    std::vector<Rect> frames;
    for (std::size_t i = 0; i < value.size(); ++i) {
      const std::string path = "screens[" + std::to_string(i) + "]";
      const json& frame = value[i];
      if (!frame.is_array() || frame.size() != 4)
        return problems_.failed(path, "must be [x, y, w, h]");
      double numbers[4];
      for (std::size_t k = 0; k < 4; ++k) {
        if (!frame[k].is_number() || !std::isfinite(frame[k].get<double>()) ||
            std::abs(frame[k].get<double>()) > 1e6) {
          return problems_.failed(path, "must hold four numbers of at most 1000000 points");
        }
        numbers[k] = frame[k].get<double>();
      }
      // The origin may be zero or negative, but the size may not: [-1440, 0, 1440, 900] passes and
      // [0, 0, 0, 900] is refused.
      if (numbers[2] <= 0 || numbers[3] <= 0) return problems_.failed(path, "must have a size");
      frames.emplace_back(numbers[0], numbers[1], numbers[2], numbers[3]);
    }
    out = std::move(frames);
    return true;
  }

  bool uiStep(json& step, const std::string& path, UiStep& out) {
    for (const auto& key : kApplicationStepKeys) {
      if (step.contains(key)) return problems_.failed(memberPath(path, key), kNeedsApplication);
    }
    if (step.contains("notifications")) {
      NotificationAnswers answers;
      // `this->` is needed because the local variable hides the method of the same name; the `ui`
      // branch below does likewise.
      if (!this->answers(step["notifications"], memberPath(path, "notifications"), answers)) {
        return false;
      }
      out.notifications = answers;
    }
    if (step.contains("ui")) {
      UiInput input;
      if (!this->input(step["ui"], memberPath(path, "ui"), input)) return false;
      out.ui = std::move(input);
    }
    if (step.contains("snapshot")) {
      if (!step["snapshot"].is_boolean()) {
        return problems_.failed(memberPath(path, "snapshot"), "must be true or false");
      }
      out.snapshot = step["snapshot"].get<bool>();
    }
    // Leaves the step with the replay's keys plus any unknown ones, which stay in place for the
    // replay's reader to judge.
    for (const auto& key : kStepKeys) step.erase(std::string(key));
    return true;
  }

  // The input itself is read by the toolkit's one reader, which
  // `drovane --headless --stdio` and the session's display use too.
  bool input(const json& value, const std::string& path, UiInput& out) {
    auto read = uiInputFromJSON(value);
    if (auto* problem = std::get_if<UiInputProblem>(&read)) {
      // An empty problem path means the input value as a whole is at fault, so the step's own path
      // is reported without a member.
      return problems_.failed(problem->path.empty() ? path : memberPath(path, problem->path),
                              problem->problem);
    }
    out = std::get<UiInput>(std::move(read));
    return true;
  }

  ScenarioProblems problems_;
};

}  // namespace

UiScenarioLoad uiScenarioFromJSON(const nlohmann::json& json, std::string_view root) {
  // Reader erases keys as it goes, so it works on a copy and the caller's JSON stays intact.
  nlohmann::json document = json;
  Reader reader;
  std::optional<UiScenario> scenario = reader.read(document);
  // Must precede any use of `scenario`, which is absent after a recorded error. Menu-bar problems
  // are thus reported ahead of replay problems.
  if (!reader.error().empty()) return ScenarioError{reader.error()};

  ScenarioLoad replay = scenarioFromJSON(document, root);
  if (auto* error = std::get_if<ScenarioError>(&replay)) return *error;
  scenario->replay = std::get<Scenario>(std::move(replay));

  // The replay's steps are sorted by time, equal times in file order; sort
  // ours the same way so that both lists stay in step.
  std::vector<std::size_t> order(scenario->steps.size());
  std::iota(order.begin(), order.end(), 0);
  static const nlohmann::json kNoSteps = nlohmann::json::array();
  const nlohmann::json& steps = document.contains("steps") ? document["steps"] : kNoSteps;
  // Reads `at` without checking it, which relies on the replay's reader having accepted the
  // document above. Indexes are sorted rather than steps because UiStep holds no time. With times
  // 5, 2, 2 the order becomes 1, 2, 0: the two equal times keep their file order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return steps[a]["at"].get<double>() < steps[b]["at"].get<double>();
  });
  std::vector<UiStep> sorted;
  sorted.reserve(order.size());
  for (const std::size_t index : order) sorted.push_back(std::move(scenario->steps[index]));
  scenario->steps = std::move(sorted);

  // With two screens, indexes 0 and 1 pass and 2 is refused. Index 0 is the default and passes
  // even for an empty list; without `screens` the index is not compared with anything here.
  if (scenario->screens && scenario->statusItemScreen >= scenario->screens->size() &&
      scenario->statusItemScreen != 0) {
    return ScenarioError{"statusItemScreen: there is no screen at that index"};
  }
  return std::move(*scenario);
}

}  // namespace drovane
