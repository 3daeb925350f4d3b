// What every self-updater does: a typed suite, instantiated for the
// stand-ins in SelfUpdaterContractTest.cpp and, in builds with the
// framework, for its standard controller in SelfUpdaterContractMacOSTest.mm.
//
// Traits: `kName`; `static const char* skipReason()`; `static
// std::unique_ptr<SelfUpdater> make(Runtime&, std::shared_ptr<void>& keep)`;
// `static std::unique_ptr<Runtime> makeRuntime()`; `static bool
// runUntil(Runtime&, const std::function<bool()>&, double)`.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/updater/SelfUpdater.h"

namespace drovane::contract {

template <typename Traits>
class SelfUpdaterContract : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* reason = Traits::skipReason()) {
      GTEST_SKIP() << reason;
    }
    runtime = Traits::makeRuntime();
    updater = Traits::make(*runtime, keep);
    updater->observeCanCheckForUpdates([this](bool value) { heard.push_back(value); });
  }
  bool runUntil(const std::function<bool()>& done, double seconds = 20) {
    return Traits::runUntil(*runtime, done, seconds);
  }
  std::unique_ptr<Runtime> runtime;
  std::shared_ptr<void> keep;
  std::unique_ptr<SelfUpdater> updater;
  std::vector<bool> heard;
};

TYPED_TEST_SUITE_P(SelfUpdaterContract);

TYPED_TEST_P(SelfUpdaterContract, NothingCanBeCheckedBeforeStartAndObserversHearOnlyChanges) {
  SelfUpdater& updater = *this->updater;
  EXPECT_FALSE(updater.canCheckForUpdates());
  updater.checkForUpdates();  // ignored: it cannot check yet
  updater.start();
  updater.start();  // only the first counts
  if (!updater.available()) {
    bool later = false;
    this->runtime->postToMainAfter(2.0, [&] { later = true; });
    this->runUntil([&] { return later; });
    EXPECT_FALSE(updater.canCheckForUpdates());
    EXPECT_TRUE(this->heard.empty()) << "nothing changes without the framework";
    return;
  }
  ASSERT_TRUE(this->runUntil([&] { return updater.canCheckForUpdates(); }));
  EXPECT_EQ(this->heard, std::vector<bool>{true}) << "one change, heard once";
}

TYPED_TEST_P(SelfUpdaterContract, TheAutomaticCheckSettingReadsBackWhatWasSet) {
  SelfUpdater& updater = *this->updater;
  updater.start();
  const bool before = updater.automaticallyChecksForUpdates();
  updater.setAutomaticallyChecksForUpdates(!before);
  if (!updater.available()) {
    EXPECT_FALSE(updater.automaticallyChecksForUpdates()) << "no framework, no automatic checks";
    return;
  }
  EXPECT_EQ(updater.automaticallyChecksForUpdates(), !before);
  updater.setAutomaticallyChecksForUpdates(before);
  EXPECT_EQ(updater.automaticallyChecksForUpdates(), before);
}

REGISTER_TYPED_TEST_SUITE_P(SelfUpdaterContract,
                            NothingCanBeCheckedBeforeStartAndObserversHearOnlyChanges,
                            TheAutomaticCheckSettingReadsBackWhatWasSet);

}  // namespace drovane::contract
