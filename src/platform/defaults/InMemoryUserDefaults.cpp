/*
 * Holds the stored and the registered domain in two maps guarded by one mutex, with reads trying
 * the stored map first. Writes change the stored map, release the mutex and then notify observers,
 * so that an observer may read or write in turn. Nothing touches a file, so a fresh object knows
 * only what its constructor was given.
 */
#include "platform/defaults/InMemoryUserDefaults.h"

namespace drovane {

InMemoryUserDefaults::InMemoryUserDefaults(DefaultsDictionary stored)
    : stored_(std::move(stored)) {}

std::optional<DefaultsValue> InMemoryUserDefaults::object(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (const auto found = stored_.find(key); found != stored_.end()) return found->second;
  if (const auto found = registered_.find(key); found != registered_.end()) return found->second;
  return std::nullopt;
}

bool InMemoryUserDefaults::hasStoredValue(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return stored_.contains(key);
}

DefaultsDictionary InMemoryUserDefaults::storedValues() const {
  std::lock_guard lock(mutex_);
  return stored_;
}

DefaultsDictionary InMemoryUserDefaults::registeredValues() const {
  std::lock_guard lock(mutex_);
  return registered_;
}

void InMemoryUserDefaults::registerDefaults(const DefaultsDictionary& values) {
  std::lock_guard lock(mutex_);
  for (const auto& [key, value] : values) registered_.insert_or_assign(key, value);
}

void InMemoryUserDefaults::set(std::string_view key, DefaultsValue value) {
  {
    std::lock_guard lock(mutex_);
    stored_.insert_or_assign(std::string(key), std::move(value));
  }
  observers_.notify();
}

void InMemoryUserDefaults::remove(std::string_view key) {
  {
    std::lock_guard lock(mutex_);
    // Looking the key up first lets a string_view find the entry without building a string; an
    // absent key erases nothing but still notifies below.
    if (const auto found = stored_.find(key); found != stored_.end()) stored_.erase(found);
  }
  observers_.notify();
}

bool InMemoryUserDefaults::reloadIfChanged() { return false; }

UserDefaults::ObserverToken InMemoryUserDefaults::addObserver(Observer observer) {
  return observers_.add(std::move(observer));
}

void InMemoryUserDefaults::removeObserver(ObserverToken token) { observers_.remove(token); }

}  // namespace drovane
