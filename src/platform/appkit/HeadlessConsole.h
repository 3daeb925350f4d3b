#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/appkit/DisplayBackEnd.h"
#include "platform/appkit/InputDispatch.h"
#include "platform/appkit/Toolkit.h"
#include "platform/notifications/InMemoryNotificationCenter.h"

namespace drovane {

// The headless application's screen and keyboard on standard I/O: it
// writes the screen snapshot as one JSON line whenever the screen changed
// (and differs from the last line written), and takes the user's input as
// one JSON line each: an input as UiInput.h reads it ({"tap": "Quit"},
// {"toggle": {"Auto-dismiss": false}}, "reopen", ...), or "snapshot" to
// write the screen now.
//
// A line that is not JSON, is not an input, or finds nothing to act on is
// answered with {"error": "..."} on the same output.
//
// Main thread only.
class HeadlessConsole final : public DisplayBackEnd {
 public:
  HeadlessConsole(Toolkit& toolkit, InMemoryNotificationCenter& centre, std::FILE* output);
  ~HeadlessConsole() override;
  HeadlessConsole(const HeadlessConsole&) = delete;
  HeadlessConsole& operator=(const HeadlessConsole&) = delete;

  void screenChanged() override;

  // One line of input.
  void handle(std::string_view line);

 private:
  void writeSnapshot(bool evenIfUnchanged);
  void writeLine(const std::string& line);
  std::optional<std::string> dispatch(std::string_view line);

  Toolkit& toolkit_;
  InMemoryNotificationCenter& centre_;
  InputDispatch input_;
  std::FILE* output_;
  std::string lastSnapshot_;
};

}  // namespace drovane
