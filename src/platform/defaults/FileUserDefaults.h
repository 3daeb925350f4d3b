#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/defaults/DomainFile.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/foundation/ObserverList.h"
#include "platform/plist/PropertyList.h"

namespace drovane {

// User defaults whose persistent domain is one property-list file (a
// dictionary at the top level), shared with whoever else edits it, such as
// `drovane-diag defaults write`.
//
// - The file is read at construction. A missing file is an empty domain and
//   is created, with its folders, by the first write.
// - Every `set` and `remove` takes the domain's lock (see DomainLock), picks
//   up an outside change (so it is not lost), rewrites the whole file
//   atomically (see writeFileAtomically) and lets go, so that writers in
//   several processes never lose each other's keys. A write that leaves the
//   domain as it was does not touch the file, but still posts its change
//   notification.
// - Every value of every property-list kind survives a rewrite unchanged. The
//   file keeps the encoding it was read in (XML or binary; a new file, or one
//   in the old text form, is written as XML), unless the domain holds a value
//   that encoding cannot hold exactly: then the other one is used (sets,
//   UIDs, dates off whole seconds and unusual not-a-number reals need
//   binary; integers beyond 128 bits need XML; see xmlHoldsExactly). A
//   domain holding both kinds cannot be stored: its writes fail as below.
// - Outside changes are seen only through `reloadIfChanged`, which compares
//   the file's identity, size and modification time with the version last
//   read or written and re-reads it when they differ. Reads never touch the
//   disk, so a read never notifies observers.
// - A damaged file (read, but not a property list or not a dictionary) is
//   reported once through `report`, renamed to "<file name>.corrupt" (or the
//   first free "<file name>.corrupt-N"; nothing is ever overwritten) and the
//   domain runs on registered defaults only. Found at construction or before
//   a write, it is moved aside at once; found by `reloadIfChanged` it is
//   moved aside only when the next reload finds the very same version, so
//   that a file caught half-written by a non-atomic editor is re-read rather
//   than discarded. A damaged file that cannot be moved aside stays, and is
//   then treated as unreadable.
// - A path that cannot be read (a folder, a FIFO or other non-regular file,
//   permission denied, an I/O error) is reported once and left exactly where
//   it is; the values in memory stay, and writes are kept in memory and
//   reported as failed rather than replace what could not be read. Each
//   write tries to read it again.
// - A write that cannot be stored (the lock not taken within `lockWait`, the
//   disk refusing) keeps the new value in memory, is reported through
//   `report`, and is retried by the next write.
//
// `report` receives one line per problem, with no newline; it is called with
// this object's lock held and must not call back into it.
class FileUserDefaults final : public UserDefaults {
 public:
  using Reporter = std::function<void(std::string_view line)>;

  // Writes the line to standard error, prefixed with "drovane: ".
  static void reportOnStandardError(std::string_view line);

  // How long a write waits for another writer's lock: long enough for any
  // sane rewrite of a small file, short enough not to stall the caller.
  static constexpr std::chrono::milliseconds kDefaultLockWait{1000};

  explicit FileUserDefaults(std::filesystem::path file, Reporter report = reportOnStandardError,
                            std::chrono::milliseconds lockWait = kDefaultLockWait);

  std::optional<DefaultsValue> object(std::string_view key) const override;
  bool hasStoredValue(std::string_view key) const override;
  DefaultsDictionary storedValues() const override;
  void registerDefaults(const DefaultsDictionary& values) override;
  void set(std::string_view key, DefaultsValue value) override;
  void remove(std::string_view key) override;
  bool reloadIfChanged() override;
  ObserverToken addObserver(Observer observer) override;
  void removeObserver(ObserverToken token) override;

  const std::filesystem::path& file() const { return file_; }

  // Why the last `set` or `remove` could not be stored on disk; absent when
  // it was (or did not need to be). Tools use it to tell the user.
  std::optional<std::string> lastWriteError() const;

 private:
  enum class DamagedFile { moveAsideNow, moveAsideWhenSeenTwice };
  enum class Lock { held, notHeld };  // whether the caller holds the domain lock
  enum class Reread { ifChanged, always };

  // Brings `stored_` up to date with the file; true when stored values changed.
  bool loadIfChanged(DamagedFile policy, Lock lock, Reread reread);
  bool replaceStored(DefaultsDictionary values);
  bool handleDamage(const std::optional<FileStamp>& stamp, const std::string& reason,
                    DamagedFile policy, Lock lock);
  void handleUnreadable(const std::optional<FileStamp>& stamp, const std::string& reason);
  void writeFile();
  void keepInMemoryOnly(std::string error, bool reportIt);
  // Sets `key` to the value, or removes it for none.
  void changeStored(std::string_view key, std::optional<DefaultsValue> change);

  const std::filesystem::path file_;
  const Reporter report_;
  const std::chrono::milliseconds lockWait_;

  mutable std::mutex mutex_;
  DefaultsDictionary stored_;
  DefaultsDictionary registered_;
  // The version last read, written or reported as damaged; absent = no file.
  std::optional<FileStamp> knownStamp_;
  // A damaged version that one reload has seen and left in place.
  std::optional<FileStamp> suspectStamp_;
  // The encoding the file was read in, kept by rewrites.
  PropertyListFormat format_ = PropertyListFormat::xml;
  // Why the file at the path must not be replaced (it could not be read);
  // absent when writes may go ahead.
  std::optional<std::string> refusal_;
  // Changes the file lacks because their write failed (none = a removal),
  // applied again over every version read until a write stores them.
  std::map<std::string, std::optional<DefaultsValue>, std::less<>> pending_;
  std::optional<std::string> lastWriteError_;
  ObserverList<> observers_;
};

}  // namespace drovane
