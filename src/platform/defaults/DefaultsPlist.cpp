/*
 * Converts defaults values to property-list values and back by visiting the variant on each side.
 * Containers recurse through toPlist and fromPlist for each item, while leaves are handed over
 * unchanged. The two visitors mirror each other, so a change to how one treats a kind needs the
 * matching change in the other, or a domain no longer survives the round trip.
 */
#include "platform/defaults/DefaultsPlist.h"

namespace drovane {

namespace {

// Declared ahead because the item helpers and the visitors call each other.
PlistValue toPlist(const DefaultsValue& value);
DefaultsValue fromPlist(const PlistValue& value);

PlistValue::Array toPlistItems(const DefaultsArray& array) {
  PlistValue::Array items;
  items.reserve(array.size());
  for (const auto& item : array) items.push_back(toPlist(item));
  return items;
}

DefaultsArray fromPlistItems(const PlistValue::Array& array) {
  DefaultsArray items;
  items.reserve(array.size());
  for (const auto& item : array) items.push_back(fromPlist(item));
  return items;
}

// The leaf kinds are the same types on both sides; only containers differ.
struct ToPlist {
  // Catches the kinds without an overload of their own; for an exact match the plain overloads
  // below win over the template.
  template <typename Leaf>
  PlistValue operator()(const Leaf& leaf) const {
    return PlistValue{leaf};
  }
  // Data is a bare byte vector on the defaults side but wrapped in a struct on the other, so it
  // can't pass as a leaf.
  PlistValue operator()(const DefaultsData& data) const { return PlistValue{PlistData{data}}; }
  PlistValue operator()(const DefaultsArray& array) const {
    return PlistValue{toPlistItems(array)};
  }
  // Items keep their order, which set equality depends on.
  PlistValue operator()(const DefaultsSet& set) const {
    return PlistValue{PlistSet{toPlistItems(set.items)}};
  }
  PlistValue operator()(const DefaultsDictionary& dictionary) const {
    PlistValue::Dictionary entries;
    for (const auto& [key, item] : dictionary) entries.emplace(key, toPlist(item));
    return PlistValue{std::move(entries)};
  }
};

struct FromPlist {
  template <typename Leaf>
  DefaultsValue operator()(const Leaf& leaf) const {
    return DefaultsValue(leaf);
  }
  DefaultsValue operator()(const PlistData& data) const { return DefaultsValue(data.bytes); }
  DefaultsValue operator()(const PlistValue::Array& array) const {
    return DefaultsValue(fromPlistItems(array));
  }
  DefaultsValue operator()(const PlistSet& set) const {
    return DefaultsValue(DefaultsSet{fromPlistItems(set.items)});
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
  // The dereference can't meet null: the dictionary overload always builds a DefaultsValue that
  // holds a dictionary.
  return *FromPlist{}(*dictionary).as<DefaultsDictionary>();
}

}  // namespace drovane
