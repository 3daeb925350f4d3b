#include "finder/vocabulary/FinderStrings.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/foundation/RegularFile.h"
#include "platform/plist/PropertyList.h"
#include "platform/text/ByteCountFormat.h"
#include "platform/text/Digits.h"

namespace drovane {

const std::string_view finderResourcesFolder =
    "/System/Library/CoreServices/Finder.app/Contents/Resources";

namespace {

constexpr std::string_view kTableName = "LocalizableMerged.strings";
constexpr std::string_view kLocalizationExtension = ".lproj";

// Templates are kept exactly as written (not normalised), so that each
// expression matches the text Finder fills in from that very template.
using TemplateSet = std::set<std::string>;

// Everything gathered from the string tables before the expressions are built.
struct Gathered {
  FinderStrings strings;
  TemplateSet singleLabels{"Copying \u201C^1\u201D to \u201C^2\u201D"};
  TemplateSet countLabels{"Copying ^0 items to \u201C^2\u201D",
                          "Copying ^0 item to \u201C^2\u201D"};
  TemplateSet undoCopies{"Undo Copy of \u201C^1\u201D"};
  TemplateSet undoGroups{"Undo Copy of ^0 Items"};
  TemplateSet details{"^0 of ^1 \u2013 ^2"};
};

FinderStrings builtInTexts() {
  FinderStrings strings;
  strings.progress = {"Show Progress Window", "Show Progress Bar"};
  strings.copy = {"Copy"};
  strings.done = {"Done"};
  strings.stopping = {"Stopping\u2026",  "Stopping...",   "Cancelling\u2026",
                      "Canceling\u2026", "Cancelling...", "Canceling..."};
  strings.undo = {"Undo"};
  strings.redo = {"Redo"};
  strings.scales = {{"byte", 1}, {"bytes", 1}, {"KB", 1e3}, {"MB", 1e6}, {"GB", 1e9}, {"TB", 1e12}};
  return strings;
}

Gathered builtInGathered() {
  Gathered gathered;
  gathered.strings = builtInTexts();
  return gathered;
}

// Where each of Finder's keys goes, in the order the keys are read.
struct KeyTarget {
  std::string_view key;
  TextSet FinderStrings::*texts = nullptr;
  TemplateSet Gathered::*templates = nullptr;
};

const std::array<KeyTarget, 11> kKeys{{
    {"CP4_V1", nullptr, &Gathered::singleLabels},
    {"CP4_V2", nullptr, &Gathered::countLabels},
    {"PW23", &FinderStrings::done, nullptr},
    {"PE94", &FinderStrings::stopping, nullptr},
    {"PW60", &FinderStrings::progress, nullptr},
    {"PW32", &FinderStrings::copy, nullptr},
    {"CP2_V1", nullptr, &Gathered::undoCopies},
    {"CP2_V2", nullptr, &Gathered::undoGroups},
    {"ME13", &FinderStrings::undo, nullptr},
    {"ME6", &FinderStrings::redo, nullptr},
    {"PW3", nullptr, &Gathered::details},
}};

void addEntries(Gathered& gathered, const std::map<std::string, std::string>& table) {
  for (const auto& target : kKeys) {
    const auto found = table.find(std::string(target.key));
    if (found == table.end() || found->second.empty()) continue;
    if (target.texts != nullptr) {
      (gathered.strings.*target.texts).insert(found->second);
    } else {
      (gathered.*target.templates).insert(found->second);
    }
  }
}

// Learns the unit names the localization's byte-count format writes, so
// that sizes shown in that language can be read back.
void addScales(std::map<std::string, double>& scales, std::string_view localeIdentifier) {
  static constexpr std::array<std::int64_t, 7> kCounts{
      1, 2, 5, 1'000, 1'000'000, 1'000'000'000, 1'000'000'000'000};
  for (const std::int64_t count : kCounts) {
    const auto formatted = formatByteCount(count, localeIdentifier);
    if (!formatted) return;  // a locale without data of its own
    const std::string unit = withoutNumbersAndWhiteSpace(*formatted);
    if (unit.empty()) continue;
    scales[unit] = count < 1000 ? 1.0 : static_cast<double>(count);
  }
}

// Finder's largest table is a few megabytes.
constexpr std::size_t kMaxTableBytes = std::size_t{16} << 20;

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& file) {
  const RegularFileRead read = readRegularFile(file, kMaxTableBytes);
  if (read.status != RegularFileRead::Status::read) return std::nullopt;
  return std::vector<std::uint8_t>(read.bytes.begin(), read.bytes.end());
}

// The folder's entries, sorted by name so that the result (and which of two
// localizations sets a shared unit name) does not depend on the file system.
std::vector<std::filesystem::path> listFolder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> entries;
  std::error_code error;
  std::filesystem::directory_iterator iterator(folder, error);
  if (error) return entries;
  for (const std::filesystem::directory_iterator end; iterator != end; iterator.increment(error)) {
    if (error) break;
    entries.push_back(iterator->path());
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

void readLocalization(Gathered& gathered, const std::filesystem::path& localization) {
  const auto bytes = readFile(localization / kTableName);
  if (!bytes) return;
  const auto table = decodeStringTable(*bytes);
  if (!table) return;
  addEntries(gathered, *table);
  addScales(gathered.strings.scales, localization.stem().string());
}

void appendExpressions(std::vector<Regex>& expressions, const TemplateSet& templates,
                       const std::set<int>& placeholders) {
  for (const auto& text : templates) {
    if (auto expression = templateRegex(text, placeholders)) {
      expressions.push_back(std::move(*expression));
    }
  }
}

FinderStrings finish(Gathered gathered) {
  FinderStrings strings = std::move(gathered.strings);
  appendExpressions(strings.labels, gathered.singleLabels, {1, 2});
  appendExpressions(strings.labels, gathered.countLabels, {0, 2});
  appendExpressions(strings.undoCopies, gathered.undoCopies, {1});
  appendExpressions(strings.undoGroups, gathered.undoGroups, {0});
  for (const auto& text : gathered.details) {
    if (auto expression = sizeRegex(text)) strings.details.push_back(std::move(*expression));
  }
  return strings;
}

std::filesystem::path sharedResourcesFolder() {
  if (const char* fromEnvironment = std::getenv("DROVANE_FINDER_RESOURCES");
      fromEnvironment != nullptr && *fromEnvironment != '\0') {
    return fromEnvironment;
  }
  return std::filesystem::path(finderResourcesFolder);
}

}  // namespace

FinderStrings FinderStrings::builtIn() { return finish(builtInGathered()); }

const FinderStrings& FinderStrings::shared() {
  // A function-local static is initialised exactly once; concurrent first
  // callers wait for it.
  static const FinderStrings strings = loadFinderStrings(sharedResourcesFolder());
  return strings;
}

FinderStrings loadFinderStrings(const std::filesystem::path& resourcesFolder) {
  Gathered gathered = builtInGathered();
  for (const auto& entry : listFolder(resourcesFolder)) {
    if (entry.extension() == kLocalizationExtension) readLocalization(gathered, entry);
  }
  return finish(std::move(gathered));
}

}  // namespace drovane
