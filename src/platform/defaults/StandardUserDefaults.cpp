/*
 * Works out where the application's preferences live and builds the matching store. The folder
 * comes from XDG_CONFIG_HOME, else HOME, else the user database; the file path is built on it, and
 * without a folder an in-memory store takes over.
 */
#include "platform/defaults/StandardUserDefaults.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/defaults/FileUserDefaults.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/foundation/BundleIdentifier.h"

namespace drovane {

namespace {

std::optional<std::filesystem::path> absoluteEnvironmentPath(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset.
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path path(value);
  // Relative values are invalid by the base-directory convention and ignored.
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

std::optional<std::filesystem::path> homeFromUserDatabase() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it has no fixed limit, hence the fallback size.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 even when the user has no entry, so found must be tested too.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr || *found->pw_dir != '/') {
    return std::nullopt;
  }
  // pw_dir points into buffer, so the path copies it before the buffer goes away.
  return std::filesystem::path(found->pw_dir);
}

}  // namespace

std::optional<std::filesystem::path> userConfigurationFolder() {
  if (auto configuration = absoluteEnvironmentPath("XDG_CONFIG_HOME")) return configuration;
  auto home = absoluteEnvironmentPath("HOME");
  // A relative HOME also ends up here, since it was read as absent.
  if (!home) home = homeFromUserDatabase();
  if (!home) return std::nullopt;
  return *home / ".config";
}

std::optional<std::filesystem::path> standardDefaultsFile() {
  const auto folder = userConfigurationFolder();
  if (!folder) return std::nullopt;
  return *folder / "drovane" / (std::string(kBundleIdentifier) + ".plist");
}

std::unique_ptr<UserDefaults> makeStandardUserDefaults() {
  if (auto file = standardDefaultsFile())
    return std::make_unique<FileUserDefaults>(std::move(*file));
  FileUserDefaults::reportOnStandardError(
      "no home folder for the preferences; settings last only until quit");
  return std::make_unique<InMemoryUserDefaults>();
}

}  // namespace drovane
