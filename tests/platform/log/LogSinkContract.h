// What every log sink does: a typed suite, instantiated for the stand-ins
// in LogSinkContractTest.cpp and for the unified log in
// LogSinkContractMacOSTest.mm. Traits: `kName`;
// `static std::shared_ptr<LogSink> make(std::shared_ptr<void>& keep)`; and
// `static std::optional<std::vector<std::string>> written(LogSink&)`, the
// messages written so far in order, or absent for a sink nobody can read
// back from the test (the cases then check only that writing never fails).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/LogFormat.h"
#include "platform/log/LogSink.h"

namespace drovane::contract {

inline LogRecord contractRecord(std::string message, LogLevel level = LogLevel::defaultLevel) {
  return LogRecord{"com.drovane.Drovane", "Finish", level, std::move(message)};
}

template <typename Traits>
class LogSinkContract : public ::testing::Test {
 protected:
  std::shared_ptr<void> keep;
  std::shared_ptr<LogSink> sink = Traits::make(keep);
};

TYPED_TEST_SUITE_P(LogSinkContract);

TYPED_TEST_P(LogSinkContract, AnyMessageIsWrittenWithoutFailingAtBothLevels) {
  const std::vector<std::string> messages{"", "release id=0F6C2D3B destination=9a1f",
                                          std::string(20000, 'x'), "bad UTF-8: \xff\xfe\xc3",
                                          "line\nbreaks and a % sign %s %{public}s"};
  for (const auto& message : messages) this->sink->write(contractRecord(message));
  this->sink->write(contractRecord("detail", LogLevel::info));
  LogRecord split = contractRecord("quick destination=<hash>");
  split.parts = LogMessageParts{{"quick destination=", ""}, {"file:///Secret/"}};
  this->sink->write(split);

  if (const auto written = TypeParam::written(*this->sink)) {
    ASSERT_EQ(written->size(), messages.size() + 2);
    EXPECT_EQ(written->at(1), messages[1]);
    EXPECT_EQ(written->back(), "quick destination=<hash>") << "the masked message, never the parts";
  }
}

TYPED_TEST_P(LogSinkContract, SeveralThreadsWriteAtOnceAndEachKeepsItsOrder) {
  constexpr int kThreads = 4, kEach = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < kEach; ++i) {
        this->sink->write(contractRecord(std::to_string(t) + ":" + std::to_string(i)));
      }
    });
  }
  for (auto& thread : threads) thread.join();

  const auto written = TypeParam::written(*this->sink);
  if (!written) return;
  ASSERT_EQ(written->size(), static_cast<std::size_t>(kThreads * kEach));
  std::vector<int> next(kThreads, 0);
  for (const auto& message : *written) {
    const int t = message[0] - '0';
    EXPECT_EQ(message, std::to_string(t) + ":" + std::to_string(next[t]++));
  }
}

REGISTER_TYPED_TEST_SUITE_P(LogSinkContract, AnyMessageIsWrittenWithoutFailingAtBothLevels,
                            SeveralThreadsWriteAtOnceAndEachKeepsItsOrder);

}  // namespace drovane::contract
