/*
 * Runs the shared log sink suite against the in-memory sink and the file sink. The suite's fixture
 * gets its sink from make and later asks written for the messages, where an absent answer skips
 * the content checks.
 */
#include "LogSinkContract.h"
#include "contract/ContractNames.h"
#include "platform/log/FileLogSink.h"
#include "platform/log/MemoryLogSink.h"
#include "support/TemporaryFolder.h"

namespace drovane::contract {
namespace {

struct Memory {
  static constexpr const char* kName = "Memory";
  static std::shared_ptr<LogSink> make(std::shared_ptr<void>&) {
    return std::make_shared<MemoryLogSink>();
  }
  static std::optional<std::vector<std::string>> written(LogSink& sink) {
    std::vector<std::string> messages;
    // The cast is unchecked; it holds because make above creates exactly this type.
    for (const auto& record : static_cast<MemoryLogSink&>(sink).records()) {
      messages.push_back(record.message);
    }
    return messages;
  }
};

// Its lines carry more than the message (see LogLine); FileLogSinkTests
// reads them. Here: writing never fails, from any thread.
struct File {
  static constexpr const char* kName = "File";
  static std::shared_ptr<LogSink> make(std::shared_ptr<void>& keep) {
    auto folder = std::make_shared<testing::TemporaryFolder>();
    // The local reference ends when make returns, so the fixture's keep must own the folder while
    // the sink is in use. The fixture declares keep before sink, so the sink is destroyed first.
    keep = folder;
    return FileLogSink::open(folder->path() / "drovane.log");
  }
  static std::optional<std::vector<std::string>> written(LogSink&) { return std::nullopt; }
};

using StandIns = ::testing::Types<Memory, File>;
INSTANTIATE_TYPED_TEST_SUITE_P(StandIn, LogSinkContract, StandIns, ImplementationName);

}  // namespace
}  // namespace drovane::contract
