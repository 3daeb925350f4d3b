/*
 * Holds the table of requests the desktop session answers and the code that picks and runs a row.
 * runOperation() takes the "op" text, derives the kind of caller from the context and asks
 * findOperation() for the matching row. That row first reads the request into typed values and
 * calls its handler only if they all read well. Handlers keep no state of their own: they act
 * through the services and hooks reached from the context, and call markChanged() or
 * applicationsChanged() after a change others must see. The table is built once, on first use.
 */
#include "desktop/session/SessionOperations.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "desktop/session/ClientJSON.h"
#include "desktop/session/SessionControl.h"

namespace drovane::desktop {
namespace {

using nlohmann::json;

// Held as 64-bit values so that integers can be read and bounded at full width first. A number
// within the bound then fits the later static_cast to ProcessID or int without changing value.
constexpr std::int64_t kMaxPid = std::numeric_limits<ProcessID>::max();
constexpr std::int64_t kMaxOperationNumber = std::numeric_limits<int>::max();
constexpr double kMaxSlowSeconds = 60;
constexpr double kMaxCopyRate = 1e12;  // bytes per second
constexpr std::int64_t kMaxStatusItemIndex = 1000;
constexpr double kMaxWindowCoordinate = 1e6;  // points; far past any desk of screens

// The members go in first and "ok" is set last, so success({{"window", "w1"}}) gives {"window":
// "w1", "ok": true}. Without an argument the default is an empty object, not null, and the reply
// is just {"ok": true}.
json success(json extra = json::object()) {
  extra["ok"] = true;
  return extra;
}

// Stands in for the values of an operation that takes no arguments, so that such rows fit the same
// read-then-handle shape. The reader returns a filled optional, because an empty one would count
// as a malformed request.
struct Nothing {};
std::optional<Nothing> noArguments(RequestArguments&) { return Nothing{}; }

// A row: `read` turns the request into typed values (absent, with the
// reader's error, when a member is wrong); `handle` acts on them.
template <typename Read, typename Handle>
SessionOperation operation(std::string_view name, Caller caller, Read read, Handle handle) {
  // The closure holds copies of both functions, since the row lives on in the table long after
  // this call has returned.
  return {name, caller,
          [read, handle](OperationContext& context, const json& request) -> OperationReply {
            RequestArguments arguments(request);
            auto values = read(arguments);
            // Two ways to fail: the reader gave no values, or it recorded an error while reading.
            // A recorded error is what the client sees; "malformed request" is left for a reader
            // that returned nothing without saying why. The handler never sees partly read values.
            if (!values || !arguments.ok()) {
              return operationFailure(arguments.ok() ? "malformed request" : arguments.error());
            }
            return handle(context, *values);
          }};
}

// Turns a result that is either a Failure or a value into a reply. If copy() yields 7 and the name
// is "operation", the reply is {"operation": 7, "ok": true}; a Failure becomes {"ok": false,
// "error": its message}.
template <typename T>
json outcome(const Outcome<T>& result, const char* name) {
  if (const auto* refused = std::get_if<Failure>(&result))
    return operationFailure(refused->message);
  return success({{name, std::get<T>(result)}});
}

// The match is exact, case included: "stop" is an answer, "Stop" is not. An empty result lets the
// handler list the accepted words in its error.
std::optional<ConflictAnswer> conflictAnswer(const std::string& text) {
  if (text == "keepBoth") return ConflictAnswer::keepBoth;
  if (text == "stop") return ConflictAnswer::stop;
  if (text == "replace") return ConflictAnswer::replace;
  return std::nullopt;
}

// Exact match like conflictAnswer(); an unknown word is reported by the handler before any status
// changes.
std::optional<NotificationAuthorization> authorization(const std::string& text) {
  if (text == "notDetermined") return NotificationAuthorization::notDetermined;
  if (text == "denied") return NotificationAuthorization::denied;
  if (text == "authorized") return NotificationAuthorization::authorized;
  return std::nullopt;
}

const SessionControl::Services& services(OperationContext& context) {
  return context.control.services();
}
const SessionControl::Hooks& hooks(OperationContext& context) { return context.control.hooks(); }
// Valid only in rows marked Caller::application. For a control request context.application is not
// set, and runOperation() picks the row's kind by that same test, so the dereference holds there
// and nowhere else.
const ApplicationCaller& caller(OperationContext& context) { return *context.application; }

// An application named by "pid" or "bundleIdentifier"; neither: the first
// application that connected.
struct ApplicationName {
  // Both empty is a valid name and means the default application; a wrong member must therefore be
  // reported as an error, not left as empty here.
  std::optional<std::int64_t> pid;
  std::optional<std::string> bundle;
};

std::optional<ApplicationName> readApplicationName(RequestArguments& arguments) {
  ApplicationName name;
  // "pid" wins when both members are present, and "bundleIdentifier" is then not even read.
  // Testing has() first keeps a missing member, which is allowed, apart from a wrong one, which is
  // not.
  if (arguments.has("pid")) {
    name.pid = arguments.integer("pid", 0, kMaxPid);
  } else if (arguments.has("bundleIdentifier")) {
    name.bundle = arguments.text("bundleIdentifier");
  }
  // Without this check a wrong "pid" would look like no name at all, and the request would go to
  // the default application.
  if (!arguments.ok()) return std::nullopt;
  return name;
}

// Returns null when nothing matches, and also when the match is a simulated entry, such as the
// System Settings one that showSettings() adds. Callers send events to the pid they get from here,
// so they must test for null first.
const SessionApplication* findApplication(OperationContext& context, const ApplicationName& name) {
  const Applications& applications = services(context).applications;
  const SessionApplication* found = nullptr;
  if (name.pid) {
    found = applications.find(static_cast<ProcessID>(*name.pid));
  } else if (name.bundle) {
    found = applications.findBundle(*name.bundle);
  } else {
    // With no name given, simulated entries are skipped rather than ending the search, so a
    // simulated entry at the head of the list does not hide a real application behind it.
    for (const SessionApplication& each : applications.list()) {
      if (!each.simulated) return &each;
    }
  }
  return found && !found->simulated ? found : nullptr;
}

// A bundle the control surface names gets an entry of its own only while
// there is room for one.
bool roomFor(std::size_t entries, bool known) { return known || entries < kMaxBundleEntries; }

// The reply when roomFor() says no. With 255 entries a new bundle still gets in as number 256;
// with 256 it is refused, while a bundle that already has an entry can still be changed.
const json kBundleEntriesFull =
    operationFailure("too many applications named: at most " + std::to_string(kMaxBundleEntries));

// --- Control operations ---------------------------------------------------

SessionOperation finderRunning(std::string_view name, bool quit, bool launch) {
  // One builder for three rows: quit passes (true, false), launch (false, true) and relaunch
  // (true, true).
  return operation(
      name, Caller::control, noArguments,
      [quit, launch](OperationContext& context, Nothing) -> OperationReply {
        // Quitting comes before launching, so that a relaunch ends with Finder running. The other
        // way round it would end with Finder stopped.
        if (quit) hooks(context).setFinderRunning(false);
        if (launch) hooks(context).setFinderRunning(true);
        const SimulatedFinder& finder = services(context).finder;
        // Read after the hooks ran, so the reply shows the outcome: the current pid, or null when
        // Finder is not running. Both branches are wrapped in json because the conditional needs
        // one common type.
        return success({{"pid", finder.running() ? json(finder.pid()) : json(nullptr)}});
      });
}

// An absent member means "leave this fault as it is", which differs from false or 0, which switch
// it off. {"hung": true} therefore leaves slow and pressFails untouched.
struct FaultChange {
  std::optional<bool> hung;
  std::optional<double> slow;
  std::optional<bool> pressFails;
};

std::optional<FaultChange> readFaults(RequestArguments& arguments) {
  FaultChange change;
  if (arguments.has("hung")) change.hung = arguments.flag("hung");
  if (arguments.has("slow")) change.slow = arguments.number("slow", 0, kMaxSlowSeconds);
  if (arguments.has("pressFails")) change.pressFails = arguments.flag("pressFails");
  // One wrong member refuses the whole request, so a good "hung" beside a bad "slow" is not
  // applied either.
  if (!arguments.ok()) return std::nullopt;
  return change;
}

// Each row pairs a reader with a handler. Where a reader uses all(), the handler's tuple must list
// the types in the same order, as its structured binding takes them by position.
std::vector<SessionOperation> controlOperations() {
  using Texts = std::vector<std::string>;
  return {
      operation("state", Caller::control, noArguments,
                [](OperationContext& context, Nothing) -> OperationReply {
                  return success({{"state", context.control.state()}});
                }),
      operation(
          "copy", Caller::control,
          [](RequestArguments& a) {
            return a.all(a.texts("sources", kMaxPathBytes), a.text("destination", kMaxPathBytes));
          },
          [](OperationContext& context,
             const std::tuple<Texts, std::string>& values) -> OperationReply {
            const auto& [sources, destination] = values;
            return outcome(services(context).finder.copy(sources, destination), "operation");
          }),
      operation(
          "duplicate", Caller::control,
          [](RequestArguments& a) { return a.texts("sources", kMaxPathBytes); },
          [](OperationContext& context, const Texts& sources) -> OperationReply {
            return outcome(services(context).finder.duplicate(sources), "operation");
          }),
      operation(
          "stop", Caller::control,
          [](RequestArguments& a) { return a.integer("operation", 0, kMaxOperationNumber); },
          [](OperationContext& context, std::int64_t number) -> OperationReply {
            // The cast cannot overflow, since the reader was given the largest int as its upper
            // bound.
            return services(context).finder.stop(static_cast<int>(number))
                       ? success()
                       : operationFailure("no such operation");
          }),
      operation(
          "progressWindow", Caller::control, [](RequestArguments& a) { return a.flag("show"); },
          [](OperationContext& context, bool show) -> OperationReply {
            services(context).finder.showProgressWindow(show);
            return success();
          }),
      operation(
          "dialog", Caller::control, [](RequestArguments& a) { return a.text("answer"); },
          [](OperationContext& context, const std::string& text) -> OperationReply {
            // The word is checked before Finder is asked, so a misspelt answer gets the list of
            // valid ones and leaves an open dialog waiting.
            auto answer = conflictAnswer(text);
            if (!answer) return operationFailure("answer is keepBoth, stop or replace");
            return services(context).finder.answerConflict(*answer)
                       ? success()
                       : operationFailure("no dialog is open");
          }),
      operation(
          "browser.open", Caller::control,
          [](RequestArguments& a) { return a.text("folder", kMaxPathBytes); },
          [](OperationContext& context, const std::string& folder) -> OperationReply {
            return outcome(services(context).finder.openBrowser(folder), "window");
          }),
      operation(
          "browser.close", Caller::control, [](RequestArguments& a) { return a.text("window"); },
          [](OperationContext& context, const std::string& window) -> OperationReply {
            return services(context).finder.closeBrowser(window)
                       ? success()
                       : operationFailure("no such window");
          }),
      operation(
          "window.move", Caller::control,
          [](RequestArguments& a) {
            return a.all(a.text("window"),
                         a.number("x", -kMaxWindowCoordinate, kMaxWindowCoordinate),
                         a.number("y", -kMaxWindowCoordinate, kMaxWindowCoordinate));
          },
          [](OperationContext& context,
             const std::tuple<std::string, double, double>& values) -> OperationReply {
            const auto& [window, x, y] = values;
            return services(context).finder.moveWindow(window, x, y)
                       ? success()
                       : operationFailure("no such window");
          }),
      // A click on one of Finder's windows: it comes to the front, and so
      // does Finder, with its menus.
      operation(
          "window.front", Caller::control, [](RequestArguments& a) { return a.text("window"); },
          [](OperationContext& context, const std::string& window) -> OperationReply {
            SimulatedFinder& finder = services(context).finder;
            // An unknown window returns here, before activate(), so a failed click does not change
            // which application is in front.
            if (!finder.bringWindowToFront(window)) return operationFailure("no such window");
            // The hook runs only if activate() reports success, but the request succeeds either
            // way, because the window itself did come forward.
            if (services(context).applications.activate(finder.pid()))
              hooks(context).applicationsChanged();
            return success();
          }),
      operation("fault", Caller::control, readFaults,
                [](OperationContext& context, const FaultChange& change) -> OperationReply {
                  // Only the members that were sent are applied. A request with none of them is
                  // accepted and still bumps the revision.
                  SessionAccessibility& ax = services(context).accessibility;
                  if (change.hung) ax.setHung(*change.hung);
                  if (change.slow) ax.setSlowSeconds(*change.slow);
                  if (change.pressFails) ax.setPressFails(*change.pressFails);
                  context.control.markChanged();
                  return success();
                }),
      finderRunning("finder.quit", true, false),
      finderRunning("finder.launch", false, true),
      finderRunning("finder.relaunch", true, true),
      operation(
          "trust", Caller::control,
          [](RequestArguments& a) { return a.all(a.text("bundleIdentifier"), a.flag("trusted")); },
          [](OperationContext& context,
             const std::tuple<std::string, bool>& values) -> OperationReply {
            const auto& [bundle, trusted] = values;
            TrustList& trust = services(context).trust;
            // Only granting trust needs room; withdrawing it is possible even when the list is
            // full. A bundle that is already trusted counts as known, so granting it again is not
            // refused.
            if (trusted && !roomFor(trust.count(), trust.trusted(bundle)))
              return kBundleEntriesFull;
            // The hook depends on what set() returns, while markChanged() below runs for each
            // accepted request.
            if (trust.set(bundle, trusted)) hooks(context).trustChanged(bundle);
            context.control.markChanged();
            return success();
          }),
      operation(
          "prompt.answer", Caller::control,
          [](RequestArguments& a) {
            return a.all(a.text("kind"), a.text("bundleIdentifier"), a.flag("grant"));
          },
          [](OperationContext& context,
             const std::tuple<std::string, std::string, bool>& values) -> OperationReply {
            const auto& [kind, bundle, grant] = values;
            // Stays false when no matching prompt was open. In that case the hook is not called
            // and the reply is an error.
            bool answered = false;
            if (kind == "accessibility") {
              answered = services(context).trust.answer(bundle, grant);
              if (answered) hooks(context).trustChanged(bundle);
            } else if (kind == "notifications") {
              answered = services(context).notifications.answerPrompt(bundle, grant);
              if (answered) hooks(context).authorizationChanged(bundle);
            } else {
              return operationFailure("kind is accessibility or notifications");
            }
            context.control.markChanged();
            return answered ? success() : operationFailure("no such prompt is open");
          }),
      operation(
          "notifications.set", Caller::control,
          [](RequestArguments& a) { return a.all(a.text("bundleIdentifier"), a.text("status")); },
          [](OperationContext& context,
             const std::tuple<std::string, std::string>& values) -> OperationReply {
            const auto& [bundle, text] = values;
            auto status = authorization(text);
            if (!status) return operationFailure("status is notDetermined, denied or authorized");
            NotificationCenter& centre = services(context).notifications;
            // Checked before setStatus(), so a refused request leaves the permissions as they
            // were.
            if (!roomFor(centre.statusCount(), centre.hasStatus(bundle))) return kBundleEntriesFull;
            centre.setStatus(bundle, *status);
            // Runs after setStatus(), so whoever the hook reaches can already read the new status.
            hooks(context).authorizationChanged(bundle);
            context.control.markChanged();
            return success();
          }),
      operation(
          "notification.respond", Caller::control,
          [](RequestArguments& a) { return a.all(a.text("id"), a.text("action")); },
          [](OperationContext& context,
             const std::tuple<std::string, std::string>& values) -> OperationReply {
            const auto& [id, action] = values;
            // Tested before respond() is called, so that a wrong action does not use up the
            // notification.
            if (action != "default" && action != "dismiss")
              return operationFailure("action is default or dismiss");
            auto answered = services(context).notifications.respond(id);
            if (!answered) return operationFailure("no such notification");
            // The process that posted it hears of it; gone, another instance
            // of the application does.
            const Applications& applications = services(context).applications;
            // A pid alone is not enough to find the poster: it may have ended and its pid may now
            // belong to another application. The bundle identifier must match too, otherwise the
            // bundle is looked up instead.
            const SessionApplication* poster = applications.find(answered->pid);
            if (!poster || poster->bundleIdentifier != answered->bundleIdentifier)
              poster = applications.findBundle(answered->bundleIdentifier);
            // If no real application of that bundle is running, the event is dropped and the
            // request still succeeds, because the notification itself was answered.
            if (poster && !poster->simulated) {
              hooks(context).sendToApplication(
                  poster->pid,
                  {{"event", "notification.response"}, {"id", id}, {"action", action}});
            }
            context.control.markChanged();
            return success();
          }),
      operation(
          "input", Caller::control,
          [](RequestArguments& a) { return a.all(readApplicationName(a), a.value("input")); },
          [](OperationContext& context,
             const std::tuple<ApplicationName, json>& values) -> OperationReply {
            const auto& [name, input] = values;
            const SessionApplication* app = findApplication(context, name);
            if (!app) return operationFailure("no such application");
            // Only the JSON type is checked here. A text other than the three named ones is passed
            // on, and it is for the application to accept or reject it.
            if (!input.is_object() && !input.is_string()) {
              return operationFailure(
                  "\"input\" is an object, or \"activate\", \"deactivate\", \"reopen\"");
            }
            hooks(context).sendToApplication(app->pid, {{"event", "input"}, {"input", input}});
            return success();
          }),
      operation(
          "statusItem.click", Caller::control,
          [](RequestArguments& a) {
            // A missing "index" means 0, so a click needs no index when the first item is meant.
            return a.all(readApplicationName(a), a.integerOr("index", 0, 0, kMaxStatusItemIndex));
          },
          [](OperationContext& context,
             const std::tuple<ApplicationName, std::int64_t>& values) -> OperationReply {
            const auto& [name, index] = values;
            const SessionApplication* app = findApplication(context, name);
            if (!app) return operationFailure("no such application");
            // Uses the same envelope as the "input" operation, so an application handles both in
            // one place. A click without an index arrives as {"event": "input", "input": {"click":
            // "statusItem", "index": 0}}.
            hooks(context).sendToApplication(
                app->pid,
                {{"event", "input"}, {"input", {{"click", "statusItem"}, {"index", index}}}});
            return success();
          }),
      operation(
          "loginItem.set", Caller::control,
          [](RequestArguments& a) { return a.all(a.text("file"), a.flag("enabled")); },
          [](OperationContext& context,
             const std::tuple<std::string, bool>& values) -> OperationReply {
            const auto& [file, enabled] = values;
            // Filled by setEnabled() when it refuses; its text goes to the client unchanged, and
            // the revision is not bumped.
            std::string error;
            if (!services(context).loginItems.setEnabled(file, enabled, error))
              return operationFailure(error);
            context.control.markChanged();
            return success();
          }),
      operation(
          "copyRate", Caller::control,
          [](RequestArguments& a) { return a.number("bytesPerSecond", 0, kMaxCopyRate); },
          [](OperationContext& context, double rate) -> OperationReply {
            // The reader's lower bound of 0 lets zero itself through, so it is turned away here; a
            // rate of zero would mean a copy that never ends.
            if (rate <= 0) return operationFailure("bytesPerSecond must be positive");
            services(context).copyRate.setBytesPerSecond(rate);
            context.control.markChanged();
            return success();
          }),
      operation(
          "language", Caller::control, [](RequestArguments& a) { return a.text("language"); },
          [](OperationContext& context, const std::string& code) -> OperationReply {
            const auto& resources = services(context).finderResources;
            // The check comes before load(), so with an unavailable language Finder keeps the
            // vocabulary it has and the client learns the reason.
            if (auto problem = FinderVocabulary::unavailable(resources, code))
              return operationFailure(*problem);
            services(context).finder.setVocabulary(FinderVocabulary::load(resources, code));
            context.control.markChanged();
            return success({{"language", code}});
          }),
      operation(
          "activate", Caller::control,
          [](RequestArguments& a) { return a.integer("pid", 0, kMaxPid); },
          [](OperationContext& context, std::int64_t pid) -> OperationReply {
            if (!services(context).applications.activate(static_cast<ProcessID>(pid)))
              return operationFailure("no such application");
            hooks(context).applicationsChanged();
            return success();
          }),
  };
}

// --- Application operations -----------------------------------------------

// System Settings comes to the front on the pane the application asked for.
void showSettings(OperationContext& context, const std::string& url) {
  context.control.settingsURL = url;
  Applications& applications = services(context).applications;
  const auto& list = applications.list();
  // Reuses a System Settings entry from an earlier call, so opening several panes does not add
  // several entries. Both the simulated flag and the bundle must match.
  auto settings = std::find_if(list.begin(), list.end(), [](const SessionApplication& each) {
    return each.simulated && each.bundleIdentifier == kSystemSettingsBundleIdentifier;
  });
  // The pid is copied out before add() changes the list; the iterator is not used once the entry
  // has been added.
  ProcessID pid = settings != list.end() ? settings->pid : applications.nextSimulatedPid();
  if (settings == list.end())
    applications.add({kSystemSettingsBundleIdentifier, "System Settings", pid, true});
  // Must follow add(), since a new entry has to be in the list before its pid can be activated.
  applications.activate(pid);
  hooks(context).applicationsChanged();
}

// A text's size as the state will carry it (escapes included).
std::size_t encodedSize(const std::string& text) { return encodeJSON(json(text)).size() - 2; }

std::vector<SessionOperation> applicationOperations() {
  using Texts = std::vector<std::string>;
  return {
      operation(
          "workspace.activate", Caller::application,
          [](RequestArguments& a) { return a.integer("pid", 0, kMaxPid); },
          [](OperationContext& context, std::int64_t pid) -> OperationReply {
            // Failing to activate is an answer here, not an error: the reply is ok with
            // "activated": false. The control operation "activate" reports the same case as a
            // failure.
            const bool activated =
                services(context).applications.activate(static_cast<ProcessID>(pid));
            if (activated) hooks(context).applicationsChanged();
            return success({{"activated", activated}});
          }),
      operation(
          "workspace.openURL", Caller::application,
          [](RequestArguments& a) { return a.text("url", kMaxURLBytes); },
          [](OperationContext& context, const std::string& url) -> OperationReply {
            if (url.empty()) return operationFailure("missing \"url\"");
            showSettings(context, url);
            return success();
          }),
      operation("accessibility.prompt", Caller::application, noArguments,
                [](OperationContext& context, Nothing) -> OperationReply {
                  const std::string& bundle = caller(context).bundleIdentifier;
                  // Does not wait for the user. The reply carries the trust as it stands now, and
                  // the decision comes later through "prompt.answer" with kind "accessibility".
                  services(context).trust.prompt(bundle);
                  context.control.markChanged();
                  return success({{"trusted", services(context).trust.trusted(bundle)}});
                }),
      operation("notifications.settings", Caller::application, noArguments,
                [](OperationContext& context, Nothing) -> OperationReply {
                  const auto status =
                      services(context).notifications.status(caller(context).bundleIdentifier);
                  return success({{"status", authorizationText(status)}});
                }),
      operation("notifications.requestAuthorization", Caller::application, noArguments,
                [](OperationContext& context, Nothing) -> OperationReply {
                  // The callback keeps its own copy of replyLater, because the user may answer
                  // long after this handler and its context are gone. The connection is passed
                  // along with the bundle, so the prompt is tied to the one that asked.
                  services(context).notifications.requestAuthorization(
                      caller(context).bundleIdentifier, caller(context).connection,
                      [reply = context.replyLater](bool granted) {
                        reply({{"ok", true}, {"granted", granted}});
                      });
                  // Bumps the revision so that observers learn of the request while it is still
                  // waiting for its answer.
                  context.control.markChanged();
                  return std::nullopt;  // answered when the user answers the prompt
                }),
      operation(
          "notifications.post", Caller::application,
          [](RequestArguments& a) {
            // Only "id" is required; a missing title or body becomes empty text. The limits here
            // apply to the text as received, and the handler measures it again as encoded.
            return a.all(a.text("id"), a.textOr("title", "", kMaxNotificationTitleBytes),
                         a.textOr("body", "", kMaxNotificationBodyBytes));
          },
          [](OperationContext& context,
             const std::tuple<std::string, std::string, std::string>& values) -> OperationReply {
            const auto& [id, title, body] = values;
            if (id.empty()) return operationFailure("missing \"id\"");
            // Escaped control characters must not take the state past its bound.
            if (encodedSize(title) > kMaxNotificationTitleBytes ||
                encodedSize(body) > kMaxNotificationBodyBytes) {
              return operationFailure("the notification is too long");
            }
            // Bundle and pid come from the connection's caller, not from the request, so an
            // application posts only under its own name. "notification.respond" later uses this
            // same pid to find the poster.
            const ApplicationCaller& sender = caller(context);
            if (!services(context).notifications.post(
                    {id, sender.bundleIdentifier, sender.pid, title, body, true})) {
              return operationFailure("not authorized");
            }
            context.control.markChanged();
            return success();
          }),
      operation(
          "notifications.remove", Caller::application,
          [](RequestArguments& a) {
            // A missing "ids" becomes an empty list and is valid, while an "ids" of the wrong form
            // is still an error.
            return a.has("ids") ? a.texts("ids") : std::optional<Texts>(Texts{});
          },
          [](OperationContext& context, const Texts& ids) -> OperationReply {
            // The caller's pid goes with the ids, so the request names whose notifications are
            // meant.
            services(context).notifications.remove(caller(context).pid, ids);
            context.control.markChanged();
            return success();
          }),
      operation(
          "screen.snapshot", Caller::application,
          [](RequestArguments& a) { return a.value("screen"); },
          [](OperationContext& context, const json& screen) -> OperationReply {
            std::string error;
            // The screen is filed under the caller's own pid. When it is refused, the error text
            // goes back and the revision stays as it was.
            if (!services(context).windows.setScreen(caller(context).pid, screen, error))
              return operationFailure(error);
            context.control.markChanged();
            return success();
          }),
      operation(
          "screen.changes", Caller::application,
          [](RequestArguments& a) { return a.value("changes"); },
          [](OperationContext& context, const json& changes) -> OperationReply {
            std::string error;
            // Like "screen.snapshot", but hands over changes to the screen kept for this pid
            // instead of a whole one.
            if (!services(context).windows.applyChanges(caller(context).pid, changes, error))
              return operationFailure(error);
            context.control.markChanged();
            return success();
          }),
      operation(
          "screen.inputFailed", Caller::application,
          [](RequestArguments& a) { return a.textOr("reason", "", kMaxPathBytes); },
          [](OperationContext& context, const std::string& reason) -> OperationReply {
            // The report goes to the log only; the revision is not bumped.
            services(context).log.write(LogLevel::defaultLevel,
                                        "input not delivered pid=%{public}ld reason=%{public}s",
                                        static_cast<long long>(caller(context).pid), reason);
            return success();
          }),
  };
}

}  // namespace

// The one place that shapes an error reply. The result is an ordinary object, so a caller may add
// members to it, as runOperation() does with "unknown".
json operationFailure(std::string message) {
  return {{"ok", false}, {"error", std::move(message)}};
}

const std::vector<SessionOperation>& sessionOperations() {
  // A function-local static is built on the first call, and the language guarantees that this
  // happens once. The table is const from then on, so pointers into it stay valid.
  static const std::vector<SessionOperation> table = [] {
    std::vector<SessionOperation> all = controlOperations();
    // The temporary vector lives until the loop ends, so its rows can be moved out instead of
    // copied.
    for (SessionOperation& each : applicationOperations()) all.push_back(std::move(each));
    return all;
  }();
  return table;
}

// Name and caller must both match. An application that sends "trust" finds nothing, because that
// row is for control only, and gets the same answer as for a name that does not exist. The
// returned pointer refers to the static table and need not be freed.
const SessionOperation* findOperation(std::string_view name, Caller caller) {
  const auto& table = sessionOperations();
  auto found = std::find_if(table.begin(), table.end(), [&](const SessionOperation& each) {
    return each.name == name && each.caller == caller;
  });
  return found == table.end() ? nullptr : &*found;
}

OperationReply runOperation(OperationContext& context, const json& request) {
  const json* op = nullptr;
  if (request.is_object()) {
    // Points into the request instead of copying the text, so `op` and `name` are good only while
    // the request lives.
    if (auto found = request.find("op"); found != request.end() && found->is_string()) op = &*found;
  }
  // Covers a request that is not an object, one without "op", and one whose "op" is not a text,
  // such as {"op": 5}.
  if (!op) return operationFailure("a request is an object with a text \"op\"");
  const std::string& name = op->get_ref<const std::string&>();
  // The kind of caller comes from the context alone, so nothing in the request can reach the other
  // kind's rows.
  const Caller caller = context.application ? Caller::application : Caller::control;
  const SessionOperation* operation = findOperation(name, caller);
  if (!operation) {
    // Echoes at most the first 256 bytes of the name, so a huge "op" does not come back as a huge
    // error.
    json unknown = operationFailure("unknown op: " + name.substr(0, kMaxNameBytes));
    // Set only here: a known operation with wrong arguments fails without this member, so clients
    // can tell the two cases apart.
    unknown["unknown"] = true;
    return unknown;
  }
  return operation->run(context, request);
}

}  // namespace drovane::desktop
