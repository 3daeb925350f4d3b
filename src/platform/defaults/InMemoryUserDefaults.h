#pragma once

#include <mutex>

#include "platform/defaults/UserDefaults.h"
#include "platform/foundation/ObserverList.h"

namespace drovane {

// User defaults that live only in memory: for tests and the replay tool. The
// persistent domain starts as `stored` and nobody else can change it, so
// `reloadIfChanged` always answers false.
class InMemoryUserDefaults final : public UserDefaults {
 public:
  explicit InMemoryUserDefaults(DefaultsDictionary stored = {});

  std::optional<DefaultsValue> object(std::string_view key) const override;
  bool hasStoredValue(std::string_view key) const override;
  DefaultsDictionary storedValues() const override;
  void registerDefaults(const DefaultsDictionary& values) override;
  void set(std::string_view key, DefaultsValue value) override;
  void remove(std::string_view key) override;
  bool reloadIfChanged() override;
  ObserverToken addObserver(Observer observer) override;
  void removeObserver(ObserverToken token) override;

  // A copy of the registration domain, so tests can tell registered from stored.
  DefaultsDictionary registeredValues() const;

 private:
  mutable std::mutex mutex_;
  DefaultsDictionary stored_;
  DefaultsDictionary registered_;
  ObserverList<> observers_;
};

}  // namespace drovane
