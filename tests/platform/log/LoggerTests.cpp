/*
 * Follows log calls from the format string to what the sinks receive, and records from there to
 * the text of a finished line. The fixture sends a Logger into a MemoryLogSink, whose records the
 * tests read back; other tests add an observer, a sink that hashes for itself, or a real stream.
 * Masks are compared with those of LogMasker::forThisProcess, which works because equal values
 * give equal masks within a process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/BundleIdentifier.h"
#include "platform/log/LogCategory.h"
#include "platform/log/LogLine.h"
#include "platform/log/Logger.h"
#include "platform/log/MemoryLogSink.h"
#include "platform/log/StderrLogSink.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class LoggerTest : public ::testing::Test {
 protected:
  // Must stay declared before log, whose initialiser copies this pointer into its list of sinks.
  std::shared_ptr<MemoryLogSink> memory = std::make_shared<MemoryLogSink>();
  Logger log{std::string(kBundleIdentifier), std::string(kFinishLogCategory), {memory}};
};

TEST_F(LoggerTest, RecordsSubsystemCategoryLevelAndMaskedMessage) {
  const std::string id = "0F6C2D3B-8E2A-4B8E-9C1D-2F3A4B5C6D7E";
  const std::string url = "file:///Users/someone/Documents/Taxes/";
  // Even the one-character value "-" is hashed when its placeholder says private, so it cannot be
  // told from a real value by its look.
  log.info("release id=%{public}s destination=%{private,mask.hash}s undo=%{private,mask.hash}s", id,
           url, "-");
  // write takes the level as an argument, where info sets it itself. The 2L matches the long that
  // %ld asks for.
  log.write(LogLevel::defaultLevel, "shallow evicted=%{public}ld", 2L);

  const std::vector<LogRecord> records = memory->records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].subsystem, "com.drovane.Drovane");
  EXPECT_EQ(records[0].category, "Finish");
  EXPECT_EQ(records[0].level, LogLevel::info);
  EXPECT_EQ(records[0].message, "release id=" + id +
                                    " destination=" + LogMasker::forThisProcess()->mask(url) +
                                    " undo=" + LogMasker::forThisProcess()->mask("-"));
  EXPECT_THAT(records[0].message, Not(HasSubstr("Taxes")));
  EXPECT_EQ(records[1], (LogRecord{"com.drovane.Drovane", "Finish", LogLevel::defaultLevel,
                                   "shallow evicted=2"}));
}

TEST_F(LoggerTest, AnotherCategorySharesTheSinks) {
  // withCategory returns a second Logger and leaves log as it was: the records below show Trace
  // for one and Finish for the other, in one sink and in the order of the calls.
  const Logger trace = log.withCategory(std::string(kTraceLogCategory));
  trace.info("%{public}s", std::string("undo state=bare"));
  // %{bool}d turns the argument into a word, so false is logged as "false" and not as 0.
  log.info("verified quick id=%{public}s confirmed=%{bool}d", "Q", false);

  const std::vector<LogRecord> records = memory->records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].category, "Trace");
  EXPECT_EQ(records[0].message, "undo state=bare");
  EXPECT_EQ(records[1].category, "Finish");
  EXPECT_EQ(records[1].message, "verified quick id=Q confirmed=false");
}

TEST_F(LoggerTest, ADefaultLoggerWritesNowhereAndAClearedSinkIsEmpty) {
  Logger silent;
  silent.info("id=%{public}s", "x");
  log.info("a");
  memory->clear();
  EXPECT_TRUE(memory->records().empty());
}

TEST_F(LoggerTest, ObserverSeesEachRecordAndMayLogAgain) {
  std::vector<std::string> seen;
  // The callback runs while a record is being written, so logging from inside it must neither hang
  // nor disturb that write. The echo goes to a sink of its own, which is why seen holds just "one"
  // and "two".
  auto observed = std::make_shared<MemoryLogSink>([&](const LogRecord& record) {
    seen.push_back(record.message);
    if (record.category == "Finish") {
      Logger(record.subsystem, "Trace", {std::make_shared<MemoryLogSink>()}).info("echo");
    }
  });
  // The null entry checks that a Logger passes over a missing sink and still writes to the others.
  Logger logger(std::string(kBundleIdentifier), "Finish", {observed, nullptr});
  logger.info("one");
  logger.info("two");
  EXPECT_THAT(seen, ElementsAre("one", "two"));
  EXPECT_THAT(observed->messages(), ElementsAre("one", "two"));
}

TEST_F(LoggerTest, SeveralThreadsLogSafelyAndKeepTheirOwnOrder) {
  constexpr int kThreads = 4;
  constexpr int kLines = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < kLines; ++i) log.info("thread=%{public}d line=%{public}d", t, i);
    });
  }
  for (auto& thread : threads) thread.join();

  // Lines of different threads may interleave in any way, so the test keeps one counter per thread
  // and asks only that each thread's own numbers run 0, 1, 2 up to 499.
  std::vector<int> nextLine(kThreads, 0);
  const std::vector<std::string> messages = memory->messages();
  ASSERT_EQ(messages.size(), static_cast<std::size_t>(kThreads * kLines));
  for (const std::string& message : messages) {
    int thread = -1;
    int line = -1;
    // Both numbers must parse; a line torn by another thread's write would fail here before thread
    // is used as an index.
    ASSERT_EQ(std::sscanf(message.c_str(), "thread=%d line=%d", &thread, &line), 2);
    EXPECT_EQ(line, nextLine[thread]++);
  }
}

// A sink that hashes private values itself, as the system log does.
class SelfHashingSink final : public LogSink {
 public:
  bool hashesPrivateValues() const override { return true; }
  void write(const LogRecord& record) override { records.push_back(record); }
  std::vector<LogRecord> records;
};

TEST_F(LoggerTest, OnlyASelfHashingSinkGetsTheMessageSplitAroundItsPrivateValues) {
  auto system = std::make_shared<SelfHashingSink>();
  const Logger both(std::string(kBundleIdentifier), "Finish", {memory, system});
  // The public value is merged into the text around it, and the private one cuts the text in two.
  // One private value thus gives two text pieces, the last of them empty because the format ends
  // with the placeholder.
  both.info("release id=%{public}s destination=%{private,mask.hash}s", "ID-9", "file:///Secret/");

  ASSERT_EQ(system->records.size(), 1u);
  ASSERT_TRUE(system->records[0].parts);
  EXPECT_EQ(system->records[0].parts->hashed, std::vector<std::string>{"file:///Secret/"});
  EXPECT_EQ(system->records[0].parts->text,
            (std::vector<std::string>{"release id=ID-9 destination=", ""}));
  EXPECT_THAT(system->records[0].message, Not(HasSubstr("Secret")));

  const auto records = memory->records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_FALSE(records[0].parts) << "other sinks never see a private value";
  // Both sinks get the same masked message; the parts come in addition to it and do not replace
  // it.
  EXPECT_EQ(records[0].message, system->records[0].message);
}

TEST(LogLine, LineCarriesTimeSourceLevelAndEscapedMessage) {
  const LogRecord record{"com.drovane.Drovane", "Trace", LogLevel::info,
                         "notice title=\"a\nfake line\" tab\there back\\slash \x01"};
  // The line break inside the title must come out as a backslash and an n, or a logged value could
  // start a line that looks like a record of its own. The backslash is doubled so that escaped
  // text stays unambiguous, and the control byte becomes \x01.
  EXPECT_EQ(formatLogLine(record, 1714564800.123),
            "2024-05-01T12:00:00.123Z com.drovane.Drovane[Trace] info: "
            "notice title=\"a\\nfake line\" tab\\there back\\\\slash \\x01\n");
  // A time before 1970 is written as the epoch itself, so -1.0 gives second 0 and not 23:59:59 of
  // the day before.
  EXPECT_EQ(formatLogLine(LogRecord{"s", "c", LogLevel::defaultLevel, "m"}, -1.0),
            "1970-01-01T00:00:00.000Z s[c] default: m\n");
}

TEST(StderrLogSink, WritesOneLinePerRecord) {
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  {
    Logger logger("com.drovane.Drovane", "Finish", {std::make_shared<StderrLogSink>(stream)});
    logger.info("quick id=%{public}s", "Q1");
    logger.write(LogLevel::defaultLevel, "shallow evicted=%{public}ld", 1L);
  }
  // A stream open for both writing and reading needs a repositioning call between the two; this
  // one also goes back to the first line.
  std::rewind(stream);
  char buffer[512] = {};
  const std::size_t length = std::fread(buffer, 1, sizeof buffer - 1, stream);
  std::fclose(stream);
  const std::string text(buffer, length);
  // The leading space stands after the timestamp, which changes from run to run and is therefore
  // left out of the comparison.
  EXPECT_THAT(text, HasSubstr(" com.drovane.Drovane[Finish] info: quick id=Q1\n"));
  EXPECT_THAT(text, HasSubstr(" com.drovane.Drovane[Finish] default: shallow evicted=1\n"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

}  // namespace
}  // namespace drovane
