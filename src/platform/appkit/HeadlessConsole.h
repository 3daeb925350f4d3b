#pragma once

#include <cstdio>
#include <functional>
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
// one JSON line each, in the form of the UI scenario's "ui" values:
//
//   {"click": "statusItem"}   {"tap": LABEL_OR_ID}   {"toggle": {LABEL: true}}
//   {"choose": {LABEL: VALUE}} {"close": WINDOW_TITLE} {"key": "return"}
//   {"notification": INDEX, "action": "default" | "dismiss"}
//   "reopen"  "activate"  "deactivate"  "snapshot" (write the screen now)
//
// A line that cannot be read, or an input that finds nothing to act on, is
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
