#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/session/RequestArguments.h"
#include "platform/foundation/ProcessID.h"

namespace drovane::desktop {

class SessionControl;

// Who may send an operation: control connections (scripts, the browser front
// end) or applications.
enum class Caller { control, application };

// The application connection a request came on.
struct ApplicationCaller {
  std::uint64_t connection = 0;
  ProcessID pid = 0;
  std::string bundleIdentifier;
};

// What an operation works with.
struct OperationContext {
  SessionControl& control;
  const ApplicationCaller* application = nullptr;  // set for Caller::application
  // For a reply that waits (for the user's answer to a prompt).
  std::function<void(nlohmann::json reply)> replyLater;
};

// The reply, or absent when `replyLater` will answer.
using OperationReply = std::optional<nlohmann::json>;

// One operation of the session: its name (a request's "op"), who may send it,
// and how it runs: its argument reader turns the request into typed values
// (through RequestArguments, so a wrong member answers an error and never
// reaches the handler) and its handler acts on them.
struct SessionOperation {
  std::string_view name;
  Caller caller;
  std::function<OperationReply(OperationContext&, const nlohmann::json& request)> run;
};

// The table: every operation of docs/desktop.md (control) and of
// docs/desktop-protocol.md (applications).
const std::vector<SessionOperation>& sessionOperations();

// The operation of that name for that caller; null when there is none.
const SessionOperation* findOperation(std::string_view name, Caller caller);

// Runs one request: the operation's reply, or {"ok": false, "error":
// "unknown op: …", "unknown": true} when the caller has no such operation.
OperationReply runOperation(OperationContext& context, const nlohmann::json& request);

// {"ok": false, "error": message}
nlohmann::json operationFailure(std::string message);

}  // namespace drovane::desktop
