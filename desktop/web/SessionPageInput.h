#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "desktop/web/InputSink.h"
#include "desktop/web/SessionPageState.h"

namespace drovane {

// What one input from the page becomes.
struct PageInput {
  // A request for the session's control surface, or none when the input
  // changed only `local` (or was refused).
  std::optional<nlohmann::json> request;
  bool localChanged = false;
  // For refusals: the outcome and why.
  std::optional<InputOutcome> refusal;
  std::string message;
};

// Translates one page input (docs/web.md, "Input") into a session request,
// checking every id it names against the session's current state: an
// unknown window, element, row, item or application is `unknownTarget`; a
// missing or mistyped field is `malformed`.
PageInput translatePageInput(const nlohmann::json& input, const nlohmann::json& session,
                             PageLocalState& local);

// The outcome of the session's reply to a translated request.
InputVerdict verdictOfReply(const nlohmann::json& reply);

}  // namespace drovane
