#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drovane::diag {

using Arguments = std::vector<std::string>;

// Every subcommand takes its arguments (without the subcommand's name) and
// returns the process's exit code: 0 on success, 2 on bad usage or input.
using Command = int (*)(Arguments arguments);

// Prints "drovane-diag: <message>" as one line on stderr: control
// characters in the message (from a key, a path, a title) are written as
// escapes (see `oneLine`). Every message of the tool goes through here.
void printError(std::string_view message);

// Prints the message as `printError` does and returns 2.
int usageError(std::string_view message);

// Prints one JSON object (or value) as one line on stdout.
void printJson(const nlohmann::json& value);

// Removes "--resources DIR" from the arguments and returns the Finder
// resources folder to use: that DIR, else $DROVANE_FINDER_RESOURCES, else
// Finder's own folder. Absent when --resources lacks its value.
std::optional<std::filesystem::path> takeResourcesFolder(Arguments& arguments);

// Removes a flag such as "--json" and tells whether it was there.
bool takeFlag(Arguments& arguments, std::string_view flag);

// Reads a whole file as JSON; absent (with the reason in `error`) when it
// cannot be read or parsed.
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, std::string& error);

// The subcommands, one file each.
int runStrings(Arguments arguments);
int runLabel(Arguments arguments);
int runSize(Arguments arguments);
int runUndo(Arguments arguments);
int runScan(Arguments arguments);
int runDefaults(Arguments arguments);
int runCheck(Arguments arguments);
int runReplay(Arguments arguments);
int runUi(Arguments arguments);

}  // namespace drovane::diag
