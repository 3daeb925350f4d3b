/*
 * Keeps the login item as one desktop entry file and works out its status by reading that file on
 * each call, so changes made by the desktop are seen without any notice. Registering reads the old
 * entry first and then replaces the file; unregistering deletes it.
 */
#include "platform/loginitem/XdgAutostartService.h"

#include <system_error>

#include "platform/defaults/DomainFile.h"
#include "platform/defaults/StandardUserDefaults.h"

namespace drovane {

XdgAutostartService::XdgAutostartService(Settings settings) : settings_(std::move(settings)) {}

std::filesystem::path XdgAutostartService::entryPath() const {
  return settings_.folder / (settings_.name + ".desktop");
}

std::optional<AutostartEntry> XdgAutostartService::readEntry() const {
  const FileContents contents = readWholeFile(entryPath());
  // A missing file and an unreadable one both end here, so status reports not registered and
  // registerItem writes as if there were no earlier entry.
  if (contents.status != FileContents::Status::read) return std::nullopt;
  return parseAutostartEntry(std::string_view(reinterpret_cast<const char*>(contents.bytes.data()),
                                              contents.bytes.size()));
}

int XdgAutostartService::status() const {
  const auto entry = readEntry();
  // An entry that runs another copy does not open this one at login.
  if (!entry || entry->command.empty() || entry->command.front() != settings_.executable) {
    return kLoginItemNotRegistered;
  }
  return entry->switchedOff() ? kLoginItemRequiresApproval : kLoginItemEnabled;
}

std::optional<LoginItemError> XdgAutostartService::registerItem() {
  // The old entry is handed on so that a switch-off survives; status can therefore still be
  // kLoginItemRequiresApproval after a successful registration.
  const auto previous = readEntry();
  const auto text = autostartEntryText(settings_.executable, previous ? &*previous : nullptr);
  if (!text) {
    return LoginItemError{"The application's path \"" + settings_.executable +
                          "\" cannot be written into an autostart entry."};
  }
  const WriteOutcome outcome = writeFileAtomically(entryPath(), *text);
  if (!outcome.stamp) return LoginItemError{outcome.error};
  return std::nullopt;
}

std::optional<LoginItemError> XdgAutostartService::unregisterItem() {
  std::error_code error;
  // With an error_code, remove does not throw, and a file that is already gone is no error, so
  // unregistering twice succeeds.
  std::filesystem::remove(entryPath(), error);
  if (error) return LoginItemError{entryPath().string() + ": " + error.message()};
  return std::nullopt;
}

void XdgAutostartService::openLoginItemsSettings() {
  if (settings_.openSettings) settings_.openSettings();
}

std::optional<std::filesystem::path> autostartFolder() {
  const auto configuration = userConfigurationFolder();
  if (!configuration) return std::nullopt;
  return *configuration / "autostart";
}

}  // namespace drovane
