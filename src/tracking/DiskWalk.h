#pragma once

#include <cstdint>
#include <optional>

#include "platform/foundation/FileURL.h"
#include "platform/runtime/Clock.h"

namespace drovane {

// The walk goes no deeper than this below its starting item...
inline constexpr int kMaxWalkDepth = 63;
// ...and gives up once it has counted more than this many items.
inline constexpr std::int64_t kMaxWalkItems = 99999;

// What one walk has seen so far. Start every walk with a fresh state.
struct WalkState {
  explicit WalkState(double deadline) : deadline(deadline) {}

  double deadline;  // uptime; the walk fails once it has passed
  std::int64_t count = 0;
  std::int64_t total = 0;   // bytes of regular files
  bool incomplete = false;  // the peer tree lacks an item, or holds a shorter file
};

// Walks the tree at `url` (regular files and directories only; any other
// item, a symbolic link included, fails the walk), counting items and adding
// up file sizes. Entries named ".DS_Store" are left out. With a `peer`, each
// item is compared with the item of the same relative path under the peer
// until the first difference that a copy still in progress would explain (a
// missing item, a shorter file), which marks the state incomplete; a
// difference no copy explains (a different kind of item, a longer file, an
// unreadable peer) fails the walk.
//
// Fails when deeper than kMaxWalkDepth, after more than kMaxWalkItems items,
// or once `state.deadline` has passed (checked before every item). The first
// call has depth 0. Blocking; any thread except the main one; only reads.
bool walk(const FileURL& url, const std::optional<FileURL>& peer, int depth, WalkState& state,
          const Clock& clock);

}  // namespace drovane
