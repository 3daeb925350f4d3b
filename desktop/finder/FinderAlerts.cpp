/*
 * Builds the Finder's alert sentences, putting item names in curly quotes through one shared
 * helper. A failed call's errno value is reduced to four outcomes: something missing, a name
 * already taken, no permission, or a general read or write error. The functions keep no state.
 */
#include "desktop/finder/FinderAlerts.h"

#include <cerrno>

namespace drovane::desktop {
namespace {

std::string quoted(std::string_view name) { return "\u201c" + std::string(name) + "\u201d"; }

}  // namespace

std::string nameConflictMessage(std::string_view name) {
  return "An item named " + quoted(name) + " already exists in this location.";
}

std::string containsItemBeingCopiedMessage(std::string_view name) {
  return quoted(name) + " can\u2019t be replaced because it contains the item being copied.";
}

std::string isItemBeingCopiedMessage(std::string_view name) {
  return quoted(name) + " can\u2019t be replaced because it is the item being copied.";
}

std::string inUseMessage(std::string_view name) {
  return "The operation can\u2019t be completed because the item " + quoted(name) + " is in use.";
}

std::string destinationGoneMessage() {
  return "The operation can\u2019t be completed because one or more required items can\u2019t be "
         "found. (Error code -43)";
}

std::string copyErrorMessage(int error, std::string_view name) {
  switch (error) {
    // A part of the path that vanished, is not a folder, loops through links or went stale gives
    // the same text as a lost destination, so `name` is not used here.
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ESTALE:
      return destinationGoneMessage();
    case EEXIST:
      return "The operation can\u2019t be completed because an item with the name " + quoted(name) +
             " already exists.";
    case EACCES:
    case EPERM:
      return "The operation can\u2019t be completed because you don\u2019t have permission to "
             "access " +
             quoted(name) + ".";
    // Every other value, EIO for example, gets the general text, so the caller never receives an
    // empty message.
    default:
      return "The Finder can\u2019t complete the operation because some data in " + quoted(name) +
             " can\u2019t be read or written. (Error code -36)";
  }
}

}  // namespace drovane::desktop
