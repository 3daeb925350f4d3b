#include "replay/FileOperation.h"

#include <fstream>
#include <system_error>

namespace drovane {

namespace {

struct KindName {
  FileOperation::Kind kind;
  std::string_view name;
};
constexpr KindName kKindNames[] = {
    {FileOperation::Kind::mkdir, "mkdir"},
    {FileOperation::Kind::write, "write"},
    {FileOperation::Kind::remove, "remove"},
};

std::string failure(const FileOperation& operation, const std::error_code& error) {
  return std::string(fileOperationName(operation.kind)) + " " + operation.path + ": " +
         error.message();
}

std::optional<std::string> writeFile(const std::filesystem::path& file,
                                     const FileOperation& operation) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return failure(operation, error);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return failure(operation, std::make_error_code(std::errc::io_error));
  }
  // A sparse file of the announced size: the disk checks read sizes, never contents.
  std::filesystem::resize_file(file, operation.size, error);
  if (error) return failure(operation, error);
  return std::nullopt;
}

}  // namespace

std::string_view fileOperationName(FileOperation::Kind kind) {
  for (const auto& entry : kKindNames) {
    if (entry.kind == kind) return entry.name;
  }
  return "mkdir";
}

std::optional<FileOperation::Kind> parseFileOperationKind(std::string_view name) {
  for (const auto& entry : kKindNames) {
    if (entry.name == name) return entry.kind;
  }
  return std::nullopt;
}

bool isContainedPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) {
    return false;
  }
  for (const auto& component : std::filesystem::path(path)) {
    if (component == "." || component == "..") return false;
  }
  return true;
}

std::optional<std::string> applyFileOperation(const std::filesystem::path& root,
                                              const FileOperation& operation) {
  if (!isContainedPath(operation.path)) {
    return std::string(fileOperationName(operation.kind)) + " " + operation.path +
           ": the path must stay inside the replay's folder";
  }
  const std::filesystem::path target = root / operation.path;
  std::error_code error;
  switch (operation.kind) {
    case FileOperation::Kind::mkdir:
      std::filesystem::create_directories(target, error);
      break;
    case FileOperation::Kind::write:
      return writeFile(target, operation);
    case FileOperation::Kind::remove:
      std::filesystem::remove_all(target, error);
      break;
  }
  if (error) return failure(operation, error);
  return std::nullopt;
}

}  // namespace drovane
