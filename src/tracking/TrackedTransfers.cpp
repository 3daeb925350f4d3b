/*
 * Keeps a running count in memory and mirrors it to a small JSON file. The constructor loads the
 * file once; after that each nonzero add rewrites it whole and then tells the observers. The
 * damaged flag links the two halves: loading sets it when a file exists but gives no count, and
 * the next write then tries to move that file aside first.
 */
#include "tracking/TrackedTransfers.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "platform/defaults/DomainFile.h"
#include "platform/log/FileLogSink.h"

namespace drovane {

namespace {

constexpr std::string_view kCountKey = "trackedTransfers";

// The stored count, or absent when the bytes are not the documented object.
std::optional<std::uint64_t> parseCount(const std::vector<std::uint8_t>& bytes) {
  // With exceptions turned off, malformed text yields a discarded value, which fails the object
  // test below.
  const auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (!json.is_object()) return std::nullopt;
  const auto found = json.find(kCountKey);
  // A negative number, a fraction or a string is refused here, so the file counts as damaged.
  if (found == json.end() || !found->is_number_unsigned()) return std::nullopt;
  return found->get<std::uint64_t>();
}

}  // namespace

std::optional<std::filesystem::path> TrackedTransfers::defaultFile() {
  // The same per-user state folder as the log.
  const auto folder = defaultLogFolder();
  if (!folder) return std::nullopt;
  return *folder / kTrackedTransfersFileName;
}

TrackedTransfers::TrackedTransfers(std::optional<std::filesystem::path> file)
    : file_(std::move(file)) {
  if (!file_) return;
  const FileContents contents = readWholeFile(*file_);
  switch (contents.status) {
    case FileContents::Status::missing:
      // Nothing exists to preserve, so the damaged flag stays false.
      return;
    case FileContents::Status::unreadable:
      damaged_ = true;
      return;
    case FileContents::Status::read:
      break;
  }
  if (const auto stored = parseCount(contents.bytes)) {
    count_ = *stored;
  } else {
    damaged_ = true;
  }
}

void TrackedTransfers::add(std::uint64_t transfers) {
  if (transfers == 0) return;
  const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - count_;
  // With room for 2 more, adding 5 adds 2 and the count stops at the maximum instead of wrapping
  // to a small number.
  count_ += transfers < room ? transfers : room;
  // Written before notifying, so observers that read writeError() see this write's outcome.
  write();
  observers_.notify();
}

void TrackedTransfers::write() {
  if (!file_) return;
  // Keep what a damaged file held, in case someone wants to look at it.
  if (damaged_ && moveAside(*file_).keptAs) damaged_ = false;
  const nlohmann::json document = {{kCountKey, count_}};
  const WriteOutcome outcome = writeFileAtomically(*file_, document.dump() + "\n");
  if (outcome.stamp) {
    writeError_.reset();
  } else {
    // The count in memory stands, and the next add writes the full total again.
    writeError_ = outcome.error;
  }
}

TrackedTransfers::ObserverToken TrackedTransfers::observe(std::function<void()> observer) {
  return observers_.add(std::move(observer));
}

void TrackedTransfers::removeObserver(ObserverToken token) { observers_.remove(token); }

}  // namespace drovane
