/*
 * Writes the screen as lines of JSON and feeds input lines to the toolkit. It registers itself as
 * a display for its whole lifetime, so screen changes produce snapshots unasked, while a handled
 * line gets a direct reply only for an error or a snapshot request.
 */
#include "platform/appkit/HeadlessConsole.h"

#include <nlohmann/json.hpp>

#include "platform/appkit/InputJSON.h"
#include "platform/appkit/ScreenSnapshot.h"

namespace drovane {

HeadlessConsole::HeadlessConsole(Toolkit& toolkit, InMemoryNotificationCenter& centre,
                                 std::FILE* output)
    : toolkit_(toolkit), centre_(centre), input_(toolkit), output_(output) {
  toolkit_.addDisplay(*this);
}

HeadlessConsole::~HeadlessConsole() { toolkit_.removeDisplay(*this); }

void HeadlessConsole::screenChanged() { writeSnapshot(false); }

void HeadlessConsole::writeSnapshot(bool evenIfUnchanged) {
  std::string line = nlohmann::json{{"screen", screenSnapshot(toolkit_)}}.dump();
  // Compares the serialised text, so a change that leaves the snapshot the same writes nothing.
  if (!evenIfUnchanged && line == lastSnapshot_) return;
  lastSnapshot_ = line;
  writeLine(line);
}

void HeadlessConsole::writeLine(const std::string& line) {
  std::fputs(line.c_str(), output_);
  std::fputc('\n', output_);
  // Flushed per line, so a reader on a pipe need not wait for a full buffer.
  std::fflush(output_);
}

void HeadlessConsole::handle(std::string_view line) {
  if (const auto error = dispatch(line)) writeLine(nlohmann::json{{"error", *error}}.dump());
}

std::optional<std::string> HeadlessConsole::dispatch(std::string_view line) {
  const auto json = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return "not JSON: " + std::string(line);
  // Matches the JSON string, quotes included; the bare word fails to parse above.
  if (json == "snapshot") {
    writeSnapshot(true);
    return std::nullopt;
  }
  if (auto failure = dispatchInputJSON(input_, json, &centre_)) return failure->message;
  return std::nullopt;
}

}  // namespace drovane
