/*
 * Does file operations relative to an open folder descriptor, so that a path is taken one entry at
 * a time instead of being looked up again from the top. The methods that take a name check it with
 * isEntryName, act on the entry without following a link, and hand the errno back through
 * setError. walk and makeFolder both go down through folder; removeEntry and removeEntries call
 * each other to empty a tree; chainUpTo goes the other way, through "..". The state is one
 * descriptor, owned by a UniqueFd.
 */
#include "desktop/finder/HeldFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace drovane::desktop {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Deeper trees than this are refused rather than walked, so a removal
// holds a bounded number of descriptors.
constexpr int kMaxDepth = 256;
// A chain of parents longer than this is no file system's.
constexpr int kMaxParents = 4096;

void setError(int* error, int value) {
  if (error) *error = value;
}

}  // namespace

ItemIdentity identityOf(const struct stat& status) { return {status.st_dev, status.st_ino}; }

// The search set is given its length, 2, because a plain literal would end at the NUL and leave it
// out. A NUL must be refused since names are passed on with c_str(): "a\0b" would otherwise act on
// the entry "a".
bool isEntryName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::optional<HeldFolder> HeldFolder::open(const std::filesystem::path& path, int* error) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) {
    setError(error, errno);
    return std::nullopt;
  }
  return HeldFolder(std::move(fd));
}

std::optional<HeldFolder> HeldFolder::folder(std::string_view name, int* error) const {
  if (!isEntryName(name)) {
    setError(error, EINVAL);
    return std::nullopt;
  }
  UniqueFd fd(::openat(fd_.get(), std::string(name).c_str(), kFolderFlags));
  if (!fd) {
    // A link opened with O_NOFOLLOW | O_DIRECTORY fails with ELOOP or
    // ENOTDIR; either way it is no folder.
    setError(error, errno == ELOOP ? ENOTDIR : errno);
    return std::nullopt;
  }
  return HeldFolder(std::move(fd));
}

std::optional<HeldFolder> HeldFolder::walk(const std::filesystem::path& relative,
                                           int* error) const {
  // Reopening "." gives the walk a descriptor of its own, so an empty path yields a second handle
  // on this folder, and closing that one leaves this one open.
  UniqueFd self(::openat(fd_.get(), ".", kFolderFlags));
  if (!self) {
    setError(error, errno);
    return std::nullopt;
  }
  HeldFolder current(std::move(self));
  // For "Pictures/Holiday" this opens Pictures from here and then Holiday from Pictures. An
  // absolute path or a ".." fails with EINVAL, since folder refuses "/" and ".." as names.
  for (const auto& part : relative) {
    const std::string name = part.string();
    if (name.empty() || name == ".") continue;
    std::optional<HeldFolder> next = current.folder(name, error);
    if (!next) return std::nullopt;
    current = std::move(*next);
  }
  return current;
}

std::optional<HeldFolder> HeldFolder::makeFolder(std::string_view name, mode_t mode,
                                                 int* error) const {
  if (!isEntryName(name)) {
    setError(error, EINVAL);
    return std::nullopt;
  }
  if (::mkdirat(fd_.get(), std::string(name).c_str(), mode) != 0) {
    setError(error, errno);
    return std::nullopt;
  }
  // mkdirat returns no descriptor, so the new folder is opened by name; if a link has taken its
  // place meanwhile, this fails instead of following it.
  return folder(name, error);
}

std::optional<struct stat> HeldFolder::status(std::string_view name, int* error) const {
  if (!isEntryName(name)) {
    setError(error, EINVAL);
    return std::nullopt;
  }
  struct stat result {};
  if (::fstatat(fd_.get(), std::string(name).c_str(), &result, AT_SYMLINK_NOFOLLOW) != 0) {
    setError(error, errno);
    return std::nullopt;
  }
  return result;
}

ItemIdentity HeldFolder::identity() const {
  struct stat result {};
  ::fstat(fd_.get(), &result);
  return identityOf(result);
}

