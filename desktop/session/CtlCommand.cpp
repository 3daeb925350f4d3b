/*
 * Turns the words of a ctl command line into one JSON request, without contacting the session.
 * ctlRequest finds the command's row in kCommands and hands the remaining words to its build
 * function, which returns a request or nothing. Small readers for switches, numbers and JSON
 * objects are shared by the rows. An absent result from them travels up as an absent request, and
 * ctlRequest turns that into the row's usage line.
 */
#include "desktop/session/CtlCommand.h"

#include <cerrno>
#include <cstdlib>

namespace drovane::desktop {
namespace {

using nlohmann::json;

// The words are shared by all commands that take a switch, so `progress on` means the same as
// `progress show`. Absent means neither, which callers must keep apart from false.
std::optional<bool> onOff(const std::string& text) {
  if (text == "on" || text == "true" || text == "grant" || text == "show") return true;
  if (text == "off" || text == "false" || text == "deny" || text == "close") return false;
  return std::nullopt;
}

// The whole text has to be a number: "5" and "1e3" pass, while "5s" fails because strtod stops
// before the end. errno is cleared first because strtod sets it on a range error but never resets
// it.
std::optional<double> number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

// Goes through number, so "2.0" is taken as 2, while "2.5" is cut to 2, no longer equals itself
// and is refused.
std::optional<int> integer(const std::string& text) {
  auto value = number(text);
  if (!value || *value != static_cast<int>(*value)) return std::nullopt;
  return static_cast<int>(*value);
}

using Words = std::vector<std::string>;
using Built = std::optional<json>;

// `a b --to c` gives the sources a and b and the destination c. Sources may also follow the
// folder, and of several --to pairs the last counts. A --to with nothing after it is not read as
// an option, so `a --to` has no destination and is refused.
Built copyRequest(const Words& rest) {
  json sources = json::array();
  std::optional<std::string> destination;
  for (std::size_t index = 0; index < rest.size(); ++index) {
    if (rest[index] == "--to" && index + 1 < rest.size()) {
      destination = rest[++index];
    } else {
      sources.push_back(rest[index]);
    }
  }
  if (sources.empty() || !destination) return std::nullopt;
  return json{{"op", "copy"}, {"sources", sources}, {"destination", *destination}};
}

// The second word is read according to the first: seconds for slow, a switch for the others.
// `press-fails on` becomes {"op": "fault", "pressFails": true}.
Built faultRequest(const Words& rest) {
  if (rest.size() != 2) return std::nullopt;
  if (rest[0] == "slow") {
    auto seconds = number(rest[1]);
    if (!seconds) return std::nullopt;
    return json{{"op", "fault"}, {"slow", *seconds}};
  }
  auto value = onOff(rest[1]);
  if (!value || (rest[0] != "hung" && rest[0] != "press-fails")) return std::nullopt;
  return json{{"op", "fault"}, {rest[0] == "hung" ? "hung" : "pressFails", *value}};
}

// Parses with exceptions turned off, so bad text comes back as a discarded value. Arrays and bare
// values are refused as well.
Built jsonObject(const std::string& text) {
  json value = json::parse(text, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}

// One ctl command: its words after the command name become one request of
// the session's operation table (SessionOperations.h), or absent when they
// do not fit `usage`.
struct CtlCommand {
  std::string_view name;
  std::string_view usage;
  // A plain function pointer, so the lambdas in the table cannot capture anything; the words are
  // all they get.
  Built (*build)(const Words& rest);
};

// Names are compared whole and no two are alike, so the order of the rows does not matter, even
// for `notification` and `notifications`.
const CtlCommand kCommands[] = {
    {"state", "state",
     [](const Words& rest) -> Built {
       if (!rest.empty()) return std::nullopt;
       return json{{"op", "state"}};
     }},
    {"watch", "watch",
     [](const Words& rest) -> Built {
       if (!rest.empty()) return std::nullopt;
       // The caller looks for this op to know that it should stay connected and print events.
       return json{{"op", "subscribe"}};
     }},
    {"raw", "raw '{\"op\": ...}' (a JSON object)",
     [](const Words& rest) -> Built {
       // The object goes on unchanged; its op is not checked here.
       return rest.size() == 1 ? jsonObject(rest[0]) : std::nullopt;
     }},
    {"copy", "copy SOURCE... --to FOLDER", copyRequest},
    {"duplicate", "duplicate SOURCE...",
     [](const Words& rest) -> Built {
       if (rest.empty()) return std::nullopt;
       // The words become a JSON array, so a single source is sent as a list too.
       return json{{"op", "duplicate"}, {"sources", rest}};
     }},
    {"stop", "stop OPERATION_NUMBER",
     [](const Words& rest) -> Built {
       auto operation = rest.size() == 1 ? integer(rest[0]) : std::nullopt;
       if (!operation) return std::nullopt;
       return json{{"op", "stop"}, {"operation", *operation}};
     }},
    {"progress", "progress show|close",
     [](const Words& rest) -> Built {
       auto show = rest.size() == 1 ? onOff(rest[0]) : std::nullopt;
       if (!show) return std::nullopt;
       return json{{"op", "progressWindow"}, {"show", *show}};
     }},
    {"dialog", "dialog keepBoth|stop|replace",
     [](const Words& rest) -> Built {
       if (rest.size() != 1) return std::nullopt;
       // The answer is passed on as typed; only the number of words is checked here.
       return json{{"op", "dialog"}, {"answer", rest[0]}};
     }},
    {"open", "open FOLDER",
     [](const Words& rest) -> Built {
       if (rest.size() != 1) return std::nullopt;
       return json{{"op", "browser.open"}, {"folder", rest[0]}};
     }},
    {"close", "close WINDOW_ID",
     [](const Words& rest) -> Built {
       if (rest.size() != 1) return std::nullopt;
       return json{{"op", "browser.close"}, {"window", rest[0]}};
     }},
    {"fault", "fault hung|press-fails on|off, or fault slow SECONDS", faultRequest},
    {"finder", "finder quit|launch|relaunch",
     [](const Words& rest) -> Built {
       // The word becomes part of the op below, so this test limits what can be sent to
       // finder.quit, finder.launch and finder.relaunch.
       if (rest.size() != 1 || (rest[0] != "quit" && rest[0] != "launch" && rest[0] != "relaunch"))
         return std::nullopt;
       return json{{"op", "finder." + rest[0]}};
     }},
    {"trust", "trust BUNDLE_ID on|off",
     [](const Words& rest) -> Built {
       auto trusted = rest.size() == 2 ? onOff(rest[1]) : std::nullopt;
       if (!trusted) return std::nullopt;
       return json{{"op", "trust"}, {"bundleIdentifier", rest[0]}, {"trusted", *trusted}};
     }},
    {"prompt", "prompt accessibility|notifications BUNDLE_ID grant|deny",
     [](const Words& rest) -> Built {
       auto grant = rest.size() == 3 ? onOff(rest[2]) : std::nullopt;
       if (!grant) return std::nullopt;
       // Only the last word is interpreted; the kind and the bundle identifier are sent as typed.
       return json{{"op", "prompt.answer"},
                   {"kind", rest[0]},
                   {"bundleIdentifier", rest[1]},
                   {"grant", *grant}};
     }},
    {"notifications", "notifications BUNDLE_ID authorized|denied|notDetermined",
     [](const Words& rest) -> Built {
       if (rest.size() != 2) return std::nullopt;
       return json{{"op", "notifications.set"}, {"bundleIdentifier", rest[0]}, {"status", rest[1]}};
     }},
    {"notification", "notification ID click|dismiss",
     [](const Words& rest) -> Built {
       if (rest.size() != 2 || (rest[1] != "click" && rest[1] != "dismiss")) return std::nullopt;
       return json{{"op", "notification.respond"},
                   {"id", rest[0]},
                   {"action", rest[1] == "click" ? "default" : "dismiss"}};
     }},
    {"click", "click [BUNDLE_ID]",
     [](const Words& rest) -> Built {
       if (rest.size() > 1) return std::nullopt;
       // The index is 0 in each click request. Without an argument the bundleIdentifier key is
       // left out altogether, not sent as null.
       json request = {{"op", "statusItem.click"}, {"index", 0}};
       if (!rest.empty()) request["bundleIdentifier"] = rest[0];
       return request;
     }},
    {"input", "input BUNDLE_ID '{...}' (a JSON object)",
     [](const Words& rest) -> Built {
       // The second word must be a JSON object, which is nested under "input", so its keys cannot
       // replace the op beside it.
       auto input = rest.size() == 2 ? jsonObject(rest[1]) : std::nullopt;
       if (!input) return std::nullopt;
       return json{{"op", "input"}, {"bundleIdentifier", rest[0]}, {"input", *input}};
     }},
    {"login-item", "login-item FILE on|off",
     [](const Words& rest) -> Built {
       auto enabled = rest.size() == 2 ? onOff(rest[1]) : std::nullopt;
       if (!enabled) return std::nullopt;
       return json{{"op", "loginItem.set"}, {"file", rest[0]}, {"enabled", *enabled}};
     }},
    {"rate", "rate BYTES_PER_SECOND",
     [](const Words& rest) -> Built {
       // Read as a number with fractions allowed; its sign is not checked here.
       auto rate = rest.size() == 1 ? number(rest[0]) : std::nullopt;
       if (!rate) return std::nullopt;
       return json{{"op", "copyRate"}, {"bytesPerSecond", *rate}};
     }},
    {"language", "language CODE",
     [](const Words& rest) -> Built {
       if (rest.size() != 1) return std::nullopt;
       return json{{"op", "language"}, {"language", rest[0]}};
     }},
    {"activate", "activate PID",
     [](const Words& rest) -> Built {
       auto pid = rest.size() == 1 ? integer(rest[0]) : std::nullopt;
       if (!pid) return std::nullopt;
       return json{{"op", "activate"}, {"pid", *pid}};
     }},
};

}  // namespace

std::optional<json> ctlRequest(const std::vector<std::string>& arguments, std::string& error) {
  if (arguments.empty()) {
    error = "missing command";
    return std::nullopt;
  }
  const std::string& command = arguments[0];
  const Words rest(arguments.begin() + 1, arguments.end());
  for (const CtlCommand& each : kCommands) {
    if (each.name != command) continue;
    // The first row with the name decides: if its words do not fit, the error shows that row's
    // usage and no other row is tried.
    if (auto request = each.build(rest)) return request;
    error = "usage: ctl " + std::string(each.usage);
    return std::nullopt;
  }
  error = "unknown command: " + command;
  return std::nullopt;
}

}  // namespace drovane::desktop
