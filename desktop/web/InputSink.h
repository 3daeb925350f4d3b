#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace drovane {

// What became of one input the page sent.
enum class InputOutcome {
  accepted,       // done, or handed on; `reply` goes back to the page
  unknownTarget,  // names an element, window, row or item that does not exist
  malformed,      // not a request this session understands
  unavailable,    // the session cannot take input now (shutting down)
};

struct InputVerdict {
  InputOutcome outcome = InputOutcome::malformed;
  std::string message;  // for refusals: why, shown in the page's log
  nlohmann::json reply = nlohmann::json::object();
};

// Where the page's input goes: clicks, taps, toggles, choices, Finder
// actions, switches. The request is a JSON object already parsed and size
// checked; everything inside it is still outside input and must be validated.
// Called on a web worker thread, one request at a time per connection but
// several connections at once; it may block briefly (to hand the request to
// the session's main thread and wait for its answer) and must not call back
// into the web server.
using InputSink = std::function<InputVerdict(const nlohmann::json& request)>;

}  // namespace drovane
