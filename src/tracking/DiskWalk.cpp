#include "tracking/DiskWalk.h"

#include <cerrno>
#include <limits>
#include <string>
#include <string_view>

#include "platform/filesystem/DirectoryListing.h"
#include "platform/filesystem/FileStatus.h"

namespace drovane {
namespace {

constexpr std::string_view kFolderMetadata = ".DS_Store";

// A directory with more names than this cannot be walked within the item
// bound whatever it holds, so its listing is cut short instead of read whole.
constexpr std::size_t kListingLimit = static_cast<std::size_t>(kMaxWalkItems) + 1;

std::string parentOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

// Appends "/name" to a path buffer and takes it off again when done, so the
// whole walk builds its paths in two buffers.
class PathExtension {
 public:
  PathExtension(std::string* path, std::string_view name) : path_(path) {
    if (!path_) return;
    size_ = path_->size();
    if (path_->empty() || path_->back() != '/') path_->push_back('/');
    path_->append(name);
  }
  ~PathExtension() {
    if (path_) path_->resize(size_);
  }
  PathExtension(const PathExtension&) = delete;
  PathExtension& operator=(const PathExtension&) = delete;

 private:
  std::string* path_;
  std::size_t size_ = 0;
};

enum class PeerVerdict { same, incomplete, mismatch };

PeerVerdict comparePeer(const FileStatus& item, const std::string& peerPath) {
  int error = 0;
  const auto peer = linkStatus(peerPath, &error);
  if (!peer) {
    // A missing item is one the copy has not reached yet, provided the folder
    // it would be in exists.
    if (error == ENOENT && isDirectory(parentOf(peerPath))) return PeerVerdict::incomplete;
    return PeerVerdict::mismatch;
  }
  if (peer->kind != item.kind) return PeerVerdict::mismatch;
  if (item.kind == FileKind::regular) {
    if (peer->size > item.size) return PeerVerdict::mismatch;
    if (peer->size < item.size) return PeerVerdict::incomplete;
  }
  return PeerVerdict::same;
}

bool walkPath(std::string& path, std::string* peer, int depth, WalkState& state,
              const Clock& clock) {
  if (depth > kMaxWalkDepth || state.count > kMaxWalkItems || clock.uptime() >= state.deadline) {
    return false;
  }
  const auto item = linkStatus(path);
  if (!item || item->kind == FileKind::other) return false;
  state.count += 1;

  if (peer && !state.incomplete) {
    switch (comparePeer(*item, *peer)) {
      case PeerVerdict::same:
        break;
      case PeerVerdict::incomplete:
        state.incomplete = true;
        break;
      case PeerVerdict::mismatch:
        return false;
    }
  }

  if (item->kind == FileKind::regular) {
    if (item->size > std::numeric_limits<std::int64_t>::max() - state.total) return false;
    state.total += item->size;
    return true;
  }

  const auto names =
      listDirectory(path, HiddenEntries::include, kListingLimit, clock, state.deadline);
  if (!names) return false;
  for (const auto& name : *names) {
    if (name == kFolderMetadata) continue;
    PathExtension child(&path, name);
    PathExtension peerChild(peer, name);
    if (!walkPath(path, peer, depth + 1, state, clock)) return false;
  }
  return true;
}

}  // namespace

bool walk(const FileURL& url, const std::optional<FileURL>& peer, int depth, WalkState& state,
          const Clock& clock) {
  std::string path = url.path();
  std::string peerPath = peer ? peer->path() : std::string();
  return walkPath(path, peer ? &peerPath : nullptr, depth, state, clock);
}

}  // namespace drovane
