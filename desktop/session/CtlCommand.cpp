#include "desktop/session/CtlCommand.h"

#include <cerrno>
#include <cstdlib>

namespace drovane::desktop {
namespace {

using nlohmann::json;

std::optional<bool> onOff(const std::string& text) {
  if (text == "on" || text == "true" || text == "grant" || text == "show") return true;
  if (text == "off" || text == "false" || text == "deny" || text == "close") return false;
  return std::nullopt;
}

std::optional<double> number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

std::optional<int> integer(const std::string& text) {
  auto value = number(text);
  if (!value || *value != static_cast<int>(*value)) return std::nullopt;
  return static_cast<int>(*value);
}

}  // namespace

std::optional<json> ctlRequest(const std::vector<std::string>& arguments, std::string& error) {
  if (arguments.empty()) {
    error = "missing command";
    return std::nullopt;
  }
  const std::string& command = arguments[0];
  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  const auto usage = [&error](std::string text) -> std::optional<json> {
    error = "usage: ctl " + std::move(text);
    return std::nullopt;
  };

  if (command == "state" && rest.empty()) return json{{"op", "state"}};
  if (command == "watch" && rest.empty()) return json{{"op", "subscribe"}};
  if (command == "raw") {
    if (rest.size() != 1) return usage("raw '{\"op\": ...}'");
    json request = json::parse(rest[0], nullptr, false);
    if (request.is_discarded() || !request.is_object())
      return usage("raw '{\"op\": ...}' (a JSON object)");
    return request;
  }
  if (command == "copy") {
    json sources = json::array();
    std::optional<std::string> destination;
    for (std::size_t index = 0; index < rest.size(); ++index) {
      if (rest[index] == "--to" && index + 1 < rest.size()) {
        destination = rest[++index];
      } else {
        sources.push_back(rest[index]);
      }
    }
    if (sources.empty() || !destination) return usage("copy SOURCE... --to FOLDER");
    return json{{"op", "copy"}, {"sources", sources}, {"destination", *destination}};
  }
  if (command == "duplicate") {
    if (rest.empty()) return usage("duplicate SOURCE...");
    return json{{"op", "duplicate"}, {"sources", rest}};
  }
  if (command == "stop") {
    auto operation = rest.size() == 1 ? integer(rest[0]) : std::nullopt;
    if (!operation) return usage("stop OPERATION_NUMBER");
    return json{{"op", "stop"}, {"operation", *operation}};
  }
  if (command == "progress") {
    auto show = rest.size() == 1 ? onOff(rest[0]) : std::nullopt;
    if (!show) return usage("progress show|close");
    return json{{"op", "progressWindow"}, {"show", *show}};
  }
  if (command == "dialog") {
    if (rest.size() != 1) return usage("dialog keepBoth|stop|replace");
    return json{{"op", "dialog"}, {"answer", rest[0]}};
  }
  if (command == "open") {
    if (rest.size() != 1) return usage("open FOLDER");
    return json{{"op", "browser.open"}, {"folder", rest[0]}};
  }
  if (command == "close") {
    if (rest.size() != 1) return usage("close WINDOW_ID");
    return json{{"op", "browser.close"}, {"window", rest[0]}};
  }
  if (command == "fault") {
    if (rest.size() != 2) return usage("fault hung|press-fails on|off, or fault slow SECONDS");
    if (rest[0] == "slow") {
      auto seconds = number(rest[1]);
      if (!seconds) return usage("fault slow SECONDS");
      return json{{"op", "fault"}, {"slow", *seconds}};
    }
    auto value = onOff(rest[1]);
    if (!value || (rest[0] != "hung" && rest[0] != "press-fails"))
      return usage("fault hung|press-fails on|off");
    return json{{"op", "fault"}, {rest[0] == "hung" ? "hung" : "pressFails", *value}};
  }
  if (command == "finder") {
    if (rest.size() != 1 || (rest[0] != "quit" && rest[0] != "launch" && rest[0] != "relaunch")) {
      return usage("finder quit|launch|relaunch");
    }
    return json{{"op", "finder." + rest[0]}};
  }
  if (command == "trust") {
    auto trusted = rest.size() == 2 ? onOff(rest[1]) : std::nullopt;
    if (!trusted) return usage("trust BUNDLE_ID on|off");
    return json{{"op", "trust"}, {"bundleIdentifier", rest[0]}, {"trusted", *trusted}};
  }
  if (command == "prompt") {
    auto grant = rest.size() == 3 ? onOff(rest[2]) : std::nullopt;
    if (!grant) return usage("prompt accessibility|notifications BUNDLE_ID grant|deny");
    return json{{"op", "prompt.answer"},
                {"kind", rest[0]},
                {"bundleIdentifier", rest[1]},
                {"grant", *grant}};
  }
  if (command == "notifications") {
    if (rest.size() != 2) return usage("notifications BUNDLE_ID authorized|denied|notDetermined");
    return json{{"op", "notifications.set"}, {"bundleIdentifier", rest[0]}, {"status", rest[1]}};
  }
  if (command == "notification") {
    if (rest.size() != 2 || (rest[1] != "click" && rest[1] != "dismiss")) {
      return usage("notification ID click|dismiss");
    }
    return json{{"op", "notification.respond"},
                {"id", rest[0]},
                {"action", rest[1] == "click" ? "default" : "dismiss"}};
  }
  if (command == "click") {
    if (rest.size() > 1) return usage("click [BUNDLE_ID]");
    json request = {{"op", "statusItem.click"}, {"index", 0}};
    if (!rest.empty()) request["bundleIdentifier"] = rest[0];
    return request;
  }
  if (command == "input") {
    if (rest.size() != 2) return usage("input BUNDLE_ID '{...}'");
    json input = json::parse(rest[1], nullptr, false);
    if (input.is_discarded() || !input.is_object())
      return usage("input BUNDLE_ID '{...}' (a JSON object)");
    return json{{"op", "input"}, {"bundleIdentifier", rest[0]}, {"input", input}};
  }
  if (command == "login-item") {
    auto enabled = rest.size() == 2 ? onOff(rest[1]) : std::nullopt;
    if (!enabled) return usage("login-item FILE on|off");
    return json{{"op", "loginItem.set"}, {"file", rest[0]}, {"enabled", *enabled}};
  }
  if (command == "rate") {
    auto rate = rest.size() == 1 ? number(rest[0]) : std::nullopt;
    if (!rate) return usage("rate BYTES_PER_SECOND");
    return json{{"op", "copyRate"}, {"bytesPerSecond", *rate}};
  }
  if (command == "language") {
    if (rest.size() != 1) return usage("language CODE");
    return json{{"op", "language"}, {"language", rest[0]}};
  }
  if (command == "activate") {
    auto pid = rest.size() == 1 ? integer(rest[0]) : std::nullopt;
    if (!pid) return usage("activate PID");
    return json{{"op", "activate"}, {"pid", *pid}};
  }
  error = "unknown command: " + command;
  return std::nullopt;
}

}  // namespace drovane::desktop
