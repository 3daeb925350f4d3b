#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/defaults/DefaultsValue.h"

namespace drovane {

// The application's user defaults: a persistent domain (what the user or the
// application stored) over a volatile registration domain (the defaults
// registered at each launch, never stored). A read answers from the
// persistent domain when it holds the key, else from the registration domain.
//
// Threads: every operation may be called from any thread; implementations
// serialise access internally. Observers are called synchronously, after the
// change is in place and without any internal lock held (so an observer may
// read or write defaults): for `set` and `remove` on the thread that wrote,
// for `reloadIfChanged` on the thread that called it.
//
// Change notification: every `set` and every `remove` posts exactly one, even
// when the value stays the same or the key was absent (listeners refresh on
// every write, with no duplicate filtering). `registerDefaults` posts none.
// A reload posts one only when it changed a stored value.
class UserDefaults {
 public:
  using Observer = std::function<void()>;
  using ObserverToken = std::uint64_t;

  virtual ~UserDefaults() = default;

  // The stored value, else the registered one, else absent.
  virtual std::optional<DefaultsValue> object(std::string_view key) const = 0;

  // True when the persistent domain holds the key (whatever its kind).
  virtual bool hasStoredValue(std::string_view key) const = 0;

  // A copy of the whole persistent domain.
  virtual DefaultsDictionary storedValues() const = 0;

  // Adds `values` to the registration domain, replacing registered values of
  // the same keys. Nothing is stored and no notification is posted.
  virtual void registerDefaults(const DefaultsDictionary& values) = 0;

  // Stores `value` under `key` in the persistent domain; posts one change.
  virtual void set(std::string_view key, DefaultsValue value) = 0;

  // Removes `key` from the persistent domain; posts one change.
  virtual void remove(std::string_view key) = 0;

  // Picks up changes that another process made to the persistent domain and
  // tells whether stored values changed (then observers were notified). The
  // running program calls it once per poll on the main thread. Domains that
  // nobody else can change answer false.
  virtual bool reloadIfChanged() = 0;

  // Registers `observer` for change notifications; the token removes it.
  virtual ObserverToken addObserver(Observer observer) = 0;

  // Once this returns, `token`'s observer is not called again: neither by
  // later notifications nor later in one being delivered on this thread (an
  // observer may remove itself or others). A call already running on another
  // thread may still finish. Unknown tokens are ignored.
  virtual void removeObserver(ObserverToken token) = 0;

  // Typed reads. A value of another kind reads as absent, so each caller
  // decides its own fallback:
  // - boolValue: only Booleans. A stored string "false" or an integer 0 is
  //   not a Boolean false.
  // - integerValue: integers; a real reads as its value truncated toward
  //   zero, as the platform's integer reading of a number does (a real
  //   outside the 64-bit range, infinite or not a number reads as absent).
  //   An integer above the signed 64-bit range, or wider, reads as absent.
  //   Booleans and strings are not integers.
  // - stringValue: only strings; a stored integer is not a string.
  std::optional<bool> boolValue(std::string_view key) const;
  std::optional<std::int64_t> integerValue(std::string_view key) const;
  std::optional<std::string> stringValue(std::string_view key) const;
};

}  // namespace drovane
