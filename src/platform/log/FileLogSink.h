#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/log/LogSink.h"

namespace drovane {

inline constexpr std::string_view kLogFileName = "drovane.log";
inline constexpr std::size_t kDefaultLogFileBytes = 1024 * 1024;

// The folder for the log file: $XDG_STATE_HOME/drovane when that variable
// holds an absolute path, else $HOME/.local/state/drovane; absent when
// neither is usable. Relative values are ignored, as the base-directory
// convention requires.
std::optional<std::filesystem::path> logFolderFor(const char* xdgStateHome, const char* home);

// The same, read from this process's environment.
std::optional<std::filesystem::path> defaultLogFolder();

class FileLogSink;

// The log file "drovane.log" in `defaultLogFolder()`, opened for appending
// with the default cap; absent when there is no usable folder or file.
std::shared_ptr<FileLogSink> openDefaultLogFile();

// Appends each record as one line (see LogLine.h) to a file, keeping it
// under a size cap: when a line would take the file past the cap, the file
// is renamed to "<name>.1" (replacing an older one) and a new file started.
// So at most two files exist, each at most `maximumBytes` long (a single
// line longer than the cap is cut to fit). The file is created readable by
// its owner only. Lines that cannot be written (disk full, file removed
// under us and not re-creatable) are dropped.
class FileLogSink final : public LogSink {
 public:
  // Opens (creating the folder and file when needed) `file` for appending;
  // absent when the folder or the file cannot be made or opened.
  static std::shared_ptr<FileLogSink> open(std::filesystem::path file,
                                           std::size_t maximumBytes = kDefaultLogFileBytes);

  ~FileLogSink() override;
  FileLogSink(const FileLogSink&) = delete;
  FileLogSink& operator=(const FileLogSink&) = delete;

  void write(const LogRecord& record) override;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path previousPath() const;

 private:
  FileLogSink(std::filesystem::path path, std::size_t maximumBytes, int descriptor,
              std::size_t size);

  void writeLine(std::string line);
  void rotate();

  std::filesystem::path path_;
  std::size_t maximumBytes_;
  std::mutex mutex_;
  int descriptor_;
  std::size_t size_;
};

}  // namespace drovane
