#include "desktop/finder/CopyJob.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace drovane::desktop {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr int kMaxDepth = 64;

std::uint64_t measure(const fs::path& path, int depth) {
  struct stat status {};
  if (depth > kMaxDepth || ::lstat(path.c_str(), &status) != 0) return 0;
  if (S_ISREG(status.st_mode)) return static_cast<std::uint64_t>(status.st_size);
  if (!S_ISDIR(status.st_mode)) return 0;
  std::uint64_t total = 0;
  std::error_code code;
  for (fs::directory_iterator it(path, code), end; !code && it != end; it.increment(code)) {
    total += measure(it->path(), depth + 1);
  }
  return total;
}

}  // namespace

CopyJob::CopyJob(std::vector<CopyItem> items, CopyRate& rate)
    : items_(std::move(items)), rate_(rate) {
  for (const CopyItem& item : items_) totalBytes_ += measure(item.source, 0);
  worker_ = std::thread([this] { run(); });
}

CopyJob::~CopyJob() {
  stop();
  worker_.join();
}

std::string CopyJob::failure() const {
  std::lock_guard lock(failureMutex_);
  return failure_;
}

void CopyJob::fail(std::string reason) {
  std::lock_guard lock(failureMutex_);
  if (failure_.empty()) failure_ = std::move(reason);
}

void CopyJob::run() {
  std::vector<fs::path> created;
  bool ok = true;
  for (const CopyItem& item : items_) {
    std::error_code code;
    // Finder settled every name before the copy began; an item that has
    // appeared since is someone else's and is left alone.
    if (fs::exists(fs::symlink_status(item.target, code))) {
      fail("exists: " + item.target.string());
      ok = false;
      break;
    }
    created.push_back(item.target);
    if (!copyItem(item.source, item.target, 0)) {
      ok = false;
      break;
    }
  }
  if (ok) {
    phase_.store(CopyPhase::finished);
    return;
  }
  std::error_code code;
  for (const fs::path& path : created) fs::remove_all(path, code);
  phase_.store(stopRequested_.load() ? CopyPhase::stopped : CopyPhase::failed);
}

bool CopyJob::copyItem(const fs::path& source, const fs::path& target, int depth) {
  if (stopRequested_.load()) return false;
  struct stat status {};
  if (depth > kMaxDepth || ::lstat(source.c_str(), &status) != 0) {
    fail("cannot read " + source.string());
    return false;
  }
  if (S_ISREG(status.st_mode)) return copyFile(source, target);
  if (S_ISLNK(status.st_mode)) {
    // A link is copied as the link itself, never followed.
    std::string destination(4096, '\0');
    const ssize_t length = ::readlink(source.c_str(), destination.data(), destination.size());
    if (length < 0 || ::symlink(destination.substr(0, static_cast<std::size_t>(length)).c_str(),
                                target.c_str()) != 0) {
      fail("cannot copy link " + source.string());
      return false;
    }
    return true;
  }
  if (!S_ISDIR(status.st_mode)) return true;  // devices, sockets: skipped
  if (::mkdir(target.c_str(), 0755) != 0) {
    fail((errno == EEXIST ? "exists: " : "cannot make ") + target.string());
    return false;
  }
  std::error_code code;
  for (fs::directory_iterator it(source, code), end; !code && it != end; it.increment(code)) {
    if (!copyItem(it->path(), target / it->path().filename(), depth + 1)) return false;
  }
  return true;
}

bool CopyJob::copyFile(const fs::path& source, const fs::path& target) {
  const int in = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) {
    fail("cannot open " + source.string());
    return false;
  }
  const int out =
      ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (out < 0) {
    fail((errno == EEXIST ? "exists: " : "cannot create ") + target.string());
    ::close(in);
    return false;
  }
  std::string buffer(kChunk, '\0');
  bool ok = true;
  for (;;) {
    const ssize_t count = ::read(in, buffer.data(), buffer.size());
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      fail("cannot read " + source.string());
      ok = false;
      break;
    }
    // Waits for this chunk's share of the rate, in slices, so a stop is
    // noticed quickly.
    const auto start = rate_.reserve(static_cast<std::uint64_t>(count));
    while (std::chrono::steady_clock::now() < start && !stopRequested_.load()) {
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
          start - std::chrono::steady_clock::now(), std::chrono::milliseconds(20)));
    }
    if (stopRequested_.load()) {
      ok = false;
      break;
    }
    const char* data = buffer.data();
    std::size_t left = static_cast<std::size_t>(count);
    while (left > 0) {
      const ssize_t written = ::write(out, data, left);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        fail("cannot write " + target.string());
        ok = false;
        break;
      }
      data += written;
      left -= static_cast<std::size_t>(written);
    }
    if (!ok) break;
    copied_.fetch_add(static_cast<std::uint64_t>(count));
  }
  ::close(in);
  if (::close(out) != 0 && ok) {
    fail("cannot write " + target.string());
    ok = false;
  }
  return ok;
}

}  // namespace drovane::desktop
