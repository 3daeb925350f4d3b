#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drovane::desktop {

// The texts the simulated Finder shows, in one language: taken from that
// language's string table among Finder's resources (the same tables Drovane
// reads), with English for whatever the table lacks.
class FinderVocabulary {
 public:
  // Keys of Finder's string tables that the simulated Finder shows.
  static constexpr std::string_view kCopyOne = "CP4_V1";       // "Copying “^1” to “^2”"
  static constexpr std::string_view kCopyMany = "CP4_V2";      // "Copying ^0 items to “^2”"
  static constexpr std::string_view kPreparing = "PW1";        // "Preparing to copy"
  static constexpr std::string_view kStopping = "PE94";        // "Stopping…"
  static constexpr std::string_view kShowProgress = "PW60";    // "Show Progress Window"
  static constexpr std::string_view kProgressTitle = "PW32";   // "Copy"
  static constexpr std::string_view kUndoCopyOne = "CP2_V1";   // "Undo Copy of “^1”"
  static constexpr std::string_view kUndoCopyMany = "CP2_V2";  // "Undo Copy of ^0 Items"
  static constexpr std::string_view kUndo = "ME13";
  static constexpr std::string_view kRedo = "ME6";
  static constexpr std::string_view kSizeLine = "PW3";  // "^0 of ^1 – ^2"

  // English only.
  FinderVocabulary();

  // `language` is an lproj folder's name without its extension ("de").
  // A missing or unreadable table leaves English.
  static FinderVocabulary load(const std::filesystem::path& resources, std::string_view language);

  // The localizations among the resources: every "<code>.lproj" folder
  // that holds a string table, sorted. Only these codes may be loaded
  // while a session runs, so a code never names a path of its own.
  static std::vector<std::string> available(const std::filesystem::path& resources);
  // Why `language` may not be loaded ("unknown language: xx (available:
  // ...)"), or nothing when it is available. English, built in, always is.
  static std::optional<std::string> unavailable(const std::filesystem::path& resources,
                                                std::string_view language);

  const std::string& language() const { return language_; }

  // The table's text for a key (English when the table lacks it).
  const std::string& text(std::string_view key) const;

  // A template with "^0" (a count), "^1" (an item) and "^2" (a folder)
  // filled in, in one pass (see fillTemplate).
  std::string fill(std::string_view key, std::string_view count, std::string_view name,
                   std::string_view folder) const;

  // A byte count as Finder writes it in this language ("40 MB").
  std::string bytes(std::int64_t count) const;

  // How long a copy has left, roughly ("About 5 seconds", "About 1
  // second", "About 3 minutes"), in the language's singular or plural.
  std::string timeLeft(double seconds) const;

 private:
  std::string language_ = "en";
  std::map<std::string, std::string, std::less<>> texts_;
};

// Fills "^0", "^1" and "^2" of `text` in one pass: what is inserted is never
// read again, so a name holding "^2" keeps it.
std::string fillTemplate(std::string_view text, std::string_view count, std::string_view name,
                         std::string_view folder);

}  // namespace drovane::desktop
