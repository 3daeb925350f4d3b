#include "app/HeadlessConsole.h"

#include <nlohmann/json.hpp>

#include "platform/appkit/ScreenSnapshot.h"

namespace drovane {

namespace {

std::optional<std::string> failure(std::optional<InputError> error) {
  if (!error) return std::nullopt;
  return std::string(inputErrorName(*error));
}

// The one member of an object such as {"toggle": {"Label": true}}.
const nlohmann::json* onlyMember(const nlohmann::json& value) {
  if (!value.is_object() || value.size() != 1) return nullptr;
  return &value.begin().value();
}

}  // namespace

HeadlessConsole::HeadlessConsole(Toolkit& toolkit, InMemoryNotificationCenter& centre,
                                 std::FILE* output)
    : toolkit_(toolkit), centre_(centre), input_(toolkit), output_(output) {
  toolkit_.addDisplay(*this);
}

HeadlessConsole::~HeadlessConsole() { toolkit_.removeDisplay(*this); }

void HeadlessConsole::screenChanged() { writeSnapshot(false); }

void HeadlessConsole::writeSnapshot(bool evenIfUnchanged) {
  std::string line = nlohmann::json{{"screen", screenSnapshot(toolkit_)}}.dump();
  if (!evenIfUnchanged && line == lastSnapshot_) return;
  lastSnapshot_ = line;
  writeLine(line);
}

void HeadlessConsole::writeLine(const std::string& line) {
  std::fputs(line.c_str(), output_);
  std::fputc('\n', output_);
  std::fflush(output_);
}

void HeadlessConsole::handle(std::string_view line) {
  if (const auto error = dispatch(line)) writeLine(nlohmann::json{{"error", *error}}.dump());
}

std::optional<std::string> HeadlessConsole::dispatch(std::string_view line) {
  const auto json = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return "not JSON: " + std::string(line);
  if (json.is_string()) {
    const std::string word = json.get<std::string>();
    if (word == "reopen") {
      input_.reopen();
    } else if (word == "activate") {
      input_.activate();
    } else if (word == "deactivate") {
      input_.deactivate();
    } else if (word == "snapshot") {
      writeSnapshot(true);
    } else {
      return "unknown input " + word;
    }
    return std::nullopt;
  }
  if (!json.is_object()) return "an input is a text or an object";
  if (json.contains("notification")) {
    const auto& index = json["notification"];
    const std::string action = json.value("action", "default");
    if (!index.is_number_unsigned() || (action != "default" && action != "dismiss")) {
      return "notification needs an index and the action default or dismiss";
    }
    const bool delivered =
        centre_.respond(index.get<std::size_t>(),
                        action == "default" ? kDefaultActionIdentifier : kDismissActionIdentifier);
    if (!delivered) return "no delivered notification at that index";
    return std::nullopt;
  }
  if (json.size() != 1) return "one input per line";
  const std::string kind = json.begin().key();
  const nlohmann::json& value = json.begin().value();
  if (kind == "click" && value == "statusItem") return failure(input_.clickStatusItem());
  if (kind == "tap" && value.is_string()) return failure(input_.tap(value.get<std::string>()));
  if (kind == "close" && value.is_string()) {
    return failure(input_.closeWindow(value.get<std::string>()));
  }
  if (kind == "key" && value == "return") return failure(input_.key(Key::returnKey));
  if (const nlohmann::json* member = onlyMember(value)) {
    const std::string label = value.begin().key();
    if (kind == "toggle" && member->is_boolean()) {
      return failure(input_.toggle(label, member->get<bool>()));
    }
    if (kind == "choose" && member->is_string()) {
      return failure(input_.choose(label, member->get<std::string>()));
    }
  }
  return "unknown input " + std::string(line);
}

}  // namespace drovane
