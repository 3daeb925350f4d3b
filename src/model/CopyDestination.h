#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "platform/foundation/FileURL.h"

namespace drovane {

// How to find the copied root item inside the destination folder.
struct RootSearch {
  // The items shown in the Finder window of that folder.
  struct Icons {
    std::vector<FileURL> urls;
    friend bool operator==(const Icons&, const Icons&) = default;
  };
  // List the folder on disk.
  struct Directory {
    friend bool operator==(const Directory&, const Directory&) = default;
  };

  std::variant<Icons, Directory> kind;

  static RootSearch icons(std::vector<FileURL> urls) { return {Icons{std::move(urls)}}; }
  static RootSearch directory() { return {Directory{}}; }
  bool isDirectory() const { return std::holds_alternative<Directory>(kind); }
  const std::vector<FileURL>* iconURLs() const { return std::get_if<Icons>(&kind) ? &std::get<Icons>(kind).urls : nullptr; }

  friend bool operator==(const RootSearch&, const RootSearch&) = default;
};

// Where a copy writes.
struct CopyDestination {
  // The copied item at its destination; with a root search, the destination
  // folder instead.
  FileURL target;
  // The item that was copied, when the scanner could tell.
  std::optional<FileURL> source;
  // Uptime when the copy was first seen (the operation's, once finished).
  double firstSeen = 0;
  // The largest item count seen in the transfer's labels; 0 when none.
  std::int64_t maxRemaining = 0;
  // Present when the copied root inside `target` must still be found.
  std::optional<RootSearch> rootSearch;

  friend bool operator==(const CopyDestination&, const CopyDestination&) = default;
};

}  // namespace drovane
