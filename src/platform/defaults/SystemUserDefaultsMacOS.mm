#import <Foundation/Foundation.h>

#include "platform/defaults/SystemDefaultsValues.h"
#include "platform/defaults/SystemUserDefaults.h"
#include "platform/foundation/AppleText.h"
#include "platform/foundation/BundleIdentifier.h"
#include "platform/foundation/ObserverList.h"

namespace drovane {

namespace {

std::optional<DefaultsValue> fromSystem(id object);

// NSNumber hides three kinds: Booleans (their own Core Foundation type),
// reals, and integers, signed or (objCType "Q") unsigned.
DefaultsValue fromNumber(NSNumber* number) {
  CFTypeRef cf = (__bridge CFTypeRef)number;
  if (CFGetTypeID(cf) == CFBooleanGetTypeID()) return number.boolValue != NO;
  if (CFNumberIsFloatType(static_cast<CFNumberRef>(cf))) return number.doubleValue;
  if (std::string_view(number.objCType) == "Q") {
    return unsignedIntegerValue(number.unsignedLongLongValue);
  }
  return static_cast<std::int64_t>(number.longLongValue);
}

DefaultsDictionary fromDictionary(NSDictionary* dictionary) {
  DefaultsDictionary values;
  for (id key in dictionary) {
    if (![key isKindOfClass:[NSString class]]) continue;  // not a property list key
    if (auto value = fromSystem(dictionary[key])) values.emplace(utf8((NSString*)key), *value);
  }
  return values;
}

std::optional<DefaultsValue> fromSystem(id object) {
  if ([object isKindOfClass:[NSString class]]) return DefaultsValue(utf8((NSString*)object));
  if ([object isKindOfClass:[NSNumber class]]) return fromNumber(object);
  if ([object isKindOfClass:[NSDate class]]) {
    return DefaultsValue(DefaultsDate{((NSDate*)object).timeIntervalSinceReferenceDate});
  }
  if ([object isKindOfClass:[NSData class]]) {
    NSData* data = object;
    const auto* bytes = static_cast<const std::uint8_t*>(data.bytes);
    return DefaultsValue(DefaultsData(bytes, bytes + data.length));
  }
  if ([object isKindOfClass:[NSArray class]]) {
    DefaultsArray items;
    for (id item in (NSArray*)object) {
      if (auto value = fromSystem(item)) items.push_back(*value);
    }
    return DefaultsValue(std::move(items));
  }
  if ([object isKindOfClass:[NSDictionary class]]) return DefaultsValue(fromDictionary(object));
  return std::nullopt;
}

// Only for values systemDefaultsCanHold accepts.
id toSystem(const DefaultsValue& value) {
  return std::visit(
      [](const auto& held) -> id {
        using Held = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<Held, std::string>) {
          return nsString(held);
        } else if constexpr (std::is_same_v<Held, std::int64_t>) {
          return [NSNumber numberWithLongLong:held];
        } else if constexpr (std::is_same_v<Held, DefaultsUnsigned>) {
          return [NSNumber numberWithUnsignedLongLong:held.value];
        } else if constexpr (std::is_same_v<Held, double>) {
          return [NSNumber numberWithDouble:held];
        } else if constexpr (std::is_same_v<Held, bool>) {
          return [NSNumber numberWithBool:held];
        } else if constexpr (std::is_same_v<Held, DefaultsDate>) {
          return [NSDate dateWithTimeIntervalSinceReferenceDate:held.sinceReferenceDate];
        } else if constexpr (std::is_same_v<Held, DefaultsData>) {
          return [NSData dataWithBytes:held.data() length:held.size()];
        } else if constexpr (std::is_same_v<Held, DefaultsArray>) {
          NSMutableArray* items = [NSMutableArray arrayWithCapacity:held.size()];
          for (const auto& item : held) [items addObject:toSystem(item)];
          return items;
        } else if constexpr (std::is_same_v<Held, DefaultsDictionary>) {
          NSMutableDictionary* items = [NSMutableDictionary dictionaryWithCapacity:held.size()];
          for (const auto& [key, item] : held) items[nsString(key)] = toSystem(item);
          return items;
        } else {
          return nil;  // wide integers, references, sets: never asked for
        }
      },
      value.storage);
}

class SystemUserDefaults final : public UserDefaults {
 public:
  SystemUserDefaults(NSUserDefaults* defaults, NSString* domain)
      : defaults_(defaults), domain_(domain), seen_(storedValues()) {}

  std::optional<DefaultsValue> object(std::string_view key) const override {
    return fromSystem([defaults_ objectForKey:nsString(key)]);
  }

  bool hasStoredValue(std::string_view key) const override {
    return [defaults_ persistentDomainForName:domain_][nsString(key)] != nil;
  }

  DefaultsDictionary storedValues() const override {
    NSDictionary* domain = [defaults_ persistentDomainForName:domain_];
    return domain ? fromDictionary(domain) : DefaultsDictionary{};
  }

  void registerDefaults(const DefaultsDictionary& values) override {
    NSMutableDictionary* registered = [NSMutableDictionary dictionaryWithCapacity:values.size()];
    for (const auto& [key, value] : values) {
      if (systemDefaultsCanHold(value)) registered[nsString(key)] = toSystem(value);
    }
    [defaults_ registerDefaults:registered];
  }

  void set(std::string_view key, DefaultsValue value) override {
    if (systemDefaultsCanHold(value)) [defaults_ setObject:toSystem(value) forKey:nsString(key)];
    changed();
  }

  void remove(std::string_view key) override {
    [defaults_ removeObjectForKey:nsString(key)];
    changed();
  }

  bool reloadIfChanged() override {
    auto now = storedValues();
    {
      std::lock_guard lock(mutex_);
      if (now == seen_) return false;
      seen_ = std::move(now);
    }
    observers_.notify();
    return true;
  }

  ObserverToken addObserver(Observer observer) override {
    return observers_.add(std::move(observer));
  }
  void removeObserver(ObserverToken token) override { observers_.remove(token); }

 private:
  // Our own write is not "another process's change" at the next reload.
  void changed() {
    auto now = storedValues();
    {
      std::lock_guard lock(mutex_);
      seen_ = std::move(now);
    }
    observers_.notify();
  }

  NSUserDefaults* defaults_;
  NSString* domain_;
  std::mutex mutex_;
  DefaultsDictionary seen_;
  ObserverList<> observers_;
};

}  // namespace

std::unique_ptr<UserDefaults> makeSystemUserDefaults() {
  NSString* domain = NSBundle.mainBundle.bundleIdentifier;
  if (domain == nil) domain = nsString(kBundleIdentifier);
  return std::make_unique<SystemUserDefaults>(NSUserDefaults.standardUserDefaults, domain);
}

std::unique_ptr<UserDefaults> makeSystemUserDefaults(const std::string& suiteName) {
  NSString* suite = nsString(suiteName);
  return std::make_unique<SystemUserDefaults>([[NSUserDefaults alloc] initWithSuiteName:suite],
                                              suite);
}

}  // namespace drovane
