#pragma once

#include <string>
#include <string_view>

namespace drovane::desktop {

// The texts of the alerts the simulated Finder shows, worded as Finder words
// them. Finder's string tables hold none of them, so they stay English.

// The name-conflict sheet.
std::string nameConflictMessage(std::string_view name);
// Replace refused: the item to be replaced holds (or is) an item being copied.
std::string containsItemBeingCopiedMessage(std::string_view name);
std::string isItemBeingCopiedMessage(std::string_view name);
// Replace refused: another copy is writing the item to be replaced.
std::string inUseMessage(std::string_view name);
// Why a running copy ended, from the errno value of the call that failed on
// the item `name`.
std::string copyErrorMessage(int error, std::string_view name);
// The destination folder is no longer where the copy was asked to write.
std::string destinationGoneMessage();

}  // namespace drovane::desktop
