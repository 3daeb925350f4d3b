#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace drovane {

struct PageFile {
  std::string contentType;
  std::string body;
};

// The page's own files: those found under one folder when the server starts,
// with a known type (HTML, CSS, JavaScript modules, SVG, JSON). Requests can
// name only these, so no path from outside ever reaches the file system; the
// contents are read at each request, so an edited page shows on reload.
class PageFiles {
 public:
  static PageFiles scan(const std::filesystem::path& folder);

  // `path` as requested ("/" means "/index.html"); none for any other name,
  // or when the file can no longer be read.
  std::optional<PageFile> find(const std::string& path) const;

  std::size_t size() const { return files_.size(); }

 private:
  struct Entry {
    std::filesystem::path file;
    std::string contentType;
  };
  std::map<std::string, Entry, std::less<>> files_;
};

// The content type for a file name's extension, or none for types the page
// does not use.
std::optional<std::string> pageContentType(const std::filesystem::path& file);

}  // namespace drovane
