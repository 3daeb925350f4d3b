/*
 * Builds a table from request name to file and content type once, in scan(), and answers requests
 * from it in find(). Only the contents are read per request, so a file added after the scan stays
 * unknown to that table.
 */
#include "desktop/web/PageFiles.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace drovane {

std::optional<std::string> pageContentType(const std::filesystem::path& file) {
  static const std::map<std::string, std::string, std::less<>> kTypes = {
      {".html", "text/html; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".json", "application/json"},
  };
  // Matching is case-sensitive and sees the last suffix alone: "app.min.js" counts as ".js", while
  // "A.HTML" has no type.
  auto found = kTypes.find(file.extension().string());
  if (found == kTypes.end()) return std::nullopt;
  return found->second;
}

PageFiles PageFiles::scan(const std::filesystem::path& folder) {
  PageFiles files;
  std::error_code error;
  auto options = std::filesystem::directory_options::skip_permission_denied;
  // A folder that cannot be opened, or an error while advancing, ends the loop and keeps what was
  // found so far.
  for (std::filesystem::recursive_directory_iterator it(folder, options, error), end;
       !error && it != end; it.increment(error)) {
    // Links are not followed: only what the folder itself holds is served.
    if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
    std::optional<std::string> type = pageContentType(it->path());
    if (!type) continue;
    // The key is the path below the folder: web/js/app.js scanned from web becomes "/js/app.js".
    std::string name = "/" + it->path().lexically_relative(folder).generic_string();
    files.files_.emplace(std::move(name), Entry{it->path(), std::move(*type)});
  }
  return files;
}

std::optional<PageFile> PageFiles::find(const std::string& path) const {
  auto found = files_.find(path == "/" ? std::string("/index.html") : path);
  if (found == files_.end()) return std::nullopt;
  std::ifstream in(found->second.file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream body;
  body << in.rdbuf();
  return PageFile{found->second.contentType, std::move(body).str()};
}

}  // namespace drovane
