#import <Foundation/Foundation.h>
#include <dispatch/dispatch.h>
#include <mach/mach_time.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <list>
#include <map>
#include <thread>

#include "platform/runtime/DelayedWork.h"
#include "platform/runtime/SystemRuntime.h"
#include "platform/runtime/TimerSchedule.h"

namespace drovane {

namespace {

class ContinuousClock final : public Clock {
 public:
  ContinuousClock() { mach_timebase_info(&timebase_); }

  // mach_continuous_time, unlike mach_absolute_time, includes sleep: an
  // age measured across a night with the lid closed is a night long.
  double uptime() const override {
    const double ticks = static_cast<double>(mach_continuous_time());
    return ticks * timebase_.numer / timebase_.denom / 1e9;
  }

  double wallTime() const override { return NSDate.date.timeIntervalSince1970; }

  void sleepFor(double seconds) override {
    if (!(seconds > 0)) return;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }

 private:
  mach_timebase_info_data_t timebase_{};
};

// Work on a queue that outlives the runtime is dropped, as the interface
// promises: dispatch queues cannot be emptied, so each item asks first.
using Alive = std::shared_ptr<std::atomic<bool>>;

class DispatchQueue final : public SerialQueue {
 public:
  DispatchQueue(std::string label, QueuePriority priority, Alive alive)
      : label_(std::move(label)), alive_(std::move(alive)) {
    const dispatch_qos_class_t qos =
        priority == QueuePriority::utility ? QOS_CLASS_UTILITY : QOS_CLASS_USER_INITIATED;
    queue_ = dispatch_queue_create(
        label_.c_str(), dispatch_queue_attr_make_with_qos_class(DISPATCH_QUEUE_SERIAL, qos, 0));
  }

  const std::string& label() const override { return label_; }

  void post(Work work) override {
    Alive alive = alive_;
    dispatch_async(queue_, ^{
      if (alive->load()) work();
    });
  }

 private:
  std::string label_;
  Alive alive_;
  dispatch_queue_t queue_;
};

class SystemRuntime final : public Runtime {
 public:
  ~SystemRuntime() override {
    alive_->store(false);
    for (auto& [id, timer] : timers_) [timer.timer invalidate];
  }

  Clock& clock() override { return clock_; }

  TimerId addRepeatingTimer(double interval, Work action) override {
    const TimerId id{++lastTimer_};
    auto& timer = timers_[id.value];
    timer.action = std::make_shared<Work>(std::move(action));
    schedule(timer, sanitizedTimerInterval(interval));
    return id;
  }

  std::optional<double> timerInterval(TimerId id) const override {
    const auto found = timers_.find(id.value);
    if (found == timers_.end()) return std::nullopt;
    return found->second.interval;
  }

  void setTimerInterval(TimerId id, double interval) override {
    const auto found = timers_.find(id.value);
    if (found == timers_.end()) return;
    interval = sanitizedTimerInterval(interval);
    if (interval == found->second.interval) return;
    [found->second.timer invalidate];
    schedule(found->second, interval);
  }

  void invalidateTimer(TimerId id) override {
    const auto found = timers_.find(id.value);
    if (found == timers_.end()) return;
    [found->second.timer invalidate];
    timers_.erase(found);
  }

  void postToMain(Work work) override {
    Alive alive = alive_;
    dispatch_async(dispatch_get_main_queue(), ^{
      if (alive->load()) work();
    });
  }

  void postToMainAfter(double seconds, Work work) override {
    if (!(seconds > 0)) seconds = 0;
    const auto ticket = delayed_->add(clock_.uptime() + seconds, std::move(work));
    Alive alive = alive_;
    std::shared_ptr<DelayedWork> delayed = delayed_;
    const auto nanoseconds = static_cast<std::int64_t>(std::ceil(seconds * NSEC_PER_SEC));
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, nanoseconds), dispatch_get_main_queue(), ^{
      if (!alive->load()) return;
      for (auto& due : delayed->takeThrough(ticket)) due();
    });
  }

  SerialQueue& makeSerialQueue(std::string label, QueuePriority priority) override {
    return queues_.emplace_back(std::move(label), priority, alive_);
  }

 private:
  struct Timer {
    std::shared_ptr<Work> action;
    double interval = 0;
    NSTimer* timer = nil;
  };

  // NSTimer keeps its phase and fires once for any firings it missed, as
  // the interface asks. The block holds the action, not the runtime.
  static void schedule(Timer& timer, double interval) {
    timer.interval = interval;
    std::shared_ptr<Work> action = timer.action;
    timer.timer = [NSTimer timerWithTimeInterval:interval
                                         repeats:YES
                                           block:^(NSTimer*) {
                                             (*action)();
                                           }];
    [NSRunLoop.mainRunLoop addTimer:timer.timer forMode:NSRunLoopCommonModes];
  }

  ContinuousClock clock_;
  Alive alive_ = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<DelayedWork> delayed_ = std::make_shared<DelayedWork>();
  std::map<std::uint64_t, Timer> timers_;
  std::uint64_t lastTimer_ = 0;
  std::list<DispatchQueue> queues_;
};

}  // namespace

std::unique_ptr<Runtime> makeSystemRuntime() { return std::make_unique<SystemRuntime>(); }

}  // namespace drovane
