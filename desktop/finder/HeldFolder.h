#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/session/UniqueFd.h"

namespace drovane::desktop {

// Which item an entry is: the same pair is the same file or folder, under
// whatever name or path it is reached.
struct ItemIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const ItemIdentity&) const = default;
};

ItemIdentity identityOf(const struct stat& status);

// A folder held open by its descriptor, with the file operations of the
// simulated Finder done relative to it. A name is one entry of the folder
// (no "/", not "." or ".."), and no operation follows a symbolic link: a
// link is read, made or removed as itself. So once a folder is held, links
// planted or folders swapped on the paths that led to it cannot send an
// operation anywhere else.
//
// Failures are absent values (or false) with the errno value in `error`
// when one is given. Any thread: the members only issue system calls on
// the descriptor.
class HeldFolder {
 public:
  // Opens the folder at `path`, links on the way followed: only for the
  // session's home, which is resolved once when the session starts.
  static std::optional<HeldFolder> open(const std::filesystem::path& path, int* error = nullptr);

  HeldFolder(HeldFolder&&) = default;
  HeldFolder& operator=(HeldFolder&&) = default;

  // The folder `name` in this one; absent when that entry is no folder (a
  // link to one is none).
  std::optional<HeldFolder> folder(std::string_view name, int* error = nullptr) const;
  // Walks `relative` ("Pictures/Holiday") one entry at a time, each a
  // folder and none a link; an empty path or "." is this folder again.
  std::optional<HeldFolder> walk(const std::filesystem::path& relative, int* error = nullptr) const;
  // Makes the folder `name` and holds it; fails when the name is taken,
  // even by a link.
  std::optional<HeldFolder> makeFolder(std::string_view name, mode_t mode,
                                       int* error = nullptr) const;

  // The entry's own status (a link's, not its target's).
  std::optional<struct stat> status(std::string_view name, int* error = nullptr) const;
  ItemIdentity identity() const;

  // Opens the regular file `name` for reading; a link, a device or a pipe
  // is refused, and the open never blocks.
  UniqueFd openForReading(std::string_view name, int* error = nullptr) const;
  // Creates the new file `name` for writing; fails when the name is taken.
  UniqueFd createFile(std::string_view name, mode_t mode, int* error = nullptr) const;
  std::optional<std::string> readLink(std::string_view name, int* error = nullptr) const;
  bool makeLink(std::string_view name, const std::string& target, int* error = nullptr) const;

  // The names of the entries, without "." and "..", in the order the file
  // system lists them.
  std::optional<std::vector<std::string>> entries(int* error = nullptr) const;

  // Removes the entry `name`: a file or a link itself, a folder with
  // everything in it, walked by descriptors. With `expected`, only while
  // the entry is still that item, so what replaced it is left alone.
  bool remove(std::string_view name, std::optional<ItemIdentity> expected = std::nullopt,
              int* error = nullptr) const;

  // Whether this folder is `root` or lies inside it now, wherever it was
  // when it was opened: walked upwards through its parents.
  bool within(const HeldFolder& root) const;
  // This folder and each folder above it, up to and including `root`; empty
  // when `root` is not among them.
  std::vector<ItemIdentity> chainUpTo(const HeldFolder& root) const;

  int descriptor() const { return fd_.get(); }

 private:
  explicit HeldFolder(UniqueFd fd) : fd_(std::move(fd)) {}
  bool removeEntries(int depth, int* error) const;
  bool removeEntry(std::string_view name, std::optional<ItemIdentity> expected, int depth,
                   int* error) const;

  UniqueFd fd_;
};

// Whether `name` can name an entry of a folder: not empty, no "/" or NUL,
// not "." or "..".
bool isEntryName(std::string_view name);

}  // namespace drovane::desktop