UniqueFd HeldFolder::openForReading(std::string_view name, int* error) const {
  if (!isEntryName(name)) {
    setError(error, EINVAL);
    return UniqueFd();
  }
  UniqueFd fd(::openat(fd_.get(), std::string(name).c_str(),
                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd) {
    setError(error, errno);
    return fd;
  }
  struct stat result {};
  // The type is checked on the open descriptor, not by name before the open, so the item checked
  // is the one that will be read.
  if (::fstat(fd.get(), &result) != 0 || !S_ISREG(result.st_mode)) {
    setError(error, EINVAL);
    return UniqueFd();
  }
  // Reads of a regular file never block anyway; the flag only kept the open
  // from waiting on a pipe.
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return fd;
}

UniqueFd HeldFolder::createFile(std::string_view name, mode_t mode, int* error) const {
  if (!isEntryName(name)) {
    setError(error, EINVAL);
    return UniqueFd();
  }
  UniqueFd fd(::openat(fd_.get(), std::string(name).c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!fd) setError(error, errno);
  return fd;
}

std::optional<std::string> HeldFolder::readLink(std::string_view name, int* error) const {
  if (!isEntryName(name)) {
    setError(error, EINVAL);
    return std::nullopt;
  }
  std::string target(4096, '\0');
  const ssize_t length =
      ::readlinkat(fd_.get(), std::string(name).c_str(), target.data(), target.size());
  // readlinkat cuts a long target without an error, so a full buffer cannot be told from a cut one
  // and is refused: with 4096 bytes of room, 4095 is the longest target returned.
  if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
    setError(error, length < 0 ? errno : ENAMETOOLONG);
    return std::nullopt;
  }
  target.resize(static_cast<std::size_t>(length));
  return target;
}

bool HeldFolder::makeLink(std::string_view name, const std::string& target, int* error) const {
  if (!isEntryName(name)) {
    setError(error, EINVAL);
    return false;
  }
  if (::symlinkat(target.c_str(), fd_.get(), std::string(name).c_str()) != 0) {
    setError(error, errno);
    return false;
  }
  return true;
}

std::optional<std::vector<std::string>> HeldFolder::entries(int* error) const {
  // The listing gets a descriptor of its own, which closedir closes.
  const int listed = ::openat(fd_.get(), ".", kFolderFlags);
  DIR* folder = listed < 0 ? nullptr : ::fdopendir(listed);
  if (!folder) {
    // The error is recorded before close, which may overwrite errno. When fdopendir fails, the
    // descriptor is still ours to close.
    setError(error, errno);
    if (listed >= 0) ::close(listed);
    return std::nullopt;
  }
  std::vector<std::string> names;
  // readdir returns null both at the end and on an error; errno tells the two apart only if it was
  // zero before.
  errno = 0;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  const int failed = errno;
  ::closedir(folder);
  if (failed != 0) {
    setError(error, failed);
    return std::nullopt;
  }
  return names;
}

bool HeldFolder::remove(std::string_view name, std::optional<ItemIdentity> expected,
                        int* error) const {
  return removeEntry(name, expected, 0, error);
}

// Removes one entry of this folder. The depth is 0 for the entry the caller named and grows by one
// per folder level. The status taken first chooses between file and folder, and the opened folder
// is compared with it. `expected` is checked for the top entry only, since removeEntries passes
// none.
bool HeldFolder::removeEntry(std::string_view name, std::optional<ItemIdentity> expected, int depth,
                             int* error) const {
  const std::optional<struct stat> found = status(name, error);
  if (!found) return false;
  if (expected && identityOf(*found) != *expected) {
    setError(error, ESTALE);
    return false;
  }
  const std::string entry(name);
  if (S_ISDIR(found->st_mode)) {
    if (depth >= kMaxDepth) {
      setError(error, ELOOP);
      return false;
    }
    std::optional<HeldFolder> inner = folder(name, error);
    // The folder opened must be the one looked at, not one swapped in since.
    if (!inner || inner->identity() != identityOf(*found)) {
      if (inner) setError(error, ESTALE);
      return false;
    }
    // AT_REMOVEDIR works on empty folders alone, so the contents go first. A failure inside
    // returns at once and leaves the folder with whatever is still in it.
    if (!inner->removeEntries(depth + 1, error)) return false;
    if (::unlinkat(fd_.get(), entry.c_str(), AT_REMOVEDIR) != 0) {
      setError(error, errno);
      return false;
    }
    return true;
  }
  if (::unlinkat(fd_.get(), entry.c_str(), 0) != 0) {
    setError(error, errno);
    return false;
  }
  return true;
}

bool HeldFolder::removeEntries(int depth, int* error) const {
  // The names are read in full and the listing is closed before anything is removed, so removals
  // cannot disturb the reading.
  const std::optional<std::vector<std::string>> names = entries(error);
  if (!names) return false;
  for (const std::string& name : *names) {
    if (!removeEntry(name, std::nullopt, depth, error)) return false;
  }
  return true;
}

// Follows ".." from descriptor to descriptor, so the answer reflects where the folder is now and
// not the path it was opened by. For Holiday inside Pictures inside `root` the chain is Holiday,
// Pictures, `root`. A failed call, the top of the file system or kMaxParents steps gives an empty
// result, never a partial chain.
std::vector<ItemIdentity> HeldFolder::chainUpTo(const HeldFolder& root) const {
  const ItemIdentity top = root.identity();
  std::vector<ItemIdentity> chain;
  // O_PATH: a parent the user may enter but not list still counts.
  constexpr int kParentFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  UniqueFd current(::openat(fd_.get(), ".", kParentFlags));
  for (int step = 0; current && step < kMaxParents; ++step) {
    struct stat here {};
    if (::fstat(current.get(), &here) != 0) break;
    chain.push_back(identityOf(here));
    if (chain.back() == top) return chain;
    UniqueFd parent(::openat(current.get(), "..", kParentFlags));
    struct stat above {};
    // The file system's root is its own parent: the top was never met.
    if (!parent || ::fstat(parent.get(), &above) != 0 || identityOf(above) == chain.back()) break;
    current = std::move(parent);
  }
  return {};
}

bool HeldFolder::within(const HeldFolder& root) const { return !chainUpTo(root).empty(); }

}  // namespace drovane::desktop
