#include <os/log.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/log/Logger.h"
#include "platform/log/SystemLogSink.h"

namespace drovane {

namespace {

class SystemLogSink final : public LogSink {
 public:
  bool hashesPrivateValues() const override { return true; }

  void write(const LogRecord& record) override {
    const os_log_t log = logFor(record.subsystem, record.category);
    const os_log_type_t type =
        record.level == LogLevel::info ? OS_LOG_TYPE_INFO : OS_LOG_TYPE_DEFAULT;
    if (!record.parts) {
      os_log_with_type(log, type, "%{public}s", record.message.c_str());
      return;
    }
    const auto& text = record.parts->text;
    const auto& hashed = record.parts->hashed;
    // The log takes a literal format: one per count of hashed values.
    switch (hashed.size()) {
      case 0:
        os_log_with_type(log, type, "%{public}s", text[0].c_str());
        break;
      case 1:
        os_log_with_type(log, type, "%{public}s%{private, mask.hash}s%{public}s", text[0].c_str(),
                         hashed[0].c_str(), text[1].c_str());
        break;
      case 2:
        os_log_with_type(log, type,
                         "%{public}s%{private, mask.hash}s%{public}s%{private, mask.hash}s"
                         "%{public}s",
                         text[0].c_str(), hashed[0].c_str(), text[1].c_str(), hashed[1].c_str(),
                         text[2].c_str());
        break;
      case 3:
        os_log_with_type(log, type,
                         "%{public}s%{private, mask.hash}s%{public}s%{private, mask.hash}s"
                         "%{public}s%{private, mask.hash}s%{public}s",
                         text[0].c_str(), hashed[0].c_str(), text[1].c_str(), hashed[1].c_str(),
                         text[2].c_str(), hashed[2].c_str(), text[3].c_str());
        break;
      default:
        static_assert(kMaxSystemHashedValues == 4);
        os_log_with_type(log, type,
                         "%{public}s%{private, mask.hash}s%{public}s%{private, mask.hash}s"
                         "%{public}s%{private, mask.hash}s%{public}s%{private, mask.hash}s"
                         "%{public}s",
                         text[0].c_str(), hashed[0].c_str(), text[1].c_str(), hashed[1].c_str(),
                         text[2].c_str(), hashed[2].c_str(), text[3].c_str(), hashed[3].c_str(),
                         text[4].c_str());
        break;
    }
  }

 private:
  // os_log objects live for the process; one per subsystem and category.
  os_log_t logFor(const std::string& subsystem, const std::string& category) {
    std::lock_guard lock(mutex_);
    auto [found, added] = logs_.try_emplace({subsystem, category});
    if (added) found->second = os_log_create(subsystem.c_str(), category.c_str());
    return found->second;
  }

  std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, os_log_t> logs_;
};

}  // namespace

std::shared_ptr<LogSink> makeSystemLogSink() { return std::make_shared<SystemLogSink>(); }

}  // namespace drovane
