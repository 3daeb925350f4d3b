/*
 * Tests how the pipeline turns vanished transfers into finish reports, using disk checks that run
 * one after another, each with a two-second deadline. A virtual runtime supplies the clock and the
 * queue, so checks and timeouts happen as a test advances the time, at exact moments. Tests script
 * the answers and the cost of the probes in the fixture first, then call reportFinishes, then
 * advance. What comes out is recorded in three places: the delivered reports, the ids probed and
 * the log lines. The cases cover separate reports, batches, late answers, quick copies and a
 * pipeline destroyed with work pending.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/foundation/BundleIdentifier.h"
#include "platform/log/MemoryLogSink.h"
#include "platform/runtime/VirtualRuntime.h"
#include "preferences/PreferenceKeys.h"
#include "support/Vocabulary.h"
#include "tracking/FinishPipeline.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace key = preference_key;

// An id also serves as the item name and as the last part of the target path, so one constant
// identifies a transfer in the labels, the probes and the log.
const std::string kIdA = "0A1B2C3D-0000-4000-8000-00000000000A";
const std::string kIdB = "0A1B2C3D-0000-4000-8000-00000000000B";
const std::string kIdC = "0A1B2C3D-0000-4000-8000-00000000000C";
const std::string kQuickID = "0A1B2C3D-0000-4000-8000-0000000000DD";

FileURL url(std::string_view path) { return *FileURL::fromPath(path); }

CopyDestination destination(std::string_view target) {
  return CopyDestination{url(target), url("/Users/me/source"), 0, 0, std::nullopt};
}

// Half-way through when it vanished: "ended" unless the disk proves more.
Transfer finished(std::string id, bool withDestination = true) {
  Transfer transfer;
  transfer.id = id;
  transfer.primaryLabel = "Copying \u201c" + id + "\u201d to \u201cDocs\u201d";
  transfer.secondaryLabel = "5 MB of 10 MB";
  transfer.fractionCompleted = 0.5;
  // Without a destination there is nothing to probe, so such a transfer is reported at once from
  // its signs.
  if (withDestination) transfer.destination = destination("/Users/me/Docs/" + id);
  return transfer;
}

Transfer stoppedTransfer(std::string id) {
  Transfer transfer = finished(std::move(id));
  // The flag settles the outcome by itself: a stopped transfer still has a destination here, yet
  // it is not probed.
  transfer.stopped = true;
  return transfer;
}

// The joined ids name transfers that the quick copy may belong to. They let it be confirmed while
// transfers are still shown.
PendingQuickCopy quickCopy(std::vector<std::string> joined = {}) {
  return PendingQuickCopy{
      QuickCopyCheck{destination("/Users/me/Docs/a.txt"), std::move(joined), std::nullopt},
      kQuickID};
}

// What a scripted probe answers and how long (virtual seconds) it takes.
struct Answer {
  // The cost moves the virtual clock while the probe holds the serial queue, so it also delays
  // each check queued behind it.
  double cost = 0.1;
  CheckResult result = CheckResult::proof(TransferOutcome::complete);
};

struct Delivered {
  // The virtual uptime at delivery, which starts at 100 and not at 0.
  double at;
  FinishReport report;
};

class FinishPipelineTest : public ::testing::Test {
 protected:
  FinishPipelineTest() {
    // Switches on the Trace lines that several tests compare.
    defaults.set(key::kQaTrace, true);
    pipeline = makePipeline();
  }

  std::shared_ptr<FinishPipeline> makePipeline() {
    DiskChecks disk;
    disk.finished = [this](const Transfer& transfer, double, const CopyDestination&) {
      // Noted before the cost is spent, so a probe that answers too late is still listed.
      probed.push_back(transfer.id);
      // An id without a scripted answer gets the default: complete after 0.1 seconds.
      const Answer answer = answers.contains(transfer.id) ? answers.at(transfer.id) : Answer{};
      runtime.clock().sleepFor(answer.cost);
      return answer.result;
    };
    disk.quickCopy = [this](double now, double, const CopyDestination&) {
      quickProbedAt = now;
      runtime.clock().sleepFor(quickAnswer.cost);
      // The quick probe answers yes or no, so any outcome counts as proof and an empty CheckResult
      // as none.
      return quickAnswer.result.outcome.has_value();
    };
    FinishPipelineHost host;
    // These callbacks read the fixture's flags when the pipeline asks, so a test can change them
    // without building a new pipeline.
    host.permissionGranted = [this] { return permission; };
    host.transfersEmpty = [this] { return nothingShown; };
    host.onFinish = [this](const FinishReport& report) {
      delivered.push_back({runtime.now(), report});
    };
    // Both loggers write to one sink and differ in category, which is how messages() tells them
    // apart.
    Logger base(std::string(kBundleIdentifier), "Finish", {sink});
    return FinishPipeline::create(
        FinishPipeline::Services{runtime, runtime.makeSerialQueue("checks", QueuePriority::utility),
                                 defaults, base, base.withCategory("Trace"),
                                 testing::builtInVocabulary(), disk},
        host);
  }

  std::vector<std::string> messages(std::string_view category) const {
    std::vector<std::string> lines;
    for (const LogRecord& record : sink->records()) {
      if (record.category == category) lines.push_back(record.message);
    }
    return lines;
  }

  std::vector<std::string> titles() const {
    std::vector<std::string> result;
    for (const Delivered& item : delivered) result.push_back(item.report.title);
    return result;
  }

  // Uptime starts at 100, so a check begun at once has its deadline at 102.0. The wall clock has
  // its own start, which shows which of the two a probe was given.
  VirtualRuntime runtime{VirtualRuntime::Start{100.0, 1'700'000'000.0}};
  InMemoryUserDefaults defaults;
  std::shared_ptr<MemoryLogSink> sink = std::make_shared<MemoryLogSink>();
  std::map<std::string, Answer> answers;
  Answer quickAnswer;
  std::vector<std::string> probed;
  std::optional<double> quickProbedAt;
  bool permission = true;
  bool nothingShown = true;
  std::vector<Delivered> delivered;
  // Declared last, so the fixture lets go of it before the runtime, the sink and the flags that
  // its callbacks use.
  std::shared_ptr<FinishPipeline> pipeline;
};

TEST_F(FinishPipelineTest, EachTimingReportsAStoppedTransferAtOnceAndAnotherAfterItsCheck) {
  answers[kIdB] = Answer{0.25, CheckResult::proof(TransferOutcome::complete)};
  pipeline->reportFinishes({stoppedTransfer(kIdA), finished(kIdB), finished(kIdC, false)},
                           std::nullopt, FinishTiming::each);

  // No time has passed yet: the stopped transfer and the one without a destination need no check
  // and come out in the order given.
  EXPECT_THAT(titles(), ElementsAre("Copy stopped", "Copy ended"));
  runtime.advanceBy(0.2);
  EXPECT_EQ(delivered.size(), 2u);
  runtime.advanceBy(0.1);
  ASSERT_EQ(delivered.size(), 3u);
  EXPECT_EQ(delivered[2].report.title, "Transfer complete");
  EXPECT_FALSE(delivered[2].report.isBatch);
  // Delivered when the probe ends at 100.25, not when the advance ends at 100.3.
  EXPECT_DOUBLE_EQ(delivered[2].at, 100.25);
  EXPECT_THAT(probed, ElementsAre(kIdB));

  EXPECT_THAT(messages("Trace"),
              ElementsAre("notice mode=each title=\"Copy stopped\" rows=1 quick=0",
                          "notice mode=each title=\"Copy ended\" rows=1 quick=0",
                          "check id=" + kIdB + " result=complete miss=none ms=250",
                          "notice mode=each title=\"Transfer complete\" rows=1 quick=0"));
}

TEST_F(FinishPipelineTest, AllTimingWaitsForEveryCheckOrItsDeadline) {
  answers[kIdA] = Answer{0.5, CheckResult::proof(TransferOutcome::complete)};
  // The first check runs from 100 to 100.5, so the second runs from 100.5 to 103.5 and misses the
  // deadline at 102.
  answers[kIdB] = Answer{3.0, CheckResult::proof(TransferOutcome::complete)};
  pipeline->reportFinishes({finished(kIdA), finished(kIdB), stoppedTransfer(kIdC)}, quickCopy(),
                           FinishTiming::all);

  runtime.advanceBy(1.9);
  EXPECT_THAT(delivered, IsEmpty());
  // The second check answers late; the quick copy's check queues behind it
  // and times out too: the batch goes out at the deadline without either.
  runtime.advanceBy(0.1);
  ASSERT_EQ(delivered.size(), 1u);
  // The first transfer is the finished one, the flagged one is stopped and the second stays
  // unconfirmed. The unproven quick copy is left out of the title altogether.
  EXPECT_EQ(delivered[0].report.title, "1 copy finished \u00b7 1 stopped \u00b7 1 unconfirmed");
  EXPECT_TRUE(delivered[0].report.isBatch);
  EXPECT_THAT(messages("Finish"),
              ElementsAre("verified quick id=" + kQuickID + " confirmed=false"));

  // Carries the time past the late answer at 103.5, which must not bring a second report.
  runtime.advanceBy(5);
  EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(FinishPipelineTest, AllTimingBatchHoldsFourTransfersWithAConfirmedQuickCopy) {
  pipeline->reportFinishes({finished(kIdA), finished(kIdB), stoppedTransfer(kIdC)}, quickCopy(),
                           FinishTiming::all);
  // The probes run at 100.0, 100.1 and 100.2, the last for the quick copy, so at 100.25 the batch
  // is still waiting and it goes out at 100.3.
  runtime.advanceBy(0.25);
  EXPECT_THAT(delivered, IsEmpty());
  runtime.advanceBy(0.1);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].report.title, "3 copies finished \u00b7 1 stopped");
  // The title counts the quick copy among the three finished, while the trace keeps it apart:
  // three transfers as rows and one quick copy.
  EXPECT_EQ(messages("Trace").back(),
            "notice mode=all title=\"3 copies finished \u00b7 1 stopped\" rows=3 quick=1");
  // The quick check gets the wall-clock time at which it starts, after two probes of 0.1 seconds,
  // not the time of the report call.
  EXPECT_DOUBLE_EQ(*quickProbedAt, 1'700'000'000.0 + 0.2);
}

TEST_F(FinishPipelineTest, AllTimingWithAnUnconfirmedQuickCopyReportsTheOneTransferAsABatch) {
  quickAnswer = Answer{0.4, CheckResult{}};
  pipeline->reportFinishes({stoppedTransfer(kIdA)}, quickCopy(), FinishTiming::all);
  runtime.advanceBy(0.3);
  EXPECT_THAT(delivered, IsEmpty());
  runtime.advanceBy(0.2);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].report.title, "Copy stopped");
  // The way of reporting decides this flag, not the number of transfers, so a batch of one is
  // still a batch.
  EXPECT_TRUE(delivered[0].report.isBatch);
  EXPECT_DOUBLE_EQ(delivered[0].at, 100.4);
}

TEST_F(FinishPipelineTest, BatchesOfDifferentScansAreReportedApart) {
  pipeline->reportFinishes({finished(kIdA)}, std::nullopt, FinishTiming::all);
  // The second call arrives within the 0.1 seconds that the first check takes, so the two batches
  // overlap and must still not merge.
  runtime.advanceBy(0.05);
  pipeline->reportFinishes({finished(kIdB)}, std::nullopt, FinishTiming::all);
  runtime.advanceBy(1);
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_TRUE(delivered[0].report.isBatch);
  EXPECT_TRUE(delivered[1].report.isBatch);
  EXPECT_THAT(probed, ElementsAre(kIdA, kIdB));
}

TEST_F(FinishPipelineTest, AProbeAnsweringAfterTheDeadlineChangesNothing) {
  // The answer would come at 102.5, half a second after the deadline.
  answers[kIdA] = Answer{2.5, CheckResult::proof(TransferOutcome::complete)};
  pipeline->reportFinishes({finished(kIdA)}, std::nullopt, FinishTiming::each);

  runtime.advanceBy(1.5);
  EXPECT_THAT(delivered, IsEmpty());
  runtime.advanceBy(0.5);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].report.title, "Copy ended");
  EXPECT_DOUBLE_EQ(delivered[0].at, 102.0);

  runtime.advanceBy(1);
  EXPECT_EQ(delivered.size(), 1u);
  // The trace gives the 2000 ms until the deadline, not the 2500 ms the probe took, and the late
  // proof leaves no line of its own.
  EXPECT_THAT(messages("Trace"),
              ElementsAre("check id=" + kIdA + " result=none miss=deadline ms=2000",
                          "notice mode=each title=\"Copy ended\" rows=1 quick=0"));
}

TEST_F(FinishPipelineTest, AMissStillReportsTheTransferOnSigns) {
  // A miss leaves the transfer to its signs, so it is still reported as ended, and the reason goes
  // to the trace alone.
  answers[kIdA] = Answer{0.1, CheckResult::unproven(CheckMiss::size)};
  pipeline->reportFinishes({finished(kIdA)}, std::nullopt, FinishTiming::each);
  runtime.advanceBy(0.2);
  EXPECT_THAT(titles(), ElementsAre("Copy ended"));
  EXPECT_EQ(messages("Trace").front(), "check id=" + kIdA + " result=none miss=size ms=100");
}

TEST_F(FinishPipelineTest, NoticesOffSkipTheChecksAndTheNoticeLineButStillReport) {
  defaults.set(key::kFinishNotice, std::string("off"));
  pipeline->reportFinishes({finished(kIdA), stoppedTransfer(kIdB)}, std::nullopt,
                           FinishTiming::each);
  // With no checks to wait for, both reports are out before any time passes, in the order given.
  EXPECT_THAT(titles(), ElementsAre("Copy ended", "Copy stopped"));
  runtime.advanceBy(3);
  EXPECT_THAT(probed, IsEmpty());
  EXPECT_THAT(messages("Trace"), IsEmpty());
  // No check and no timeout may be left in the runtime.
  EXPECT_EQ(runtime.pendingCount(), 0u);
}

TEST_F(FinishPipelineTest, AConfirmedQuickCopyIsReportedAsACompletedTransfer) {
  pipeline->reportFinishes({}, quickCopy(), FinishTiming::each);
  runtime.advanceBy(0.5);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].report.outcome, TransferOutcome::complete);
  EXPECT_EQ(delivered[0].report.title, "Transfer complete");
  EXPECT_EQ(delivered[0].report.detail, std::string(kQuickCopyLabel));
  EXPECT_THAT(messages("Finish"), ElementsAre("verified quick id=" + kQuickID + " confirmed=true"));
  // There are no rows because no transfer was passed in; the one completed item is the quick copy.
  EXPECT_THAT(messages("Trace"),
              ElementsAre("notice mode=each title=\"Transfer complete\" rows=0 quick=1"));
}

struct QuickCase {
  const char* what;
  Answer answer;
  bool permission;
  bool nothingShown;
  std::vector<std::string> joined;
  bool confirmed;
};

TEST_F(FinishPipelineTest, AQuickCopyIsConfirmedOnlyByATimelyProofWhileNothingElseClaimsIt) {
  const Answer proof{0.1, CheckResult::proof(TransferOutcome::complete)};
  const QuickCase cases[] = {
      {"proven while nothing is shown", proof, true, true, {}, true},
      {"proven while a joined transfer is shown", proof, true, false, {kIdA}, true},
      {"not found on disk", Answer{0.1, CheckResult{}}, true, true, {}, false},
      {"permission lost meanwhile", proof, false, true, {}, false},
      {"others shown and none joined", proof, true, false, {}, false},
      {"proven after the deadline", Answer{2.5, proof.result}, true, true, {}, false},
  };
  for (const auto& c : cases) {
    // One pipeline serves all rows, so the records of the row before are cleared first.
    delivered.clear();
    sink->clear();
    quickAnswer = c.answer;
    permission = c.permission;
    nothingShown = c.nothingShown;
    pipeline->reportFinishes({}, quickCopy(c.joined), FinishTiming::each);
    // Three seconds outlast even the slowest probe of 2.5, so no work is carried over into the
    // next row.
    runtime.advanceBy(3);
    // An unconfirmed quick copy gives no report at all, unlike a transfer, which would still be
    // reported as ended. The log line appears either way.
    EXPECT_EQ(delivered.size(), c.confirmed ? 1u : 0u) << c.what;
    EXPECT_THAT(messages("Finish"),
                ElementsAre("verified quick id=" + kQuickID +
                            (c.confirmed ? " confirmed=true" : " confirmed=false")))
        << c.what;
  }
}

TEST_F(FinishPipelineTest, RunCheckCompletesExactlyOnceAtTheDeadlineWhenTheProbeIsSlow) {
  std::vector<std::pair<double, CheckResult>> completions;
  pipeline->runCheck(
      [this](double deadline) {
        // The deadline is an absolute uptime, the start at 100 plus two seconds, and the probe and
        // the completion receive the same value.
        EXPECT_DOUBLE_EQ(deadline, 102.0);
        runtime.clock().sleepFor(4);
        return CheckResult::proof(TransferOutcome::complete);
      },
      [&](const CheckResult& result, double deadline) {
        completions.emplace_back(runtime.now(), result);
        EXPECT_DOUBLE_EQ(deadline, 102.0);
      });
  // Goes well past the probe's end at 104, so a second completion from the late proof would show
  // up in the list.
  runtime.advanceBy(10);
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_DOUBLE_EQ(completions[0].first, 102.0);
  EXPECT_EQ(completions[0].second, CheckResult::unproven(CheckMiss::deadline));
}

TEST_F(FinishPipelineTest, ChecksStillPendingWhenThePipelineGoesAwayReportNothing) {
  pipeline->reportFinishes({finished(kIdA)}, quickCopy(), FinishTiming::all);
  // Drops the test's reference before any time has passed, so the checks come due after the
  // pipeline has gone.
  pipeline.reset();
  runtime.advanceBy(3);
  EXPECT_THAT(delivered, IsEmpty());
  EXPECT_THAT(messages("Finish"), IsEmpty());
}

}  // namespace
}  // namespace drovane
