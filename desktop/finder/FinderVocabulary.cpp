#include "desktop/finder/FinderVocabulary.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/plist/PropertyList.h"
#include "platform/text/ByteCountFormat.h"

namespace drovane::desktop {
namespace {

const std::map<std::string, std::string, std::less<>>& englishTexts() {
  static const std::map<std::string, std::string, std::less<>> texts = {
      {"CP4_V1", "Copying \u201c^1\u201d to \u201c^2\u201d"},
      {"CP4_V2", "Copying ^0 items to \u201c^2\u201d"},
      {"PW1", "Preparing to copy"},
      {"PE94", "Stopping\u2026"},
      {"PW60", "Show Progress Window"},
      {"PW32", "Copy"},
      {"CP2_V1", "Undo Copy of \u201c^1\u201d"},
      {"CP2_V2", "Undo Copy of ^0 Items"},
      {"ME13", "Undo"},
      {"ME6", "Redo"},
      {"PW3", "^0 of ^1 \u2013 ^2"},
  };
  return texts;
}

// Finder's tables hold no time-left phrase; these few stand in for it. The
// scanner never reads this part of a size line.
std::string_view timeLeftTemplate(std::string_view language) {
  if (language == "de") return "Noch etwa ^0 Sekunden";
  if (language == "fr") return "Environ ^0 secondes";
  if (language == "ja") return "残り約 ^0 秒";
  if (language == "es") return "Aproximadamente ^0 segundos";
  if (language == "ar") return "حوالي ^0 ثانية";
  return "About ^0 seconds";
}

std::string replaceAll(std::string text, std::string_view marker, std::string_view value) {
  for (std::size_t at = text.find(marker); at != std::string::npos;
       at = text.find(marker, at + value.size())) {
    text.replace(at, marker.size(), value);
  }
  return text;
}

}  // namespace

FinderVocabulary::FinderVocabulary() : texts_(englishTexts()) {}

std::optional<std::string> FinderVocabulary::unavailable(const std::filesystem::path& resources,
                                                         std::string_view language) {
  if (language == "en") return std::nullopt;
  const std::vector<std::string> known = available(resources);
  if (std::find(known.begin(), known.end(), language) != known.end()) return std::nullopt;
  std::string list;
  for (const std::string& each : known) list += (list.empty() ? "" : ", ") + each;
  return "unknown language: " + std::string(language) + " (available: " + list + ")";
}

std::vector<std::string> FinderVocabulary::available(const std::filesystem::path& resources) {
  std::vector<std::string> codes;
  std::error_code error;
  for (std::filesystem::directory_iterator it(resources, error), end; !error && it != end;
       it.increment(error)) {
    const std::filesystem::path& folder = it->path();
    if (folder.extension() != ".lproj") continue;
    std::error_code missing;
    if (std::filesystem::is_regular_file(folder / "LocalizableMerged.strings", missing))
      codes.push_back(folder.stem().string());
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}

FinderVocabulary FinderVocabulary::load(const std::filesystem::path& resources,
                                        std::string_view language) {
  FinderVocabulary vocabulary;
  vocabulary.language_ = std::string(language);
  std::ifstream in(resources / (std::string(language) + ".lproj") / "LocalizableMerged.strings",
                   std::ios::binary);
  if (!in) return vocabulary;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  auto table = decodeStringTable(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  if (!table) return vocabulary;
  for (auto& [key, value] : vocabulary.texts_) {
    if (auto found = table->find(key); found != table->end() && !found->second.empty())
      value = found->second;
  }
  return vocabulary;
}

const std::string& FinderVocabulary::text(std::string_view key) const {
  if (auto found = texts_.find(key); found != texts_.end()) return found->second;
  static const std::string empty;
  return empty;
}

std::string FinderVocabulary::fill(std::string_view key, std::string_view count,
                                   std::string_view name, std::string_view folder) const {
  std::string text = this->text(key);
  text = replaceAll(std::move(text), "^0", count);
  text = replaceAll(std::move(text), "^1", name);
  return replaceAll(std::move(text), "^2", folder);
}

std::string FinderVocabulary::bytes(std::int64_t count) const {
  if (auto formatted = formatByteCount(count, language_)) return *formatted;
  if (auto english = formatByteCount(count, "en")) return *english;
  return std::to_string(count) + " bytes";
}

std::string FinderVocabulary::timeLeft(double seconds) const {
  const long whole = std::max(1L, std::lround(std::ceil(seconds)));
  return replaceAll(std::string(timeLeftTemplate(language_)), "^0", std::to_string(whole));
}

}  // namespace drovane::desktop
