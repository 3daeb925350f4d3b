#pragma once

#include <cstdint>
#include <string>

#include "platform/defaults/UserDefaults.h"
#include "platform/views/Binding.h"

namespace drovane {

// A binding to one stored preference (the platform's app-storage property):
// reads the user defaults with a typed read, falling back to `fallback` when
// the key is missing or holds another kind; writes store the value (each
// write posts the defaults' change notification). `T` is bool,
// std::int64_t or std::string. Main thread only; the defaults outlive it.
template <typename T>
class Stored {
 public:
  Stored(UserDefaults& defaults, std::string key, T fallback)
      : defaults_(&defaults), key_(std::move(key)), fallback_(std::move(fallback)) {}

  T get() const;
  void set(const T& value) const { defaults_->set(key_, DefaultsValue(value)); }

  Binding<T> binding() const {
    return Binding<T>{[self = *this] { return self.get(); },
                      [self = *this](const T& value) { self.set(value); }};
  }

  UserDefaults& defaults() const { return *defaults_; }
  const std::string& key() const { return key_; }

 private:
  UserDefaults* defaults_;
  std::string key_;
  T fallback_;
};

template <>
inline bool Stored<bool>::get() const {
  return defaults_->boolValue(key_).value_or(fallback_);
}
template <>
inline std::int64_t Stored<std::int64_t>::get() const {
  return defaults_->integerValue(key_).value_or(fallback_);
}
template <>
inline std::string Stored<std::string>::get() const {
  return defaults_->stringValue(key_).value_or(fallback_);
}

}  // namespace drovane
