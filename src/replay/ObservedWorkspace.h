#pragma once

#include <functional>

#include "platform/foundation/ProcessID.h"
#include "platform/workspace/InMemoryWorkspace.h"

namespace drovane {

// The in-memory workspace, with every activation reported to the replay,
// and a hook called whenever a scan asks for the running applications (the
// first thing every scan does), which is where the replay charges a scan's
// cost.
class ObservedWorkspace final : public Workspace {
 public:
  struct Hooks {
    // Called before the list is read, on the reading thread.
    std::function<void()> beforeListing;
    std::function<void(ProcessID target, bool accepted)> onActivate;
  };

  // `inner` must outlive this object.
  explicit ObservedWorkspace(InMemoryWorkspace& inner) : inner_(inner) {}

  void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

  std::vector<RunningApplication> runningApplications() const override {
    if (hooks_.beforeListing) hooks_.beforeListing();
    return inner_.runningApplications();
  }
  ProcessID currentProcess() const override { return inner_.currentProcess(); }
  std::optional<ProcessID> frontmostApplication() const override {
    return inner_.frontmostApplication();
  }
  bool activate(ProcessID target, ProcessID source) override {
    const bool accepted = inner_.activate(target, source);
    if (hooks_.onActivate) hooks_.onActivate(target, accepted);
    return accepted;
  }

 private:
  InMemoryWorkspace& inner_;
  Hooks hooks_;
};

}  // namespace drovane
