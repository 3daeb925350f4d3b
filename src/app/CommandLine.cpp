/*
 * Reads the arguments in one pass from left to right and stops at the first one it cannot accept.
 * The rule that ties flags together is checked after the pass, so "--stdio --headless" works in
 * either order.
 */
#include "app/CommandLine.h"

#include <string_view>

namespace drovane {

std::variant<CommandLine, CommandLineError> parseCommandLine(
    const std::vector<std::string>& arguments) {
  constexpr std::string_view kLaunchedAs = "--launched-as=";
  CommandLine line;
  bool kindGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.starts_with(kLaunchedAs)) {
      const auto kind = launchKindNamed(std::string_view(argument).substr(kLaunchedAs.size()));
      if (!kind) return CommandLineError{"unknown launch kind in " + argument};
      // A repeat is refused even when both name the same kind, whereas a repeated --finder keeps
      // the last file.
      if (kindGiven) return CommandLineError{"--launched-as given twice"};
      line.launchKind = *kind;
      kindGiven = true;
    } else if (argument == "--headless") {
      line.headless = true;
    } else if (argument == "--stdio") {
      line.stdio = true;
    } else if (argument == "--finder") {
      if (i + 1 == arguments.size()) return CommandLineError{"--finder needs a file"};
      // The next argument is taken as it stands, so "--finder --headless" names a file and leaves
      // headless off.
      line.finderTree = arguments[++i];
    } else if (argument == "--help" || argument == "-h") {
      line.help = true;
    } else {
      return CommandLineError{"unknown argument " + argument};
    }
  }
  if ((line.stdio || line.finderTree) && !line.headless) {
    return CommandLineError{"--stdio and --finder need --headless"};
  }
  return line;
}

}  // namespace drovane
