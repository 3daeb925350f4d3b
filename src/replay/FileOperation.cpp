/*
 * Applies a scenario's file changes under a root folder and reports problems as text instead of
 * throwing. applyFileOperation first checks the path, then hands over to makeFolder or writeFile,
 * or does the removal itself. Both helpers look for a file blocking the way before creating
 * anything, so the message can name the exact obstacle.
 */
#include "replay/FileOperation.h"

#include <system_error>

#include "platform/filesystem/SparseFile.h"

namespace drovane {

namespace {

struct KindName {
  FileOperation::Kind kind;
  std::string_view name;
};
// One table serves both fileOperationName and parseFileOperationKind, so a new kind needs a row
// here as well as a case in applyFileOperation.
constexpr KindName kKindNames[] = {
    {FileOperation::Kind::mkdir, "mkdir"},
    {FileOperation::Kind::write, "write"},
    {FileOperation::Kind::remove, "remove"},
};

std::string failure(const FileOperation& operation, std::string_view what) {
  return std::string(fileOperationName(operation.kind)) + " " + operation.path + ": " +
         std::string(what);
}

std::string failure(const FileOperation& operation, const std::error_code& error) {
  return failure(operation, error.message());
}

// The first of the folders leading to `relative` (with `relative` itself
// when `withLast`) that exists but is not a folder: what stands in the way
// of making the rest.
std::optional<std::string> fileInTheWay(const std::filesystem::path& root,
                                        const std::filesystem::path& relative, bool withLast) {
  std::filesystem::path walked;
  // A mkdir needs its last component to be a folder too, while a write only needs its parents to
  // be folders.
  const std::filesystem::path folders = withLast ? relative : relative.parent_path();
  for (const auto& component : folders) {
    walked /= component;
    std::error_code error;
    // symlink_status does not follow links, so a symbolic link counts as standing in the way even
    // when it points to a folder.
    const auto status = std::filesystem::symlink_status(root / walked, error);
    // Nothing can exist below a missing component, so the walk ends there. Other errors end it
    // too, and are left for the creating step to report.
    if (error || !std::filesystem::exists(status)) return std::nullopt;
    // For a write to "a/b/c.txt" where "a" is a folder and "b" a file, this returns "a/b".
    if (!std::filesystem::is_directory(status)) return walked.string();
  }
  return std::nullopt;
}

std::string notAFolder(const FileOperation& operation, const std::string& blocking) {
  return failure(operation, blocking + " is a file, not a folder");
}

std::optional<std::string> makeFolder(const std::filesystem::path& root,
                                      const FileOperation& operation) {
  if (auto blocking = fileInTheWay(root, operation.path, true)) {
    return notAFolder(operation, *blocking);
  }
  std::error_code error;
  std::filesystem::create_directories(root / operation.path, error);
  if (error) return failure(operation, error);
  return std::nullopt;
}

std::optional<std::string> writeFile(const std::filesystem::path& root,
                                     const FileOperation& operation) {
  if (auto blocking = fileInTheWay(root, operation.path, false)) {
    return notAFolder(operation, *blocking);
  }
  const std::filesystem::path file = root / operation.path;
  std::error_code error;
  // A missing item is not a directory, so a new file passes. Any error left here is overwritten by
  // create_directories below.
  if (std::filesystem::is_directory(std::filesystem::symlink_status(file, error))) {
    return failure(operation, "a folder is there; a write makes a file (remove the folder first)");
  }
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return failure(operation, error);

  // A sparse file of the announced size: the disk checks read sizes, never contents.
  if (const std::error_code written = writeSparseFile(file, operation.size)) {
    return failure(operation, written);
  }
  return std::nullopt;
}

}  // namespace

std::string_view fileOperationName(FileOperation::Kind kind) {
  for (const auto& entry : kKindNames) {
    if (entry.kind == kind) return entry.name;
  }
  // Reached only by a value outside the enumerators, since each kind has a row in the table.
  return "mkdir";
}

std::optional<FileOperation::Kind> parseFileOperationKind(std::string_view name) {
  for (const auto& entry : kKindNames) {
    if (entry.name == name) return entry.kind;
  }
  return std::nullopt;
}

bool isContainedPath(std::string_view path) {
  // An embedded NUL is refused because system calls end a path there and would act on a shorter
  // one.
  if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) {
    return false;
  }
  for (const auto& component : std::filesystem::path(path)) {
    // Whole components are compared, so "..notes" is accepted, while "a/../b" is refused even
    // though it would resolve inside the folder.
    if (component == "." || component == "..") return false;
  }
  return true;
}

std::optional<std::string> applyFileOperation(const std::filesystem::path& root,
                                              const FileOperation& operation) {
  // This must come before any disk access: joining an absolute path to `root` discards `root`, and
  // the removal below is recursive.
  if (!isContainedPath(operation.path)) {
    return std::string(fileOperationName(operation.kind)) + " " + operation.path +
           ": the path must stay inside the replay's folder";
  }
  switch (operation.kind) {
    case FileOperation::Kind::mkdir:
      return makeFolder(root, operation);
    case FileOperation::Kind::write:
      return writeFile(root, operation);
    case FileOperation::Kind::remove:
      break;
  }
  std::error_code error;
  // A missing item is no error for remove_all. A symbolic link at the path is removed itself, not
  // what it points to.
  std::filesystem::remove_all(root / operation.path, error);
  if (error) return failure(operation, error);
  return std::nullopt;
}

}  // namespace drovane
