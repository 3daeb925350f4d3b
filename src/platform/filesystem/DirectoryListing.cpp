#include "platform/filesystem/DirectoryListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace drovane {
namespace {

bool isDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Closes the directory stream (and with it its descriptor) on every path out.
struct DirectoryStream {
  DIR* dir = nullptr;
  ~DirectoryStream() {
    if (dir) ::closedir(dir);
  }
};

}  // namespace

std::optional<std::vector<std::string>> listDirectory(const std::string& path, HiddenEntries hidden,
                                                      std::size_t limit, const Clock& clock,
                                                      double deadline) {
  // O_NOFOLLOW: the item may have been swapped for a link since it was
  // examined; a link is never entered.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  DirectoryStream stream{::fdopendir(descriptor)};
  if (!stream.dir) {
    ::close(descriptor);
    return std::nullopt;
  }

  std::vector<std::string> names;
  for (;;) {
    if (clock.uptime() >= deadline) return std::nullopt;
    errno = 0;
    const dirent* entry = ::readdir(stream.dir);
    if (!entry) {
      if (errno != 0) return std::nullopt;
      break;
    }
    const char* name = entry->d_name;
    if (isDotOrDotDot(name)) continue;
    if (hidden == HiddenEntries::skip && name[0] == '.') continue;
    if (names.size() == limit) return std::nullopt;
    names.emplace_back(name, std::strlen(name));
  }
  return names;
}

}  // namespace drovane
