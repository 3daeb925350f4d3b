#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/LaunchKind.h"

namespace drovane {

// What `drovane` was asked to do:
//
//   drovane [--launched-as=login-item|service] [--headless [--stdio] [--finder TREE.json]]
//
// --launched-as   how the launch came about (the login item's entry passes
//                 login-item); without it the user launched the application.
// --headless      run over the in-process stand-ins: the toolkit with no
//                 screen, an in-memory notification centre and Finder (the
//                 tree file's state, else a running Finder with no windows).
//                 Also the mode when no desktop session is reachable.
// --stdio         with --headless: print the screen as one JSON line on
//                 each change, and read the user's input as one JSON line
//                 each (docs/app.md); the end of the input quits.
struct CommandLine {
  LaunchKind launchKind = LaunchKind::manual;
  bool headless = false;
  bool stdio = false;
  std::optional<std::string> finderTree;
  bool help = false;
};

struct CommandLineError {
  std::string message;
};

std::variant<CommandLine, CommandLineError> parseCommandLine(
    const std::vector<std::string>& arguments);

inline constexpr const char* kUsage =
    "usage: drovane [--launched-as=login-item|service] [--headless [--stdio] [--finder TREE.json]]";

}  // namespace drovane
