// drovane-diag size [--resources DIR] TEXT: the total size a progress row's
// size line shows, or null when it cannot be read.
#include "DiagCommand.h"
#include "finder/vocabulary/CopyLabel.h"

namespace drovane::diag {

int runSize(Arguments arguments) {
  const auto folder = takeResourcesFolder(arguments);
  if (!folder) return usageError("size: --resources needs a folder");
  if (arguments.size() != 1) return usageError("size: usage: size [--resources DIR] TEXT");
  const FinderStrings strings = loadFinderStrings(*folder);
  const auto size = totalSize(arguments.front(), strings);
  if (!size) {
    printJson(nullptr);
    return 0;
  }
  printJson({{"bytes", size->bytes}, {"tolerance", size->tolerance}});
  return 0;
}

}  // namespace drovane::diag
