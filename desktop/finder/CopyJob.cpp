#include "desktop/finder/CopyJob.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "desktop/finder/FinderAlerts.h"

namespace drovane::desktop {
namespace {

constexpr int kMaxDepth = 64;
// A chunk is about this much of a second at the rate: few wakeups, yet a
// change of the rate or a stop is felt within it.
constexpr double kChunkSeconds = 0.05;
constexpr std::uint64_t kMinChunk = 4 * 1024;
constexpr std::uint64_t kMaxChunk = 16 * 1024 * 1024;
constexpr std::size_t kBufferBytes = 1024 * 1024;

std::uint64_t chunkFor(double bytesPerSecond) {
  const double bytes = bytesPerSecond * kChunkSeconds;
  return std::clamp(static_cast<std::uint64_t>(std::max(0.0, bytes)), kMinChunk, kMaxChunk);
}

// When the kernel cannot copy between these two files itself, the copy
// falls back to reading and writing.
bool kernelCopyUnsupported(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
         error == EBADF;
}

// Copies up to `bytes` by reading and writing; answers how many, or -1.
ssize_t readAndWrite(int in, int out, std::uint64_t bytes, std::vector<char>& buffer) {
  if (buffer.empty()) buffer.resize(kBufferBytes);
  std::uint64_t done = 0;
  while (done < bytes) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes - done, buffer.size()));
    const ssize_t count = ::read(in, buffer.data(), want);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return -1;
    if (count == 0) break;
    const char* data = buffer.data();
    std::size_t left = static_cast<std::size_t>(count);
    while (left > 0) {
      const ssize_t written = ::write(out, data, left);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return -1;
      data += written;
      left -= static_cast<std::size_t>(written);
    }
    done += static_cast<std::uint64_t>(count);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

CopyJob::CopyJob(CopyPlace place, std::vector<CopyItem> items, CopyRate& rate)
    : place_(std::move(place)), items_(std::move(items)), rate_(rate) {
  worker_ = std::thread([this] { run(); });
}

CopyJob::~CopyJob() {
  stop();
  worker_.join();
}

void CopyJob::stop() {
  {
    std::lock_guard lock(stopMutex_);
    stopRequested_.store(true);
  }
  stopSignal_.notify_all();
}

std::string CopyJob::failure() const {
  std::lock_guard lock(failureMutex_);
  return failure_;
}

void CopyJob::fail(std::string reason) {
  std::lock_guard lock(failureMutex_);
  if (failure_.empty()) failure_ = std::move(reason);
}

void CopyJob::adjustTotal(std::int64_t delta) {
  // Unsigned arithmetic wraps, so adding the two's complement subtracts.
  total_.fetch_add(static_cast<std::uint64_t>(delta));
}

void CopyJob::measure(const HeldFolder& folder, const std::string& name, int depth) {
  const std::optional<struct stat> status = folder.status(name);
  if (!status || depth > kMaxDepth || stopping()) return;
  if (S_ISREG(status->st_mode)) {
    const auto size = static_cast<std::uint64_t>(status->st_size);
    measured_[{status->st_dev, status->st_ino}] = size;
    total_.fetch_add(size);
    return;
  }
  if (!S_ISDIR(status->st_mode)) return;
  const std::optional<HeldFolder> inner = folder.folder(name);
  const auto names = inner ? inner->entries() : std::nullopt;
  if (!names) return;
  for (const std::string& entry : *names) measure(*inner, entry, depth + 1);
}

void CopyJob::run() {
  for (const CopyItem& item : items_) {
    if (item.from) measure(*item.from, item.source.filename().string(), 0);
  }
  measuring_.store(false);
  bool ok = place_.home && place_.destination;
  if (!ok) fail(destinationGoneMessage());
  for (const CopyItem& item : items_) {
    if (!ok || stopping()) break;
    ok = item.from && copyEntry(*item.from, item.source.filename().string(), *place_.destination,
                                item.target.filename().string(), 0);
    if (!item.from) fail(destinationGoneMessage());
  }
  if (ok && !stopping()) {
    phase_.store(CopyPhase::finished);
    return;
  }
  removeCreated();
  phase_.store(stopping() && failure().empty() ? CopyPhase::stopped : CopyPhase::failed);
}

void CopyJob::removeCreated() {
  // Only while the destination is still inside the home: moved out of it,
  // what is there is no longer the session's to remove.
  if (!place_.home || !place_.destination || !place_.destination->within(*place_.home)) return;
  for (const auto& [name, identity] : created_) place_.destination->remove(name, identity);
  created_.clear();
}

bool CopyJob::copyEntry(const HeldFolder& from, const std::string& name, const HeldFolder& to,
                        const std::string& newName, int depth) {
  if (stopping()) return false;
  int error = 0;
  const std::optional<struct stat> status = from.status(name, &error);
  if (!status) {
    fail(copyErrorMessage(error, name));
    return false;
  }
  if (depth > kMaxDepth) {
    fail(copyErrorMessage(ELOOP, name));
    return false;
  }
  // The folder written into may have been moved since it was opened; it is
  // written only while it is still inside the home.
  if (!to.within(*place_.home)) {
    fail(destinationGoneMessage());
    return false;
  }
  if (S_ISREG(status->st_mode)) return copyFile(from, name, to, newName, depth);
  if (S_ISLNK(status->st_mode)) {
    // A link is copied as the link itself, never followed.
    const std::optional<std::string> target = from.readLink(name, &error);
    if (!target || !to.makeLink(newName, *target, &error)) {
      fail(copyErrorMessage(error, target ? newName : name));
      return false;
    }
    if (depth == 0) {
      if (auto made = to.status(newName)) created_.emplace_back(newName, identityOf(*made));
    }
    return true;
  }
  if (!S_ISDIR(status->st_mode)) return true;  // devices, sockets: skipped
  // A destination moved into the tree being copied would otherwise be
  // copied into itself, again and again.
  const ItemIdentity identity = identityOf(*status);
  if (std::any_of(created_.begin(), created_.end(),
                  [&](const auto& made) { return made.second == identity; }))
    return true;
  const std::optional<HeldFolder> source = from.folder(name, &error);
  if (!source) {
    fail(copyErrorMessage(error, name));
    return false;
  }
  const std::optional<HeldFolder> made = to.makeFolder(newName, 0755, &error);
  if (!made) {
    fail(copyErrorMessage(error, newName));
    return false;
  }
  if (depth == 0) created_.emplace_back(newName, made->identity());
  const std::optional<std::vector<std::string>> names = source->entries(&error);
  if (!names) {
    fail(copyErrorMessage(error, name));
    return false;
  }
  for (const std::string& entry : *names) {
    if (!copyEntry(*source, entry, *made, entry, depth + 1)) return false;
  }
  return true;
}

bool CopyJob::copyFile(const HeldFolder& from, const std::string& name, const HeldFolder& to,
                       const std::string& newName, int depth) {
  int error = 0;
  const UniqueFd in = from.openForReading(name, &error);
  struct stat opened {};
  if (!in || ::fstat(in.get(), &opened) != 0) {
    fail(copyErrorMessage(error, name));
    return false;
  }
  UniqueFd out = to.createFile(newName, 0644, &error);
  if (!out) {
    fail(copyErrorMessage(error, newName));
    return false;
  }
  struct stat written {};
  if (depth == 0 && ::fstat(out.get(), &written) == 0)
    created_.emplace_back(newName, identityOf(written));
  const auto found = measured_.find({opened.st_dev, opened.st_ino});
  const std::uint64_t measured = found == measured_.end() ? 0 : found->second;
  const auto sizeAtOpen = static_cast<std::uint64_t>(opened.st_size);
  if (!copyData(in.get(), out.get(), sizeAtOpen, measured, name)) return false;
  // A write error may show only when the file is closed.
  if (::close(out.release()) != 0) {
    fail(copyErrorMessage(EIO, newName));
    return false;
  }
  return true;
}

bool CopyJob::waitForTurn(std::chrono::steady_clock::time_point start) {
  std::unique_lock lock(stopMutex_);
  return !stopSignal_.wait_until(lock, start, [this] { return stopping(); });
}

bool CopyJob::copyData(int in, int out, std::uint64_t sizeAtOpen, std::uint64_t measured,
                       const std::string& name) {
  // The total follows the file: what it holds now, not what it held when
  // the copy was measured.
  std::uint64_t counted = measured;
  std::uint64_t done = 0;
  bool kernelCopy = true;
  std::vector<char> buffer;
  for (;;) {
    struct stat now {};
    if (::fstat(in, &now) != 0) {
      fail(copyErrorMessage(EIO, name));
      return false;
    }
    const auto size = static_cast<std::uint64_t>(now.st_size);
    // Shrunk under the copy: what was written is no longer the file.
    if (size < sizeAtOpen && done < sizeAtOpen) {
      fail(copyErrorMessage(EIO, name));
      return false;
    }
    if (size != counted && size > done) {
      adjustTotal(static_cast<std::int64_t>(size) - static_cast<std::int64_t>(counted));
      counted = size;
    }
    if (done >= size) break;
    const std::uint64_t want = std::min(chunkFor(rate_.bytesPerSecond()), size - done);
    if (!waitForTurn(rate_.reserve(want))) return false;
    ssize_t count = -1;
    if (kernelCopy) {
      count = ::copy_file_range(in, nullptr, out, nullptr, static_cast<std::size_t>(want), 0);
      if (count < 0 && kernelCopyUnsupported(errno)) kernelCopy = false;
    }
    if (!kernelCopy) count = readAndWrite(in, out, want, buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      fail(copyErrorMessage(EIO, name));
      return false;
    }
    if (count == 0) {
      // The end came before the size just read: the file shrank.
      fail(copyErrorMessage(EIO, name));
      return false;
    }
    done += static_cast<std::uint64_t>(count);
    copied_.fetch_add(static_cast<std::uint64_t>(count));
  }
  // A file that shrank before it was opened counts what it holds.
  if (counted > done) adjustTotal(-static_cast<std::int64_t>(counted - done));
  return true;
}

}  // namespace drovane::desktop
