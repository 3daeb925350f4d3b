#include "LogSinkContract.h"
#include "contract/ContractNames.h"
#include "platform/log/SystemLogSink.h"

namespace drovane::contract {
namespace {

// The unified log is read with `log show` (docs/macos.md), not from here.
struct System {
  static constexpr const char* kName = "System";
  static std::shared_ptr<LogSink> make(std::shared_ptr<void>&) { return makeSystemLogSink(); }
  static std::optional<std::vector<std::string>> written(LogSink&) { return std::nullopt; }
};

INSTANTIATE_TYPED_TEST_SUITE_P(MacOS, LogSinkContract, System, ImplementationName);

}  // namespace
}  // namespace drovane::contract
