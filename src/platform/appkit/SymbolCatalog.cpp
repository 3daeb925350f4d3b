/*
 * Checks names against a fixed table by a linear, case-sensitive search and hands out copies of
 * it.
 */
#include "platform/appkit/SymbolCatalog.h"

#include <algorithm>
#include <array>

namespace drovane {

namespace {

// The count has to match the list: a larger one would leave empty names at the end that
// isKnownSymbol accepts.
constexpr std::array<std::string_view, 12> kSymbolNames = {
    "tray.and.arrow.down",
    "tray.and.arrow.down.fill",
    "exclamationmark.triangle",
    "exclamationmark.triangle.fill",
    "folder.fill",
    "doc.fill",
    "arrow.down.circle.fill",
    "checkmark.circle.fill",
    "info.circle.fill",
    "xmark.circle.fill",
    "lock.shield",
    "hourglass",
};

}  // namespace

bool isKnownSymbol(std::string_view name) {
  return std::find(kSymbolNames.begin(), kSymbolNames.end(), name) != kSymbolNames.end();
}

std::vector<std::string> symbolNames() { return {kSymbolNames.begin(), kSymbolNames.end()}; }

}  // namespace drovane
