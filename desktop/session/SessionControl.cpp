#include "desktop/session/SessionControl.h"

#include <algorithm>

namespace drovane::desktop {
namespace {

using nlohmann::json;

json failure(std::string message) { return {{"ok", false}, {"error", std::move(message)}}; }
json success(json extra = json::object()) {
  extra["ok"] = true;
  return extra;
}

// Reads a member of the expected type; absent (and `error` set) otherwise.
template <typename T>
std::optional<T> member(const json& request, const char* name, std::string& error) {
  auto found = request.find(name);
  if (found == request.end()) {
    error = std::string("missing \"") + name + "\"";
    return std::nullopt;
  }
  try {
    return found->get<T>();
  } catch (const json::exception&) {
    error = std::string("wrong type for \"") + name + "\"";
    return std::nullopt;
  }
}

std::optional<ConflictAnswer> conflictAnswer(const std::string& text) {
  if (text == "keepBoth") return ConflictAnswer::keepBoth;
  if (text == "stop") return ConflictAnswer::stop;
  if (text == "replace") return ConflictAnswer::replace;
  return std::nullopt;
}

std::optional<NotificationAuthorization> authorization(const std::string& text) {
  if (text == "notDetermined") return NotificationAuthorization::notDetermined;
  if (text == "denied") return NotificationAuthorization::denied;
  if (text == "authorized") return NotificationAuthorization::authorized;
  return std::nullopt;
}

template <typename T>
json outcome(const Outcome<T>& result, const char* name) {
  if (const auto* refused = std::get_if<Failure>(&result)) return failure(refused->message);
  return success({{name, std::get<T>(result)}});
}

}  // namespace

SessionControl::SessionControl(Services services, Hooks hooks)
    : services_(services), hooks_(std::move(hooks)) {}

void SessionControl::markChanged() {
  ++revision_;
  if (hooks_.changed) hooks_.changed();
}

void SessionControl::deliverChanges() {
  if (delivered_ == revision_) return;
  delivered_ = revision_;
  auto observers = observers_;  // observers may remove themselves
  for (auto& [token, observer] : observers) observer(revision_);
}

SessionControl::ObserverToken SessionControl::observe(std::function<void(std::uint64_t)> observer) {
  const ObserverToken token = nextToken_++;
  observers_.emplace(token, std::move(observer));
  return token;
}

void SessionControl::removeObserver(ObserverToken token) { observers_.erase(token); }

const SessionApplication* SessionControl::targetApplication(const json& request) const {
  if (auto pid = request.find("pid"); pid != request.end() && pid->is_number_integer()) {
    return services_.applications.find(pid->get<ProcessID>());
  }
  if (auto bundle = request.find("bundleIdentifier");
      bundle != request.end() && bundle->is_string()) {
    return services_.applications.findBundle(bundle->get<std::string>());
  }
  // Without a name: the first application that connected.
  for (const SessionApplication& each : services_.applications.list()) {
    if (!each.simulated) return &each;
  }
  return nullptr;
}

json SessionControl::handle(const json& request) {
  if (!request.is_object() || !request.contains("op") || !request["op"].is_string()) {
    return failure("a request is an object with a text \"op\"");
  }
  const std::string op = request["op"];
  std::string error;
  SimulatedFinder& finder = services_.finder;

  if (op == "state") return success({{"state", state()}});

  if (op == "copy" || op == "duplicate") {
    auto sources = member<std::vector<std::string>>(request, "sources", error);
    if (!sources) return failure(error);
    if (op == "duplicate") return outcome(finder.duplicate(*sources), "operation");
    auto destination = member<std::string>(request, "destination", error);
    if (!destination) return failure(error);
    return outcome(finder.copy(*sources, *destination), "operation");
  }
  if (op == "stop") {
    auto number = member<int>(request, "operation", error);
    if (!number) return failure(error);
    return finder.stop(*number) ? success() : failure("no such operation");
  }
  if (op == "progressWindow") {
    auto show = member<bool>(request, "show", error);
    if (!show) return failure(error);
    finder.showProgressWindow(*show);
    return success();
  }
  if (op == "dialog") {
    auto text = member<std::string>(request, "answer", error);
    if (!text) return failure(error);
    auto answer = conflictAnswer(*text);
    if (!answer) return failure("answer is keepBoth, stop or replace");
    return finder.answerConflict(*answer) ? success() : failure("no dialog is open");
  }
  if (op == "browser.open") {
    auto folder = member<std::string>(request, "folder", error);
    if (!folder) return failure(error);
    return outcome(finder.openBrowser(*folder), "window");
  }
  if (op == "browser.close") {
    auto window = member<std::string>(request, "window", error);
    if (!window) return failure(error);
    return finder.closeBrowser(*window) ? success() : failure("no such window");
  }
  if (op == "fault") {
    SessionAccessibility& ax = services_.accessibility;
    if (request.contains("hung")) {
      auto hung = member<bool>(request, "hung", error);
      if (!hung) return failure(error);
      ax.setHung(*hung);
    }
    if (request.contains("slow")) {
      auto slow = member<double>(request, "slow", error);
      if (!slow || *slow < 0 || *slow > 60)
        return failure(slow ? "slow is 0 to 60 seconds" : error);
      ax.setSlowSeconds(*slow);
    }
    if (request.contains("pressFails")) {
      auto fails = member<bool>(request, "pressFails", error);
      if (!fails) return failure(error);
      ax.setPressFails(*fails);
    }
    markChanged();
    return success();
  }
  if (op == "finder.quit" || op == "finder.launch" || op == "finder.relaunch") {
    if (op != "finder.launch") hooks_.setFinderRunning(false);
    if (op != "finder.quit") hooks_.setFinderRunning(true);
    return success({{"pid", finder.running() ? json(finder.pid()) : json(nullptr)}});
  }
  if (op == "trust") {
    auto bundle = member<std::string>(request, "bundleIdentifier", error);
    auto trusted = bundle ? member<bool>(request, "trusted", error) : std::nullopt;
    if (!trusted) return failure(error);
    if (services_.trust.set(*bundle, *trusted)) hooks_.trustChanged(*bundle);
    markChanged();
    return success();
  }
  if (op == "prompt.answer") {
    auto kind = member<std::string>(request, "kind", error);
    auto bundle = kind ? member<std::string>(request, "bundleIdentifier", error) : std::nullopt;
    auto grant = bundle ? member<bool>(request, "grant", error) : std::nullopt;
    if (!grant) return failure(error);
    bool answered = false;
    if (*kind == "accessibility") {
      answered = services_.trust.answer(*bundle, *grant);
      if (answered) hooks_.trustChanged(*bundle);
    } else if (*kind == "notifications") {
      answered = services_.notifications.answerPrompt(*bundle, *grant);
      if (answered) hooks_.authorizationChanged(*bundle);
    } else {
      return failure("kind is accessibility or notifications");
    }
    markChanged();
    return answered ? success() : failure("no such prompt is open");
  }
  if (op == "notifications.set") {
    auto bundle = member<std::string>(request, "bundleIdentifier", error);
    auto text = bundle ? member<std::string>(request, "status", error) : std::nullopt;
    if (!text) return failure(error);
    auto status = authorization(*text);
    if (!status) return failure("status is notDetermined, denied or authorized");
    services_.notifications.setStatus(*bundle, *status);
    hooks_.authorizationChanged(*bundle);
    markChanged();
    return success();
  }
  if (op == "notification.respond") {
    auto id = member<std::string>(request, "id", error);
    auto action = id ? member<std::string>(request, "action", error) : std::nullopt;
    if (!action) return failure(error);
    if (*action != "default" && *action != "dismiss")
      return failure("action is default or dismiss");
    auto bundle = services_.notifications.respond(*id);
    if (!bundle) return failure("no such notification");
    if (const SessionApplication* app = services_.applications.findBundle(*bundle)) {
      hooks_.sendToApplication(
          app->pid, {{"event", "notification.response"}, {"id", *id}, {"action", *action}});
    }
    markChanged();
    return success();
  }
  if (op == "input" || op == "statusItem.click") {
    const SessionApplication* app = targetApplication(request);
    if (!app || app->simulated) return failure("no such application");
    json input;
    if (op == "statusItem.click") {
      input = {{"click", "statusItem"}, {"index", request.value("index", 0)}};
    } else {
      auto given = request.find("input");
      if (given == request.end() || !(given->is_object() || given->is_string())) {
        return failure("missing \"input\": an object, or \"activate\", \"deactivate\", \"reopen\"");
      }
      input = *given;
    }
    hooks_.sendToApplication(app->pid, {{"event", "input"}, {"input", input}});
    return success();
  }
  if (op == "loginItem.set") {
    auto file = member<std::string>(request, "file", error);
    auto enabled = file ? member<bool>(request, "enabled", error) : std::nullopt;
    if (!enabled) return failure(error);
    if (!services_.loginItems.setEnabled(*file, *enabled, error)) return failure(error);
    markChanged();
    return success();
  }
  if (op == "copyRate") {
    auto rate = member<double>(request, "bytesPerSecond", error);
    if (!rate || *rate <= 0) return failure(rate ? "bytesPerSecond must be positive" : error);
    services_.copyRate.setBytesPerSecond(*rate);
    markChanged();
    return success();
  }
  if (op == "language") {
    auto code = member<std::string>(request, "language", error);
    if (!code) return failure(error);
    if (auto problem = FinderVocabulary::unavailable(services_.finderResources, *code)) {
      return failure(*problem);
    }
    finder.setVocabulary(FinderVocabulary::load(services_.finderResources, *code));
    markChanged();
    return success({{"language", *code}});
  }
  if (op == "activate") {
    auto pid = member<ProcessID>(request, "pid", error);
    if (!pid) return failure(error);
    if (!services_.applications.activate(*pid)) return failure("no such application");
    hooks_.applicationsChanged();
    return success();
  }
  json unknown = failure("unknown op: " + op);
  unknown["unknown"] = true;
  return unknown;
}

json SessionControl::finderState() const {
  json finder = services_.finder.stateJSON();
  finder["faults"] = {{"hung", services_.accessibility.hung()},
                      {"slow", services_.accessibility.slowSeconds()},
                      {"pressFails", services_.accessibility.pressFails()}};
  return finder;
}

json SessionControl::state() const {
  json applications = services_.applications.toJSON();
  json screens = json::array();
  for (const SessionApplication& each : services_.applications.list()) {
    if (const json* screen = services_.windows.screen(each.pid)) {
      screens.push_back(
          {{"pid", each.pid}, {"bundleIdentifier", each.bundleIdentifier}, {"screen", *screen}});
    }
  }
  return {{"revision", revision_},
          {"home", services_.home.root().string()},
          {"language", services_.finder.vocabulary().language()},
          {"languages", FinderVocabulary::available(services_.finderResources)},
          {"copyRate", services_.copyRate.bytesPerSecond()},
          {"applications", applications["applications"]},
          {"frontmost", applications["frontmost"]},
          {"finder", finderState()},
          {"trust", services_.trust.toJSON()},
          {"notifications", services_.notifications.toJSON()},
          {"loginItems", services_.loginItems.toJSON()},
          {"displays", services_.displays.framesJSON()},
          {"screens", screens},
          {"systemSettings", {{"url", settingsURL ? json(*settingsURL) : json(nullptr)}}}};
}

}  // namespace drovane::desktop
