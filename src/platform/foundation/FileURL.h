#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace drovane {

// A "file:" URL reduced to what the system needs: an absolute path. Two URLs
// are equal when their paths are; a trailing slash (which a folder's URL
// usually carries) is not part of the path, so a folder compares equal
// however it was written.
class FileURL {
 public:
  // Parses a "file:" URL ("file:///path", or with host "localhost"),
  // percent-decoding the path. Absent for any other scheme, for a host other
  // than localhost, for malformed percent escapes, for a relative path and
  // for a path holding a NUL.
  static std::optional<FileURL> parse(std::string_view text);

  // A URL for an absolute path; absent unless the path begins with "/" and
  // holds no NUL.
  static std::optional<FileURL> fromPath(std::string_view path);

  // The decoded absolute path, without a trailing slash except for "/".
  const std::string& path() const { return path_; }

  // "file://" followed by the percent-encoded path.
  std::string absoluteString() const;

  // The last component of the path; empty for "/".
  std::string lastPathComponent() const;

  // The folder that contains this item; "/" for "/".
  FileURL deletingLastPathComponent() const;

  // This folder with one more component. Absent when the name is empty, ".",
  // "..", or holds "/" or a NUL, so the result never leaves this folder.
  std::optional<FileURL> appending(std::string_view name) const;

  friend bool operator==(const FileURL&, const FileURL&) = default;

 private:
  explicit FileURL(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

}  // namespace drovane
