/*
 * Writes log records to a size-capped file and moves the full file aside. open prepares the
 * folder, the descriptor and the starting size; after that write formats a record and writeLine
 * cuts it to fit, rotates when needed and appends it. The descriptor and the byte count change
 * together under one mutex, and a descriptor of -1 means that the next line must try to open the
 * file again.
 */
#include "platform/log/FileLogSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/log/LogLine.h"

namespace drovane {

namespace {

// Lower bound for the cap, which keeps fitLine's maximumBytes - 1 from wrapping round when a
// caller passes 0.
constexpr std::size_t kMinimumLogFileBytes = 64;

int openForAppending(const std::filesystem::path& path, int extraFlags = 0) {
  // No following of a planted link: the file is ours alone.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | extraFlags,
                0600);
}

std::optional<std::size_t> sizeOf(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return std::nullopt;
  return static_cast<std::size_t>(status.st_size);
}

// Missing folders above get the default permissions, and only the last one is made 0700. An empty
// path stands for the current folder and needs no work.
bool makeFolder(const std::filesystem::path& folder) {
  if (folder.empty()) return true;
  std::error_code error;
  std::filesystem::create_directories(folder.parent_path(), error);
  // EEXIST also comes back when a plain file has the name, hence the is_directory check.
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
    return std::filesystem::is_directory(folder, error);
  }
  return false;
}

// Cuts a line that alone exceeds the cap, at a character boundary, keeping
// its newline.
void fitLine(std::string& line, std::size_t maximumBytes) {
  if (line.size() <= maximumBytes) return;
  // One byte is kept for the newline. With a cap of 64 the cut starts at 63; if bytes 62 and 63
  // form one two-byte UTF-8 character, it moves back to 62 and the line ends up 63 bytes long.
  std::size_t cut = maximumBytes - 1;
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  line.resize(cut);
  line += '\n';
}

std::optional<std::filesystem::path> absoluteFolder(const char* value) {
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

// With "state" and "/home/u" the relative first value is passed over and the result is
// "/home/u/.local/state/drovane".
std::optional<std::filesystem::path> logFolderFor(const char* xdgStateHome, const char* home) {
  if (auto state = absoluteFolder(xdgStateHome)) return *state / "drovane";
  if (auto homeFolder = absoluteFolder(home)) return *homeFolder / ".local" / "state" / "drovane";
  return std::nullopt;
}

std::optional<std::filesystem::path> defaultLogFolder() {
  return logFolderFor(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

std::shared_ptr<FileLogSink> openDefaultLogFile() {
  const std::optional<std::filesystem::path> folder = defaultLogFolder();
  if (!folder) return nullptr;
  return FileLogSink::open(*folder / kLogFileName);
}

std::shared_ptr<FileLogSink> FileLogSink::open(std::filesystem::path file,
                                               std::size_t maximumBytes) {
  if (file.empty() || !file.has_filename() || !makeFolder(file.parent_path())) return nullptr;
  const int descriptor = openForAppending(file);
  if (descriptor < 0) return nullptr;
  // Text from earlier runs counts towards the cap, so the size starts from the file and not from
  // zero.
  const std::optional<std::size_t> size = sizeOf(descriptor);
  if (!size) {
    ::close(descriptor);
    return nullptr;
  }
  const std::size_t cap = std::max(maximumBytes, kMinimumLogFileBytes);
  return std::shared_ptr<FileLogSink>(new FileLogSink(std::move(file), cap, descriptor, *size));
}

FileLogSink::FileLogSink(std::filesystem::path path, std::size_t maximumBytes, int descriptor,
                         std::size_t size)
    : path_(std::move(path)), maximumBytes_(maximumBytes), descriptor_(descriptor), size_(size) {}

FileLogSink::~FileLogSink() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::filesystem::path FileLogSink::previousPath() const {
  std::filesystem::path previous = path_;
  // Appends to the name without a separator, giving "drovane.log.1"; the / operator would name a
  // file inside a folder.
  previous += ".1";
  return previous;
}

void FileLogSink::write(const LogRecord& record) {
  const double now =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  // The line is formatted before the lock is taken, so threads wait for each other only while
  // writing.
  writeLine(formatLogLine(record, now));
}

void FileLogSink::writeLine(std::string line) {
  fitLine(line, maximumBytes_);
  std::lock_guard lock(mutex_);
  // A line that fills the cap exactly still fits: with a cap of 100 and 90 bytes written, 10 more
  // stay and 11 rotate. An empty file is not rotated, which would replace the previous log with
  // nothing.
  if (descriptor_ >= 0 && size_ > 0 && size_ + line.size() > maximumBytes_) rotate();
  if (descriptor_ < 0) {
    // A failed rotation or a removed folder: try again for every line, so
    // logging resumes once the file can be made.
    makeFolder(path_.parent_path());
    descriptor_ = openForAppending(path_, O_TRUNC);
    size_ = 0;
    if (descriptor_ < 0) return;
  }
  std::size_t written = 0;
  // A write may take only part of the line, so the rest is offered again; an error drops what
  // remains.
  while (written < line.size()) {
    const ssize_t result = ::write(descriptor_, line.data() + written, line.size() - written);
    if (result < 0 && errno == EINTR) continue;
    if (result <= 0) break;
    written += static_cast<std::size_t>(result);
  }
  // Counts the bytes that reached the file, even from a line that was broken off, so the cap check
  // stays true to its length.
  size_ += written;
}

// Call with mutex_ held. If the new file cannot be opened, descriptor_ becomes negative and
// writeLine tries once more straight away.
void FileLogSink::rotate() {
  ::close(descriptor_);
  // When the rename fails the file is reopened truncated instead, so the
  // cap holds either way.
  std::error_code error;
  std::filesystem::rename(path_, previousPath(), error);
  descriptor_ = openForAppending(path_, O_TRUNC);
  size_ = 0;
}

}  // namespace drovane
