/*
 * Passes requests from the control surface and from applications to the same runOperation, and
 * gathers the session's parts into one JSON state. Changes are announced in two steps: markChanged
 * raises the revision and calls a hook, and deliverChanges later tells the observers, so several
 * changes between deliveries cost one notification.
 */
#include "desktop/session/SessionControl.h"

namespace drovane::desktop {

using nlohmann::json;

SessionControl::SessionControl(Services services, Hooks hooks)
    : services_(services), hooks_(std::move(hooks)) {}

// The revision is raised before the hook runs, so a hook that reads the state already sees the new
// number.
void SessionControl::markChanged() {
  ++revision_;
  if (hooks_.changed) hooks_.changed();
}

void SessionControl::deliverChanges() {
  // With both counters at 3, three changes make the revision 6; the next delivery notifies once
  // with 6, and another straight after returns here.
  if (delivered_ == revision_) return;
  // Recorded before notifying, so a change an observer makes during the call leaves the counters
  // unequal and goes out with the next delivery. Recorded afterwards, it would be lost.
  delivered_ = revision_;
  observers_.notify(revision_);
}

SessionControl::ObserverToken SessionControl::observe(std::function<void(std::uint64_t)> observer) {
  return observers_.add(std::move(observer));
}

void SessionControl::removeObserver(ObserverToken token) { observers_.remove(token); }

json SessionControl::handle(const json& request) {
  // The null caller and empty callback mean there is no application behind the request and no way
  // to reply later, so an empty result becomes a failure.
  OperationContext context{*this, nullptr, {}};
  // Control operations all answer at once.
  return runOperation(context, request).value_or(operationFailure("no reply"));
}

std::optional<json> SessionControl::handleApplication(const ApplicationCaller& caller,
                                                      const json& request,
                                                      std::function<void(json)> replyLater) {
  OperationContext context{*this, &caller, std::move(replyLater)};
  return runOperation(context, request);
}

json SessionControl::finderState() const {
  json finder = services_.finder.stateJSON();
  // The faults are kept by the accessibility side, not by the Finder, so they are added to its
  // JSON here.
  finder["faults"] = {{"hung", services_.accessibility.hung()},
                      {"slow", services_.accessibility.slowSeconds()},
                      {"pressFails", services_.accessibility.pressFails()}};
  return finder;
}

json SessionControl::state() const {
  json applications = services_.applications.toJSON();
  json screens = json::array();
  for (const SessionApplication& each : services_.applications.list()) {
    // An application without a screen is skipped, so this list can be shorter than the
    // applications; match entries by pid, not by position.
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
