#import <Foundation/Foundation.h>

#include "platform/bundle/BundleInfo.h"
#include "platform/foundation/AppleText.h"

namespace drovane {

namespace {

// A version is text or absent: another kind in Info.plist counts as absent.
std::optional<std::string> infoText(NSBundle* bundle, NSString* key) {
  id value = [bundle objectForInfoDictionaryKey:key];
  if (![value isKindOfClass:[NSString class]]) return std::nullopt;
  return utf8((NSString*)value);
}

}  // namespace

BundleInfo mainBundleInfo() {
  NSBundle* bundle = NSBundle.mainBundle;
  BundleInfo info;
  info.bundlePath = utf8(bundle.bundlePath);
  info.executablePath = utf8(bundle.executablePath);
  info.shortVersion = infoText(bundle, @"CFBundleShortVersionString");
  info.buildVersion = infoText(bundle, @"CFBundleVersion");
  return info;
}

}  // namespace drovane
