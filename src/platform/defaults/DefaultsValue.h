#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace drovane {

struct DefaultsValue;

// The kinds of value a defaults domain can hold: the property-list kinds.
using DefaultsData = std::vector<std::uint8_t>;
using DefaultsArray = std::vector<DefaultsValue>;
using DefaultsDictionary = std::map<std::string, DefaultsValue, std::less<>>;

// A point in time, as property lists store dates.
struct DefaultsDate {
  double secondsSince1970 = 0;
  bool operator==(const DefaultsDate&) const = default;
};

// One stored or registered value. A plain value type: copied freely, compared
// by content. Each constructor picks its kind explicitly, so that a string
// literal never turns into a Boolean and an int never into a real.
struct DefaultsValue {
  using Storage = std::variant<std::string, std::int64_t, double, bool, DefaultsDate, DefaultsData,
                               DefaultsArray, DefaultsDictionary>;

  DefaultsValue() = default;  // the empty string
  DefaultsValue(std::string text) : storage(std::move(text)) {}
  DefaultsValue(std::string_view text) : storage(std::string(text)) {}
  DefaultsValue(const char* text) : storage(std::string(text)) {}
  DefaultsValue(std::int64_t integer) : storage(integer) {}
  DefaultsValue(int integer) : storage(std::int64_t{integer}) {}
  DefaultsValue(double real) : storage(real) {}
  DefaultsValue(bool boolean) : storage(boolean) {}
  DefaultsValue(DefaultsDate date) : storage(date) {}
  DefaultsValue(DefaultsData data) : storage(std::move(data)) {}
  DefaultsValue(DefaultsArray array) : storage(std::move(array)) {}
  DefaultsValue(DefaultsDictionary dictionary) : storage(std::move(dictionary)) {}

  // The value as that kind, or null when it holds another kind.
  template <typename Kind>
  const Kind* as() const {
    return std::get_if<Kind>(&storage);
  }

  bool operator==(const DefaultsValue&) const = default;

  Storage storage;
};

}  // namespace drovane
