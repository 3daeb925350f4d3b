// One table of inputs through the three places that read them: a UI
// scenario (drovane-diag ui), the headless console (drovane --headless
// --stdio) and the desktop session's display. Each must take the same
// inputs, refuse the same ones with the same reason, and leave the same
// screen behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/appkit/HeadlessConsole.h"
#include "platform/appkit/InputJSON.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/runtime/VirtualRuntime.h"
#include "platform/session/SessionDisplay.h"
#include "platform/views/Stored.h"
#include "replay/ui/UiScenario.h"

namespace drovane {
namespace {

using nlohmann::json;

// A status item and a settings window with two toggles, a picker and a
// Return-key button; `state()` reads back everything an input can change.
struct Screen {
  Screen() {
    item->button()->setAction([this] { ++clicks; });
    window->setTitle("Settings");
    window->setContent(
        ViewHost::create(
            runtime,
            [this] {
              return form(
                  {section("General", {toggle("A", a.binding()), toggle("B", b.binding()),
                                       picker("X", {{"one", "1"}, {"two", "2"}}, x.binding()),
                                       button("Done", [this] { ++done; }).defaultAction(true)})});
            }),
        ContentSizing::fixed);
    window->makeKeyAndOrderFront();
    runtime.runUntilIdle();
  }

  std::string state() {
    runtime.runUntilIdle();
    return std::string("A:") + (a.get() ? "on" : "off") + " B:" + (b.get() ? "on" : "off") +
           " X:" + x.get() + " clicks:" + std::to_string(clicks) + " done:" + std::to_string(done) +
           " window:" + (window->isVisible() ? "shown" : "closed") +
           " active:" + (toolkit.application().isActive() ? "yes" : "no") +
           " button:" + std::to_string(static_cast<int>(toolkit.statusBar().buttonWindow()));
  }

