#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/finder/HeldFolder.h"

namespace drovane::desktop {

// The session's home folder, and the rule that keeps every real copy inside
// it: paths are taken relative to the home, ".." is refused, and a path
// whose resolved location (links followed) leaves the home is refused, so a
// link planted in the home cannot send a copy elsewhere. Paths are resolved
// once; what is then written or removed goes through folders held by their
// descriptors (HeldFolder), walked from the home without following a link,
// so a link swapped in afterwards changes nothing.
class SessionHome {
 public:
  // `root` must exist; it is resolved and opened once.
  explicit SessionHome(const std::filesystem::path& root);

  const std::filesystem::path& root() const { return root_; }
  // The home held open; absent when it could not be opened.
  std::shared_ptr<const HeldFolder> folder() const { return held_; }

  // Holds `folder`, an absolute path inside the home as `resolve` and
  // `resolveFolder` give them, walked from the home one entry at a time
  // without following a link.
  std::shared_ptr<const HeldFolder> hold(const std::filesystem::path& folder,
                                         std::string& error) const;

  // The absolute path for a path given relative to the home (or absolute
  // inside it), when it stays inside. The item itself may be a link (it is
  // never followed) or missing; the folder holding it must resolve inside.
  std::optional<std::filesystem::path> resolve(std::string_view path, std::string& error) const;

  // The same for a folder that must exist and resolve inside the home.
  std::optional<std::filesystem::path> resolveFolder(std::string_view path,
                                                     std::string& error) const;

  // The path relative to the home, as the control surface shows it.
  std::string relative(const std::filesystem::path& path) const;

  // Fills a fresh home with a few sample folders and files; the large ones
  // are sparse, so making them costs nothing, yet copying them takes
  // seconds under the copy-rate limit. Existing items are left alone, and
  // so is a sample whose folder is a link.
  void addSamples() const;

 private:
  bool inside(const std::filesystem::path& resolved) const;
  std::filesystem::path root_;
  std::shared_ptr<const HeldFolder> held_;
};

}  // namespace drovane::desktop
