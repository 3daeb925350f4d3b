#include "platform/defaults/FileUserDefaults.h"

#include <iostream>

#include "platform/defaults/DefaultsPlist.h"
#include "platform/plist/PropertyList.h"

namespace drovane {

void FileUserDefaults::reportOnStandardError(std::string_view line) {
  std::cerr << "drovane: " << line << '\n';
}

FileUserDefaults::FileUserDefaults(std::filesystem::path file, Reporter report)
    : file_(std::move(file)), report_(std::move(report)) {
  std::lock_guard lock(mutex_);
  loadIfChanged(DamagedFile::moveAsideNow);
}

std::optional<DefaultsValue> FileUserDefaults::object(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (const auto found = stored_.find(key); found != stored_.end()) return found->second;
  if (const auto found = registered_.find(key); found != registered_.end()) return found->second;
  return std::nullopt;
}

bool FileUserDefaults::hasStoredValue(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return stored_.contains(key);
}

DefaultsDictionary FileUserDefaults::storedValues() const {
  std::lock_guard lock(mutex_);
  return stored_;
}

void FileUserDefaults::registerDefaults(const DefaultsDictionary& values) {
  std::lock_guard lock(mutex_);
  for (const auto& [key, value] : values) registered_.insert_or_assign(key, value);
}

void FileUserDefaults::set(std::string_view key, DefaultsValue value) {
  changeStored([&](DefaultsDictionary& stored) {
    const auto found = stored.find(key);
    if (found != stored.end() && found->second == value) return false;
    stored.insert_or_assign(std::string(key), std::move(value));
    return true;
  });
}

void FileUserDefaults::remove(std::string_view key) {
  changeStored([&](DefaultsDictionary& stored) {
    const auto found = stored.find(key);
    if (found == stored.end()) return false;
    stored.erase(found);
    return true;
  });
}

bool FileUserDefaults::reloadIfChanged() {
  bool changed = false;
  {
    std::lock_guard lock(mutex_);
    changed = loadIfChanged(DamagedFile::moveAsideWhenSeenTwice);
  }
  if (changed) observers_.notify();
  return changed;
}

UserDefaults::ObserverToken FileUserDefaults::addObserver(Observer observer) {
  return observers_.add(std::move(observer));
}

void FileUserDefaults::removeObserver(ObserverToken token) { observers_.remove(token); }

std::optional<std::string> FileUserDefaults::lastWriteError() const {
  std::lock_guard lock(mutex_);
  return lastWriteError_;
}

template <typename Change>
void FileUserDefaults::changeStored(Change change) {
  {
    std::lock_guard lock(mutex_);
    // Merge an outside change first so that rewriting the file keeps it; this
    // write's own notification tells observers about both.
    loadIfChanged(DamagedFile::moveAsideNow);
    if (change(stored_) || fileBehind_) writeFile();
  }
  observers_.notify();
}

bool FileUserDefaults::loadIfChanged(DamagedFile policy) {
  const auto stamp = currentStamp(file_);
  if (stamp == knownStamp_) return false;

  const auto contents = readWholeFile(file_);
  switch (contents.status) {
    case FileContents::Status::missing:
      knownStamp_.reset();
      suspectStamp_.reset();
      return replaceStored({});
    case FileContents::Status::unreadable:
      return handleDamage(stamp, contents.error, policy);
    case FileContents::Status::read:
      break;
  }
  const auto plist = decodePropertyList(contents.bytes);
  if (!plist) return handleDamage(contents.stamp, "not a property list", policy);
  auto domain = domainFromPlist(*plist);
  if (!domain) return handleDamage(contents.stamp, "not a dictionary", policy);
  knownStamp_ = contents.stamp;
  suspectStamp_.reset();
  return replaceStored(std::move(*domain));
}

bool FileUserDefaults::handleDamage(const std::optional<FileStamp>& stamp,
                                    const std::string& reason, DamagedFile policy) {
  if (policy == DamagedFile::moveAsideWhenSeenTwice && suspectStamp_ != stamp) {
    suspectStamp_ = stamp;
    return false;
  }
  suspectStamp_.reset();
  if (const auto error = moveAside(file_)) {
    // Remembering this version keeps it from being reported at every reload.
    knownStamp_ = stamp;
    report_(file_.string() + " is damaged (" + reason + ") and " + *error +
            "; running on defaults");
  } else {
    knownStamp_.reset();
    report_(file_.string() + " is damaged (" + reason + "); kept as " +
            corruptCopyPath(file_).string() + "; running on defaults");
  }
  return replaceStored({});
}

bool FileUserDefaults::replaceStored(DefaultsDictionary values) {
  if (values == stored_) return false;
  stored_ = std::move(values);
  return true;
}

void FileUserDefaults::writeFile() {
  const auto outcome = writeFileAtomically(file_, encodeXmlPropertyList(domainToPlist(stored_)));
  if (outcome.stamp) knownStamp_ = outcome.stamp;
  fileBehind_ = !outcome.stamp.has_value();
  lastWriteError_.reset();
  if (!outcome.error.empty()) {
    report_(outcome.error);
    if (fileBehind_) lastWriteError_ = outcome.error;
  }
}

}  // namespace drovane
