// drovane-diag: the core's diagnostics, one JSON answer per subcommand.
#include <string>
#include <string_view>
#include <utility>

#include "DiagCommand.h"

namespace {

// Picks a subcommand by the first argument and hands it the rest; its return value becomes the
// exit status. kSubcommands feeds both the lookup and the usage line, so a new subcommand needs
// just one more row there.
struct Subcommand {
  std::string_view name;
  drovane::diag::Command run;
};

constexpr Subcommand kSubcommands[] = {
    {"strings", drovane::diag::runStrings}, {"label", drovane::diag::runLabel},
    {"size", drovane::diag::runSize},       {"undo", drovane::diag::runUndo},
    {"scan", drovane::diag::runScan},       {"defaults", drovane::diag::runDefaults},
    {"check", drovane::diag::runCheck},     {"replay", drovane::diag::runReplay},
    {"ui", drovane::diag::runUi},
};

int printUsage() {
  std::string usage = "usage: drovane-diag <";
  // Empty before the first name and "|" from then on, which gives "<strings|label|size" and so on.
  std::string_view separator;
  for (const auto& subcommand : kSubcommands) {
    usage.append(separator).append(subcommand.name);
    separator = "|";
  }
  return drovane::diag::usageError(usage + "> [arguments] (see docs/diag.md)");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return printUsage();
  const std::string_view name = argv[1];
  for (const auto& subcommand : kSubcommands) {
    if (subcommand.name == name) {
      return subcommand.run(drovane::diag::Arguments(argv + 2, argv + argc));
    }
  }
  return printUsage();
}
