#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/appkit/InputDispatch.h"
#include "platform/notifications/InMemoryNotificationCenter.h"

namespace drovane {

// Why an input given as JSON did nothing: `malformed` for JSON that is not
// one of the inputs below (a wrong type, an unknown key); `notDelivered` for
// a well-formed input that found nothing to act on (the InputError's name
// and what was asked, e.g. `noSuchElement: tap "Quit"`).
struct InputJSONFailure {
  enum class Kind { malformed, notDelivered };
  Kind kind = Kind::malformed;
  std::string message;
};

// Dispatches one input written as the "ui" value of a UI scenario step (the
// architecture document's UI scenario format); the desktop session's
// display sends the same JSON:
//
//   {"click": "statusItem"}                 the first status item's button
//   {"tap": LABEL_OR_ID}
//   {"toggle": {LABEL_OR_ID: true, ...}}    each entry in order
//   {"choose": {LABEL_OR_ID: VALUE, ...}}   VALUE a string or a number (as
//                                           its shortest decimal text)
//   {"close": WINDOW_TITLE}
//   {"key": "return" | "escape"}
//   "activate" | "deactivate" | "reopen"
//   {"statusItemButton": {"window": bool, "emptyBounds": bool,
//                         "button": bool}}  what the status bar gives buttons
//   {"notification": INDEX, "action": "default" | "dismiss"}
//                                           needs `center`; the user acts
//                                           on a delivered notification
//
// Several entries in one object fail as malformed, except the ones that
// belong together ("notification" with "action"). An input that names
// several controls stops at the first that is not delivered. Never throws,
// whatever the JSON. Main thread only.
std::optional<InputJSONFailure> dispatchInputJSON(InputDispatch& input, const nlohmann::json& step,
                                                  InMemoryNotificationCenter* center = nullptr);

}  // namespace drovane
