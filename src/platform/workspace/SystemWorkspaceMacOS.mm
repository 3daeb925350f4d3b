#import <AppKit/AppKit.h>

#include "platform/foundation/AppleText.h"
#include "platform/workspace/SystemWorkspace.h"

namespace drovane {

namespace {

class SystemWorkspace final : public Workspace {
 public:
  std::vector<RunningApplication> runningApplications() const override {
    std::vector<RunningApplication> applications;
    for (NSRunningApplication* application in NSWorkspace.sharedWorkspace.runningApplications) {
      applications.push_back({utf8(application.bundleIdentifier), application.processIdentifier});
    }
    return applications;
  }

  ProcessID currentProcess() const override {
    return NSRunningApplication.currentApplication.processIdentifier;
  }

  std::optional<ProcessID> frontmostApplication() const override {
    NSRunningApplication* front = NSWorkspace.sharedWorkspace.frontmostApplication;
    if (front == nil) return std::nullopt;
    return front.processIdentifier;
  }

  bool activate(ProcessID target, ProcessID source) override {
    NSRunningApplication* application =
        [NSRunningApplication runningApplicationWithProcessIdentifier:target];
    if (application == nil) return false;
    if (@available(macOS 14.0, *)) {
      NSRunningApplication* from =
          [NSRunningApplication runningApplicationWithProcessIdentifier:source];
      if (from == nil) from = NSRunningApplication.currentApplication;
      return [application activateFromApplication:from options:0];
    }
    return [application activateWithOptions:0];
  }
};

}  // namespace

std::unique_ptr<Workspace> makeSystemWorkspace() { return std::make_unique<SystemWorkspace>(); }

bool openSystemURL(std::string_view url) {
  NSURL* parsed = [NSURL URLWithString:nsString(url)];
  if (parsed == nil) return false;
  return [NSWorkspace.sharedWorkspace openURL:parsed];
}

}  // namespace drovane
