// drovane-diag label [--resources DIR] TEXT: a progress row's primary label
// read back into its parts, or null when it is not a copy label.
#include "DiagCommand.h"
#include "finder/vocabulary/CopyLabel.h"

namespace drovane::diag {

namespace {

template <typename T>
nlohmann::json orNull(const std::optional<T>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace

int runLabel(Arguments arguments) {
  const auto folder = takeResourcesFolder(arguments);
  if (!folder) return usageError("label: --resources needs a folder");
  if (arguments.size() != 1) return usageError("label: usage: label [--resources DIR] TEXT");
  const FinderStrings strings = loadFinderStrings(*folder);
  const auto label = CopyLabel::parse(arguments.front(), strings);
  if (!label) {
    printJson(nullptr);
    return 0;
  }
  printJson({{"folder", label->folder},
             {"name", orNull(label->name)},
             {"remaining", orNull(label->remaining)},
             {"countTemplate", orNull(label->countTemplate)}});
  return 0;
}

}  // namespace drovane::diag
