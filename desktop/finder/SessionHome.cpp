/*
 * Turns path text into locations inside one home folder, and those into folders held open. resolve
 * and resolveFolder work on paths, following links and refusing results outside root_; hold then
 * walks from the descriptor the constructor opened, so callers resolve first and hold afterwards.
 * root_ has its links resolved, which the lexical comparisons in inside and relative depend on.
 * addSamples fills the home through the same held descriptor.
 */
#include "desktop/finder/SessionHome.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace drovane::desktop {
namespace fs = std::filesystem;

SessionHome::SessionHome(const fs::path& root) : root_(fs::weakly_canonical(root)) {
  if (std::optional<HeldFolder> opened = HeldFolder::open(root_))
    held_ = std::make_shared<const HeldFolder>(std::move(*opened));
}

std::shared_ptr<const HeldFolder> SessionHome::hold(const fs::path& folder,
                                                    std::string& error) const {
  if (!held_) {
    error = "the home cannot be opened: " + root_.string();
    return nullptr;
  }
  if (folder != root_ && !inside(folder)) {
    error = "path leaves the home: " + folder.string();
    return nullptr;
  }
  int code = 0;
  // For the home itself the relative path is ".", which walk answers with a new handle on the
  // home.
  std::optional<HeldFolder> walked = held_->walk(folder.lexically_relative(root_), &code);
  if (!walked) {
    // Resolved a moment ago, so a part of it has since been swapped for a
    // link or removed.
    error = "no such folder: " + relative(folder);
    return nullptr;
  }
  return std::make_shared<const HeldFolder>(std::move(*walked));
}

// Purely lexical, so the path must already be resolved. With the home at /h/one, /h/one/Movies
// gives "Movies" and is inside, while /h/one2 gives "../one2" and is not, although the two share a
// prefix as text.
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
  // ".." is refused before normalising, because lexically_normal would turn "link/../x" into "x",
  // while the file system would go up from the link's target.
  for (const auto& part : given) {
    if (part == "..") {
      error = "path leaves the home: " + std::string(text);
      return std::nullopt;
    }
  }
  fs::path absolute =
      given.is_absolute() ? given.lexically_normal() : (root_ / given).lexically_normal();
  // "Pictures/" normalises to a path with an empty last part; dropping that part makes Pictures
  // the item.
  if (!absolute.has_filename()) absolute = absolute.parent_path();
  // The home is answered here, since its parent lies outside and the check below would refuse it.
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
  // The last part is resolved as well, so a link to a folder inside the home is accepted and
  // yields the path of its target.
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
  if (!held_) return;
  // Walked from the held home: a sample folder that is a link (a home given
  // with --home may hold any) is never followed, so nothing lands outside.
  const auto folderAt = [this](const fs::path& relative) -> std::optional<HeldFolder> {
    std::optional<HeldFolder> current = held_->walk(".");
    for (const auto& part : relative) {
      if (!current) return std::nullopt;
      const std::string name = part.string();
      std::optional<HeldFolder> next = current->folder(name);
      // Fails when the name belongs to a file or a link, which leaves `current` empty and ends the
      // walk without a folder.
      if (!next) next = current->makeFolder(name, 0755);
      current = std::move(next);
    }
    return current;
  };
  folderAt("Backups");
  folderAt("Desktop");
  for (const Sample& sample : samples) {
    const fs::path path(sample.path);
    std::optional<HeldFolder> folder = folderAt(path.parent_path());
    if (!folder) continue;
    // O_EXCL: an existing item of that name, link or not, is left alone.
    UniqueFd fd = folder->createFile(path.filename().string(), 0644);
    if (!fd) continue;
    // Small files get real text; large ones are sparse.
    if (sample.size < 10'000) {
      std::string text(sample.size, 'x');
      [[maybe_unused]] auto written = ::write(fd.get(), text.data(), text.size());
    } else {
      [[maybe_unused]] int result = ::ftruncate(fd.get(), static_cast<off_t>(sample.size));
    }
  }
}

}  // namespace drovane::desktop
