#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/defaults/DefaultsObservers.h"
#include "platform/defaults/DomainFile.h"
#include "platform/defaults/UserDefaults.h"

namespace drovane {

// User defaults whose persistent domain is one XML property-list file (a
// dictionary at the top level), shared with whoever else edits it, such as
// `drovane-diag defaults write`.
//
// - The file is read at construction. A missing file is an empty domain and
//   is created, with its folders, by the first write.
// - Every `set` and `remove` first picks up an outside change (so it is not
//   lost), then rewrites the whole file atomically (see writeFileAtomically).
//   A write that leaves the domain as it was does not touch the file, but
//   still posts its change notification.
// - Outside changes are seen only through `reloadIfChanged`, which compares
//   the file's identity, size and modification time with the version last
//   read or written and re-reads it when they differ. Reads never touch the
//   disk, so a read never notifies observers.
// - A damaged file (not a property list, or not a dictionary) or one that
//   cannot be read is reported once through `report`, renamed to
//   "<file name>.corrupt" so that nothing overwrites it, and the domain runs
//   on registered defaults only. Found at construction or before a write, it
//   is moved aside at once; found by `reloadIfChanged` it is moved aside only
//   when the next reload finds the very same version, so that a file caught
//   half-written by a non-atomic editor is re-read rather than discarded.
// - A write that cannot be stored keeps the new value in memory, is reported
//   through `report`, and is retried by the next write.
//
// `report` receives one line per problem, with no newline; it is called with
// this object's lock held and must not call back into it.
class FileUserDefaults final : public UserDefaults {
 public:
  using Reporter = std::function<void(std::string_view line)>;

  // Writes the line to standard error, prefixed with "drovane: ".
  static void reportOnStandardError(std::string_view line);

  explicit FileUserDefaults(std::filesystem::path file, Reporter report = reportOnStandardError);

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

  // Brings `stored_` up to date with the file; true when stored values changed.
  bool loadIfChanged(DamagedFile policy);
  bool replaceStored(DefaultsDictionary values);
  bool handleDamage(const std::optional<FileStamp>& stamp, const std::string& reason,
                    DamagedFile policy);
  void writeFile();
  template <typename Change>
  void changeStored(Change change);

  const std::filesystem::path file_;
  const Reporter report_;

  mutable std::mutex mutex_;
  DefaultsDictionary stored_;
  DefaultsDictionary registered_;
  // The version last read, written or reported as damaged; absent = no file.
  std::optional<FileStamp> knownStamp_;
  // A damaged version that one reload has seen and left in place.
  std::optional<FileStamp> suspectStamp_;
  // The last write failed, so the file lags behind `stored_`.
  bool fileBehind_ = false;
  std::optional<std::string> lastWriteError_;
  DefaultsObservers observers_;
};

}  // namespace drovane
