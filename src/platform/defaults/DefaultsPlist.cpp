#include "platform/defaults/DefaultsPlist.h"

namespace drovane {

namespace {

// Property lists count dates from 2001-01-01 UTC.
constexpr double kReferenceDateSince1970 = 978307200.0;

PlistValue toPlist(const DefaultsValue& value);
DefaultsValue fromPlist(const PlistValue& value);

struct ToPlist {
  PlistValue operator()(const std::string& text) const { return PlistValue{text}; }
  PlistValue operator()(std::int64_t integer) const { return PlistValue{integer}; }
  PlistValue operator()(double real) const { return PlistValue{real}; }
  PlistValue operator()(bool boolean) const { return PlistValue{boolean}; }
  PlistValue operator()(const DefaultsDate& date) const {
    return PlistValue{PlistDate{date.secondsSince1970 - kReferenceDateSince1970}};
  }
  PlistValue operator()(const DefaultsData& data) const { return PlistValue{PlistData{data}}; }
  PlistValue operator()(const DefaultsArray& array) const {
    PlistValue::Array items;
    items.reserve(array.size());
    for (const auto& item : array) items.push_back(toPlist(item));
    return PlistValue{std::move(items)};
  }
  PlistValue operator()(const DefaultsDictionary& dictionary) const {
    PlistValue::Dictionary entries;
    for (const auto& [key, item] : dictionary) entries.emplace(key, toPlist(item));
    return PlistValue{std::move(entries)};
  }
};

struct FromPlist {
  DefaultsValue operator()(const std::string& text) const { return DefaultsValue(text); }
  DefaultsValue operator()(std::int64_t integer) const { return DefaultsValue(integer); }
  DefaultsValue operator()(double real) const { return DefaultsValue(real); }
  DefaultsValue operator()(bool boolean) const { return DefaultsValue(boolean); }
  DefaultsValue operator()(const PlistDate& date) const {
    return DefaultsValue(DefaultsDate{date.sinceReferenceDate + kReferenceDateSince1970});
  }
  DefaultsValue operator()(const PlistData& data) const { return DefaultsValue(data.bytes); }
  DefaultsValue operator()(const PlistValue::Array& array) const {
    DefaultsArray items;
    items.reserve(array.size());
    for (const auto& item : array) items.push_back(fromPlist(item));
    return DefaultsValue(std::move(items));
  }
  DefaultsValue operator()(const PlistValue::Dictionary& dictionary) const {
    DefaultsDictionary entries;
    for (const auto& [key, item] : dictionary) entries.emplace(key, fromPlist(item));
    return DefaultsValue(std::move(entries));
  }
};

PlistValue toPlist(const DefaultsValue& value) { return std::visit(ToPlist{}, value.storage); }
DefaultsValue fromPlist(const PlistValue& value) { return std::visit(FromPlist{}, value.value); }

}  // namespace

PlistValue domainToPlist(const DefaultsDictionary& domain) { return ToPlist{}(domain); }

std::optional<DefaultsDictionary> domainFromPlist(const PlistValue& plist) {
  const auto* dictionary = plist.as<PlistValue::Dictionary>();
  if (dictionary == nullptr) return std::nullopt;
  return *FromPlist{}(*dictionary).as<DefaultsDictionary>();
}

}  // namespace drovane
