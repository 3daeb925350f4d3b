// Building Finder's vocabulary from 40 localizations (goal: under 50 ms) and
// reading labels and size lines with it (goal: under 5 µs per label).
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "finder/vocabulary/CopyLabel.h"
#include "platform/plist/PropertyList.h"

namespace {

using drovane::FinderStrings;

// Each name becomes both an .lproj folder and the prefix of that folder's texts. The position in
// the list, not the language, picks the sample: "en" is at index 7, and 7 % 6 = 1, so its table
// comes from the "de" sample.
constexpr std::array<std::string_view, 40> kLocales{
    "ar", "bg",     "ca", "cs", "da",    "de", "el", "en",    "en_AU", "en_GB",
    "es", "es_419", "fi", "fr", "fr_CA", "he", "hi", "hr",    "hu",    "id",
    "it", "ja",     "ko", "ms", "nl",    "no", "pl", "pt_BR", "pt_PT", "ro",
    "ru", "sk",     "sv", "th", "tr",    "uk", "vi", "zh_CN", "zh_HK", "zh_TW"};
constexpr std::array<std::string_view, 6> kSamples{"en", "de", "fr", "ja", "ar", "es"};

// A file that can't be opened gives an empty vector, since the stream iterator then equals the end
// iterator at once.
std::vector<std::uint8_t> readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A text as a quoted .strings literal.
std::string stringsLiteral(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Quotes and backslashes would end or alter the literal, so a"b is written as "a\"b".
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

// Forty localizations made from the samples, each with its own wording (the
// locale's name in front of every text) so that none merges into another.
class GeneratedResources {
 public:
  GeneratedResources() {
    std::random_device seed;
    // The random suffix keeps runs going on at the same time from writing into, or deleting, each
    // other's folder.
    folder_ = std::filesystem::temp_directory_path() /
              ("drovane-bench-" + std::to_string(seed()) + "-" + std::to_string(seed()));
    const std::filesystem::path samples = DROVANE_FIXTURES_DIR "/FinderResources";
    for (std::size_t i = 0; i < kLocales.size(); ++i) {
      const auto sample = samples / (std::string(kSamples[i % kSamples.size()]) + ".lproj") /
                          "LocalizableMerged.strings";
      // A sample that doesn't decode counts as an empty table, so its locales still get a file,
      // but one without entries.
      const auto table = drovane::decodeStringTable(readFile(sample))
                             .value_or(std::map<std::string, std::string>{});
      // Every third locale is written as XML, 14 of the 40, so a load has to read both formats. As
      // 3 divides 6, these are exactly the locales made from the "en" and "ja" samples.
      write(std::string(kLocales[i]), table, i % 3 == 0);
    }
  }
  ~GeneratedResources() {
    // With an error code, remove_all reports file system errors instead of throwing, and a throw
    // from a destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  // Both formats put the locale in front of the value only; the keys stay as in the sample.
  void write(const std::string& locale, const std::map<std::string, std::string>& table,
             bool asXml) {
    const auto directory = folder_ / (locale + ".lproj");
    // The folder has to exist first, because opening an ofstream doesn't create it.
    std::filesystem::create_directories(directory);
    std::ofstream out(directory / "LocalizableMerged.strings", std::ios::binary);
    if (asXml) {
      drovane::PlistValue::Dictionary dictionary;
      for (const auto& [key, value] : table) {
        dictionary[key] = drovane::PlistValue{locale + " " + value};
      }
      out << drovane::encodeXmlPropertyList(drovane::PlistValue{dictionary});
      return;
    }
    for (const auto& [key, value] : table) {
      out << "/* " << key << " */\n"
          << stringsLiteral(key) << " = " << stringsLiteral(locale + " " + value) << ";\n";
    }
  }

  std::filesystem::path folder_;
};

// The files are generated on the first call, shared by all benchmarks and deleted when the static
// is destroyed at exit.
const GeneratedResources& resources() {
  static const GeneratedResources generated;
  return generated;
}

// Loaded once on first use. The parsing benchmarks call this before their loops, so the load isn't
// part of their timings.
const FinderStrings& forty() {
  static const FinderStrings strings = drovane::loadFinderStrings(resources().folder());
  return strings;
}

void BM_BuildFinderStringsFrom40Localizations(benchmark::State& state) {
  for (auto _ : state) {
    // Loads from the folder anew in each iteration instead of using the shared copy from forty().
    FinderStrings strings = drovane::loadFinderStrings(resources().folder());
    benchmark::DoNotOptimize(strings);
  }
  state.counters["labels"] = static_cast<double>(forty().labels.size());
  state.counters["scales"] = static_cast<double>(forty().scales.size());
}
BENCHMARK(BM_BuildFinderStringsFrom40Localizations)->Unit(benchmark::kMillisecond);

void BM_ParseSingleItemLabel(benchmark::State& state) {
  const auto& strings = forty();
  const std::string label = "Copying \u201CQuarterly Report.pdf\u201D to \u201CDocuments\u201D";
  // DoNotOptimize keeps the compiler from dropping a parse whose result is otherwise unused.
  for (auto _ : state) benchmark::DoNotOptimize(drovane::CopyLabel::parse(label, strings));
}
BENCHMARK(BM_ParseSingleItemLabel);

// The count forms come after every single-item form, so this is the slow case.
void BM_ParseCountLabel(benchmark::State& state) {
  const auto& strings = forty();
  const std::string label = "Copying 1,234 items to \u201CBackups\u201D";
  for (auto _ : state) benchmark::DoNotOptimize(drovane::CopyLabel::parse(label, strings));
}
BENCHMARK(BM_ParseCountLabel);

void BM_ParseNonLabel(benchmark::State& state) {
  const auto& strings = forty();
  const std::string label = "Preparing to copy \u201CQuarterly Report.pdf\u201D";
  for (auto _ : state) benchmark::DoNotOptimize(drovane::CopyLabel::parse(label, strings));
}
BENCHMARK(BM_ParseNonLabel);

void BM_ParseSizeLine(benchmark::State& state) {
  const auto& strings = forty();
  const std::optional<std::string> line = "1,5 GB of 3,2 GB \u2013 About 2 minutes";
  for (auto _ : state) benchmark::DoNotOptimize(drovane::totalSize(line, strings));
}
BENCHMARK(BM_ParseSizeLine);

// The costliest texts the parsers accept: a size line at its length bound
// whose every separator sends the engine back over the rest of the line,
// and a label at its bound. Goal: under a millisecond each.
void BM_ParseHostileSizeLineAtItsBound(benchmark::State& state) {
  const auto& strings = forty();
  // Each piece is 14 bytes in UTF-8, as the dash takes three. The loop stops at 22 pieces, 308
  // bytes, and the newline makes 309, still below 320.
  std::string text;
  while (text.size() + 16 < 320) text += "1 of 1 GB \u2013 ";
  const std::optional<std::string> line = text + "\n";
  for (auto _ : state) benchmark::DoNotOptimize(drovane::totalSize(line, strings));
  state.counters["bytes"] = static_cast<double>(line->size());
}
BENCHMARK(BM_ParseHostileSizeLineAtItsBound)->Unit(benchmark::kMicrosecond);

void BM_ParseLongLabelAtItsBound(benchmark::State& state) {
  const auto& strings = forty();
  // The opening is 11 bytes and each piece 37, so the loop ends after 54 pieces at 2009 bytes. The
  // 22-byte ending brings the label to 2031, within 2048. Changing a piece or the ending means
  // working out the margin of 40 again.
  std::string label = "Copying \u201C";
  while (label.size() + 40 < 2048) label += "1 of 1 GB \u2013 Copying 1,234 items to ";
  label += "\u201D to \u201CDocuments\u201D";
  for (auto _ : state) benchmark::DoNotOptimize(drovane::CopyLabel::parse(label, strings));
  state.counters["bytes"] = static_cast<double>(label.size());
}
BENCHMARK(BM_ParseLongLabelAtItsBound)->Unit(benchmark::kMicrosecond);

}  // namespace
