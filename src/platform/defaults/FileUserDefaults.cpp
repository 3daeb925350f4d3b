/*
 * Keeps a dictionary of stored values in memory in step with one property-list file. Reads answer
 * from memory alone; a write takes the domain lock, merges the file's current version, applies its
 * change and rewrites the file. A change whose write fails stays in pending_ and is laid over
 * later versions. Private methods expect mutex_ to be held by their caller, except changeStored,
 * which takes it itself.
 */
#include "platform/defaults/FileUserDefaults.h"

#include <iostream>

#include "platform/defaults/DefaultsPlist.h"
#include "platform/plist/PropertyList.h"

namespace drovane {

void FileUserDefaults::reportOnStandardError(std::string_view line) {
  std::cerr << "drovane: " << line << '\n';
}

FileUserDefaults::FileUserDefaults(std::filesystem::path file, Reporter report,
                                   std::chrono::milliseconds lockWait)
    : file_(std::move(file)), report_(std::move(report)), lockWait_(lockWait) {
  std::lock_guard lock(mutex_);
  // knownStamp_ starts absent, so a missing file compares as unchanged and leaves an empty domain,
  // while an existing file is read.
  loadIfChanged(DamagedFile::moveAsideNow, Lock::notHeld, Reread::ifChanged);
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
  changeStored(key, std::move(value));
}

void FileUserDefaults::remove(std::string_view key) { changeStored(key, std::nullopt); }

bool FileUserDefaults::reloadIfChanged() {
  bool changed = false;
  {
    std::lock_guard lock(mutex_);
    changed = loadIfChanged(DamagedFile::moveAsideWhenSeenTwice, Lock::notHeld, Reread::ifChanged);
  }
  // mutex_ is not recursive, so it is released first: an observer that reads a value would
  // otherwise deadlock here.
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

namespace {

// Sets or (for none) removes the key; true when that changed the domain.
bool applyChange(DefaultsDictionary& domain, std::string_view key,
                 const std::optional<DefaultsValue>& change) {
  const auto found = domain.find(key);
  if (!change) {
    if (found == domain.end()) return false;
    domain.erase(found);
    return true;
  }
  if (found != domain.end() && found->second == *change) return false;
  domain.insert_or_assign(std::string(key), *change);
  return true;
}

}  // namespace

void FileUserDefaults::changeStored(std::string_view key, std::optional<DefaultsValue> change) {
  {
    std::lock_guard lock(mutex_);
    auto domainLock = lockDomainFile(file_, lockWait_);
    if (domainLock.lock) {
      // Merge an outside change first so that rewriting the file keeps it;
      // this write's own notification tells observers about both. A file
      // that could not be read is tried again: it may have been mended.
      loadIfChanged(DamagedFile::moveAsideNow, Lock::held,
                    refusal_ ? Reread::always : Reread::ifChanged);
    }
    const bool changed = applyChange(stored_, key, change);
    // Even a write that changes nothing retries earlier failures: with a=1 waiting in pending_,
    // setting b to the value it already has gives changed false, yet the file is written.
    if (changed || !pending_.empty()) {
      // Recorded before the attempt, so that a failed write leaves it waiting; a later change to
      // the same key replaces the earlier one.
      pending_.insert_or_assign(std::string(key), std::move(change));
      // Without the lock, neither merging nor writing is safe; the change
      // waits in memory for the next write.
      if (domainLock.lock) {
        writeFile();
      } else {
        keepInMemoryOnly(domainLock.error, true);
      }
    }
  }
  observers_.notify();
}

bool FileUserDefaults::loadIfChanged(DamagedFile policy, Lock lock, Reread reread) {
  const auto stamp = currentStamp(file_);
  // Two absent stamps are equal too, so a file that stays missing costs no read.
  if (stamp == knownStamp_ && reread == Reread::ifChanged) return false;

  const auto contents = readWholeFile(file_);
  switch (contents.status) {
    case FileContents::Status::missing:
      knownStamp_.reset();
      suspectStamp_.reset();
      refusal_.reset();
      format_ = PropertyListFormat::xml;
      return replaceStored({});
    case FileContents::Status::unreadable:
      handleUnreadable(stamp, contents.error);
      return false;
    case FileContents::Status::read:
      break;
  }
  const auto plist = decodePropertyList(contents.bytes);
  if (!plist) return handleDamage(contents.stamp, "not a property list", policy, lock);
  auto domain = domainFromPlist(*plist);
  if (!domain) return handleDamage(contents.stamp, "not a dictionary", policy, lock);
  // The stamp of the bytes read is recorded, not the one taken above: the file may have been
  // replaced between the two calls.
  knownStamp_ = contents.stamp;
  suspectStamp_.reset();
  refusal_.reset();
  format_ = propertyListFormat(contents.bytes) == PropertyListFormat::binary
                ? PropertyListFormat::binary
                : PropertyListFormat::xml;
  return replaceStored(std::move(*domain));
}

void FileUserDefaults::handleUnreadable(const std::optional<FileStamp>& stamp,
                                        const std::string& reason) {
  // Remembering this version keeps it from being read and reported at
  // every reload; the values in memory stay as they were.
  knownStamp_ = stamp;
  suspectStamp_.reset();
  // An absent refusal_ differs from any reason, so the first failure is reported; the same reason
  // met again by a write's forced reread is not.
  if (refusal_ != reason) {
    report_(reason + "; left where it is, and not replaced until it can be read");
  }
  refusal_ = reason;
}

bool FileUserDefaults::handleDamage(const std::optional<FileStamp>& stamp,
                                    const std::string& reason, DamagedFile policy, Lock lock) {
  // knownStamp_ is left alone on the first sighting, so the next reload reads the file again.
  // Stamp A followed by A goes on to the move; A followed by B makes B the new suspect and waits
  // once more.
  if (policy == DamagedFile::moveAsideWhenSeenTwice && suspectStamp_ != stamp) {
    suspectStamp_ = stamp;
    return false;
  }
  // Lives until the function returns, so that the stamp check and the rename happen under one
  // lock. When the caller already holds it, asking again would compete with the caller's own lock.
  std::optional<DomainLock> taken;
  if (lock == Lock::notHeld) {
    auto outcome = lockDomainFile(file_, lockWait_);
    if (!outcome.lock) {
      // Moving it aside unlocked could take a writer's fresh file instead;
      // the next reload tries again.
      suspectStamp_ = stamp;
      return false;
    }
    taken = std::move(outcome.lock);
  }
  suspectStamp_.reset();
  // Replaced meanwhile by another writer: that version is read next time.
  if (currentStamp(file_) != stamp) return false;
  const auto moved = moveAside(file_);
  if (moved.keptAs) {
    knownStamp_.reset();
    refusal_.reset();
    report_(file_.string() + " is damaged (" + reason + "); kept as " + moved.keptAs->string() +
            "; running on defaults");
  } else {
    // Nowhere to keep it, so it must not be overwritten either.
    knownStamp_ = stamp;
    refusal_ = file_.string() + " is damaged and could not be moved aside";
    report_(file_.string() + " is damaged (" + reason + ") and " + moved.error +
            "; left where it is; running on defaults");
  }
  return replaceStored({});
}

// With a=1 and b=3 in the file and pending_ holding a=2 and a removal of b, the result is a=2
// alone. An equal result returns false, so reloading a file that was merely rewritten notifies
// nobody.
bool FileUserDefaults::replaceStored(DefaultsDictionary values) {
  // Changes not yet on disk stay on top of whatever the file now says.
  for (const auto& [key, change] : pending_) applyChange(values, key, change);
  if (values == stored_) return false;
  stored_ = std::move(values);
  return true;
}

void FileUserDefaults::keepInMemoryOnly(std::string error, bool reportIt) {
  if (reportIt) report_(error);
  lastWriteError_ = std::move(error);
}

void FileUserDefaults::writeFile() {
  // Not reported again, since that was done when refusal_ was set; the error still reaches
  // lastWriteError.
  if (refusal_) return keepInMemoryOnly("not stored: " + *refusal_, false);
  const auto plist = domainToPlist(stored_);
  const auto other =
      format_ == PropertyListFormat::xml ? PropertyListFormat::binary : PropertyListFormat::xml;
  auto encoded = encodePropertyList(plist, format_);
  // format_ changes only when the current encoding fails and the other succeeds, so later rewrites
  // begin with the one that worked.
  if (!encoded && (encoded = encodePropertyList(plist, other))) format_ = other;
  if (!encoded) {
    return keepInMemoryOnly("cannot store " + file_.string() +
                                ": it holds values that neither XML nor binary property lists "
                                "can hold together",
                            true);
  }
  const auto outcome = writeFileAtomically(file_, *encoded);
  lastWriteError_.reset();
  if (outcome.stamp) {
    // Recording the new stamp keeps the next reload from taking this write for an outside change.
    // stored_ already included the pending changes, so the file now has them.
    knownStamp_ = outcome.stamp;
    pending_.clear();
  }
  if (!outcome.error.empty()) {
    report_(outcome.error);
    // A stamp beside an error means the new file is in place, so the problem is reported but the
    // write does not count as failed.
    if (!outcome.stamp) lastWriteError_ = outcome.error;
  }
}

}  // namespace drovane