  VirtualRuntime runtime;
  InMemoryUserDefaults defaults;
  InMemoryNotificationCenter center{runtime, AuthorizationStatus::authorized};
  Toolkit toolkit{runtime};
  Stored<bool> a{defaults, "a", false};
  Stored<bool> b{defaults, "b", true};
  Stored<std::string> x{defaults, "x", "1"};
  int clicks = 0;
  int done = 0;
  std::shared_ptr<StatusItem> item = toolkit.statusBar().statusItem(kVariableStatusItemLength);
  std::shared_ptr<Window> window = toolkit.makeWindow(WindowKind::window, Rect(0, 0, 400, 300),
                                                      kWindowStyleTitled | kWindowStyleClosable);
};

struct Outcome {
  std::optional<std::string> refusal;  // absent: taken and delivered
  std::string state;
};

// drovane-diag ui: the scenario reader, then what its replay does with
// each step's input.
Outcome throughScenario(const json& input) {
  Screen screen;
  auto loaded = uiScenarioFromJSON(json{{"steps", {{{"at", 1}, {"ui", input}}}}}, "/tmp");
  if (auto* error = std::get_if<ScenarioError>(&loaded)) {
    // Paths in a scenario start at the step: "steps[0].ui.toggle: ...".
    std::string message = error->message;
    for (const std::string prefix : {"steps[0].ui.", "steps[0].ui: "}) {
      if (message.starts_with(prefix)) message.erase(0, prefix.size());
    }
    return {message, screen.state()};
  }
  InputDispatch dispatch(screen.toolkit);
  const auto& step = std::get<UiScenario>(loaded).steps.at(0);
  auto failure = deliverUiInput(dispatch, *step.ui, &screen.center);
  return {failure ? std::optional(failure->message) : std::nullopt, screen.state()};
}

// drovane --headless --stdio: one line in, an {"error"} line out or none.
Outcome throughConsole(const json& input) {
  Screen screen;
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* output = open_memstream(&buffer, &size);
  std::optional<std::string> refusal;
  {
    HeadlessConsole console(screen.toolkit, screen.center, output);
    screen.runtime.runUntilIdle();
    std::fflush(output);
    const std::size_t before = size;
    console.handle(input.dump());
    std::fflush(output);
    std::istringstream writtenLines(std::string(buffer + before, size - before));
    for (std::string line; std::getline(writtenLines, line);) {
      const json written = json::parse(line);
      if (written.contains("error")) refusal = written["error"].get<std::string>();
    }
  }
  std::fclose(output);
  std::free(buffer);
  return {refusal, screen.state()};
}

// The desktop session's display, given the session's input event.
Outcome throughSession(const json& input) {
  Screen screen;
  // Never started: the display reads input whether or not it is connected.
  SessionConnection::Options options;
  options.socketPath = "/nonexistent/session.sock";
  options.bundleIdentifier = "com.example.drovane";
  auto connection = SessionConnection::create(screen.runtime, std::move(options));
  SessionDisplay display(screen.toolkit, *connection);
  std::optional<std::string> refusal = display.dispatch(input);
  return {refusal, screen.state()};
}

TEST(UiInputEntryPoints, TakeAndRefuseTheSameInputsAlike) {
  const std::string initial = Screen().state();
  struct Case {
    const char* input;
    // Taken: what the state reads after it; refused: the reason.
    std::optional<std::string> changed;
    std::optional<std::string> refusal;
  };
  const Case cases[] = {
      {R"({"toggle": {"A": true}})", "A:on", {}},
      {R"({"choose": {"X": "2"}})", "X:2", {}},
      {R"({"choose": {"X": 2}})", "X:2", {}},
      {R"({"choose": {"X": 2.0}})", "X:2", {}},
      {R"({"choose": {"X": "two"}})", "X:2", {}},
      {R"({"tap": "Done"})", "done:1", {}},
      {R"({"key": "return"})", "done:1", {}},
      {R"({"click": "statusItem"})", "clicks:1", {}},
      {R"({"click": "statusItem", "index": 0})", "clicks:1", {}},
      {R"({"close": "Settings"})", "window:closed", {}},
      {R"("activate")", "active:yes", {}},
      {R"({"statusItemButton": {"window": false}})", "button:2", {}},
      {R"({"tap": "Nothing here"})", {}, R"(noSuchElement: tap "Nothing here")"},
      {R"({"choose": {"X": 7}})", {}, R"(noSuchOption: choose "X" "7")"},
      {R"({"click": "statusItem", "index": 4})", {}, "noStatusItem: click statusItem 4"},
      {R"({"toggle": {"A": true, "B": false}})", {}, "toggle: must be an object with one label"},
      {R"({"choose": {"X": "1", "Y": "2"}})", {}, "choose: must be an object with one label"},
      {R"({"toggle": {}})", {}, "toggle: must be an object with one label"},
      {R"({"choose": {"X": 1.5}})", {}, "choose.X: must be a string or a whole number"},
      {R"({"choose": {"X": true}})", {}, "choose.X: must be a string or a whole number"},
      {R"({"toggle": {"A": "yes"}})", {}, "toggle.A: must be true or false"},
      {R"({"tap": 3})", {}, "tap: must be a string"},
      {R"({"tap": "Done", "close": "Settings"})", {}, "must hold one input"},
      {R"({"click": "statusItem", "index": -1})", {}, "index: must be a whole number, at least 0"},
      {R"({"click": "statusItem", "twice": true})", {}, "twice: unknown key"},
      {R"({"key": "space"})", {}, "key: must be return or escape"},
      {R"({"swipe": "left"})", {}, "swipe: unknown input"},
      {R"("jump")", {}, "must be reopen, activate, deactivate or an object"},
      {R"(42)", {}, "must be a string or an object"},
  };
  for (const Case& entry : cases) {
    const json input = json::parse(entry.input);
    const Outcome outcomes[] = {throughScenario(input), throughConsole(input),
                                throughSession(input)};
    const char* names[] = {"scenario", "console", "session"};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(std::string(names[i]) + " " + entry.input);
      EXPECT_EQ(outcomes[i].refusal, entry.refusal);
      if (entry.changed) {
        EXPECT_NE(outcomes[i].state.find(*entry.changed), std::string::npos) << outcomes[i].state;
      } else {
        EXPECT_EQ(outcomes[i].state, initial);
      }
    }
  }
}

}  // namespace
}  // namespace drovane
