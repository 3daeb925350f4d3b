// drovane-diag: the core's diagnostics, one JSON answer per subcommand.
#include <iostream>
#include <string_view>
#include <utility>

#include "DiagCommand.h"

namespace {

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
  std::cerr << "drovane-diag: usage: drovane-diag <";
  std::string_view separator;
  for (const auto& subcommand : kSubcommands) {
    std::cerr << separator << subcommand.name;
    separator = "|";
  }
  std::cerr << "> [arguments] (see docs/diag.md)\n";
  return 2;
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
