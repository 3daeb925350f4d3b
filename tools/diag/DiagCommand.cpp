/*
 * Provides what the subcommands share: printing, taking options out of the arguments and reading
 * JSON input. The two `take` functions edit the argument list in place, so a command calls them
 * before it counts what is left. Results go to stdout and errors to stderr, which keeps the output
 * readable by another program.
 */
#include "DiagCommand.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "platform/text/OneLine.h"

namespace drovane::diag {

namespace {
constexpr std::string_view kFinderResources =
    "/System/Library/CoreServices/Finder.app/Contents/Resources";
}

void printError(std::string_view message) {
  std::cerr << "drovane-diag: " << oneLine(message) << '\n';
}

int usageError(std::string_view message) {
  printError(message);
  return 2;
}

void printJson(const nlohmann::json& value) {
  // Invalid UTF-8 in a string is replaced, where the library would by default throw.
  std::cout << value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

std::optional<std::filesystem::path> takeResourcesFolder(Arguments& arguments) {
  const auto flag = std::find(arguments.begin(), arguments.end(), "--resources");
  if (flag != arguments.end()) {
    if (std::next(flag) == arguments.end()) return std::nullopt;
    std::filesystem::path folder = *std::next(flag);
    // Erases the flag and its value together, after the value has been copied out.
    arguments.erase(flag, flag + 2);
    return folder;
  }
  // An empty variable counts as unset.
  if (const char* fromEnvironment = std::getenv("DROVANE_FINDER_RESOURCES");
      fromEnvironment != nullptr && *fromEnvironment != '\0') {
    return std::filesystem::path(fromEnvironment);
  }
  return std::filesystem::path(kFinderResources);
}

bool takeFlag(Arguments& arguments, std::string_view flag) {
  const auto found = std::find(arguments.begin(), arguments.end(), flag);
  if (found == arguments.end()) return false;
  // Removes the first occurrence only; a repeated flag stays among the arguments.
  arguments.erase(found);
  return true;
}

std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  auto parsed = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    error = file.string() + " is not valid JSON";
    return std::nullopt;
  }
  return parsed;
}

}  // namespace drovane::diag
