#include "platform/foundation/AppleText.h"

namespace drovane {

std::string utf8(CFStringRef text) {
  if (text == nullptr) return {};
  const CFRange whole = CFRangeMake(0, CFStringGetLength(text));
  CFIndex size = 0;
  CFStringGetBytes(text, whole, kCFStringEncodingUTF8, '?', false, nullptr, 0, &size);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  CFStringGetBytes(text, whole, kCFStringEncodingUTF8, '?', false,
                   reinterpret_cast<unsigned char*>(bytes.data()), size, &size);
  bytes.resize(static_cast<std::size_t>(size));
  return bytes;
}

std::string utf8(NSString* text) { return utf8((__bridge CFStringRef)text); }

ScopedCFTypeRef<CFStringRef> cfString(std::string_view text) {
  auto made = ScopedCFTypeRef<CFStringRef>::assume(CFStringCreateWithBytes(
      kCFAllocatorDefault, reinterpret_cast<const unsigned char*>(text.data()),
      static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, false));
  return made ? made
              : ScopedCFTypeRef<CFStringRef>::assume(CFStringCreateWithBytes(
                    kCFAllocatorDefault, nullptr, 0, kCFStringEncodingUTF8, false));
}

NSString* nsString(std::string_view text) {
  return (__bridge_transfer NSString*)cfString(text).release();
}

}  // namespace drovane
