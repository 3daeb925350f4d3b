#include "desktop/finder/SessionHome.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

namespace drovane::desktop {
namespace fs = std::filesystem;

SessionHome::SessionHome(const fs::path& root) : root_(fs::weakly_canonical(root)) {}

bool SessionHome::inside(const fs::path& resolved) const {
  auto relative = resolved.lexically_relative(root_);
  return !relative.empty() && *relative.begin() != "..";
}

std::optional<fs::path> SessionHome::resolve(std::string_view text, std::string& error) const {
  fs::path given(text);
  if (text.empty()) {
    error = "empty path";
    return std::nullopt;
  }
  if (text.find('\0') != std::string_view::npos) {
    error = "path holds a NUL";
    return std::nullopt;
  }
  for (const auto& part : given) {
    if (part == "..") {
      error = "path leaves the home: " + std::string(text);
      return std::nullopt;
    }
  }
  fs::path absolute =
      given.is_absolute() ? given.lexically_normal() : (root_ / given).lexically_normal();
  if (!absolute.has_filename()) absolute = absolute.parent_path();
  if (absolute == root_) return absolute;
  std::error_code code;
  const fs::path parent = fs::canonical(absolute.parent_path(), code);
  if (code || (!inside(parent) && parent != root_)) {
    error = "path leaves the home: " + std::string(text);
    return std::nullopt;
  }
  return parent / absolute.filename();
}

std::optional<fs::path> SessionHome::resolveFolder(std::string_view text,
                                                   std::string& error) const {
  auto path = resolve(text, error);
  if (!path) return std::nullopt;
  std::error_code code;
  const fs::path resolved = fs::canonical(*path, code);
  if (code || !fs::is_directory(resolved)) {
    error = "no such folder: " + std::string(text);
    return std::nullopt;
  }
  if (resolved != root_ && !inside(resolved)) {
    error = "path leaves the home: " + std::string(text);
    return std::nullopt;
  }
  return resolved;
}

std::string SessionHome::relative(const fs::path& path) const {
  if (path == root_) return ".";
  return path.lexically_relative(root_).string();
}

void SessionHome::addSamples() const {
  struct Sample {
    const char* path;
    std::uintmax_t size;
  };
  static constexpr Sample samples[] = {
      {"Documents/Report.pdf", 2'400'000},         {"Documents/Notes.txt", 4'200},
      {"Documents/Budget.numbers", 830'000},       {"Pictures/Holiday/Beach.jpg", 5'600'000},
      {"Pictures/Holiday/Harbour.jpg", 4'900'000}, {"Pictures/Holiday/Sunset.jpg", 6'100'000},
      {"Movies/Holiday.mov", 320'000'000},         {"Movies/Interview.mp4", 180'000'000},
      {"Downloads/Installer.dmg", 120'000'000},
  };
  std::error_code code;
  fs::create_directories(root_ / "Backups", code);
  fs::create_directories(root_ / "Desktop", code);
  for (const Sample& sample : samples) {
    const fs::path path = root_ / sample.path;
    fs::create_directories(path.parent_path(), code);
    if (fs::exists(fs::symlink_status(path))) continue;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) continue;
    // Small files get real text; large ones are sparse.
    if (sample.size < 10'000) {
      std::string text(sample.size, 'x');
      [[maybe_unused]] auto written = ::write(fd, text.data(), text.size());
    } else {
      [[maybe_unused]] int result = ::ftruncate(fd, static_cast<off_t>(sample.size));
    }
    ::close(fd);
  }
}

}  // namespace drovane::desktop
