// Turns arbitrary templates into expressions: the first byte picks which
// placeholders are required, the rest is the template. Every expression that
// comes out must compile and be searchable. The rest is also tried as a raw
// pattern, whose answers must not change when the pattern is wrapped in a
// group (which turns off the quick literal checks before the engine runs).
// Raw patterns take only short subjects: any pattern may backtrack
// exponentially, which is not what is tested here.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "finder/vocabulary/FinderStrings.h"

namespace {

enum class Subjects { all, shortOnly };

void compareWithEngineAlone(std::string_view pattern, std::string_view text, Subjects subjects) {
  const auto regex = drovane::Regex::compile(pattern);
  if (!regex) return;
  const auto wrapped = drovane::Regex::compile("(?:" + std::string(pattern) + ")");
  if (!wrapped) return;  // e.g. a pattern that closes a group it did not open
  std::vector<std::string_view> samples{text, "", "a"};
  if (subjects == Subjects::all) {
    samples.push_back("Copying \u201Ca\u201D to \u201Cb\u201D");
    samples.push_back("1,5 GB of 3,2 GB \u2013 About 2 minutes");
  }
  for (const auto sample : samples) {
    if (regex->search(sample).has_value() != wrapped->search(sample).has_value()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::set<int> placeholders;
  for (int digit = 0; digit < 4; ++digit) {
    if (data[0] & (1 << digit)) placeholders.insert(digit);
  }
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (const auto regex = drovane::templateRegex(text, placeholders)) {
    (void)regex->search("Copying \u201Ca\u201D to \u201Cb\u201D");
    // A template without placeholders must match exactly itself.
    if (placeholders.empty() && !regex->search(text)) std::abort();
    compareWithEngineAlone(regex->pattern(), text, Subjects::all);
  }
  if (const auto regex = drovane::sizeRegex(text)) {
    (void)regex->search(text);
    compareWithEngineAlone(regex->pattern(), text, Subjects::all);
  }
  // Raw patterns: "pattern\nsubject".
  const std::size_t split = text.find('\n');
  if (split != std::string_view::npos && text.size() - split - 1 <= 12) {
    compareWithEngineAlone(text.substr(0, split), text.substr(split + 1), Subjects::shortOnly);
  }
  return 0;
}
