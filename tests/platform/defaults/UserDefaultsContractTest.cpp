// Behaviour that every UserDefaults implementation shares, run over each
// stand-in (the suite's fixture: UserDefaultsContract.h).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "platform/defaults/FileUserDefaults.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/defaults/UserDefaultsContract.h"
#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

// The name becomes part of the test names. The fixture calls make once for each test, so no test
// sees values stored by another.
const UserDefaultsImplementation kImplementations[] = {
    {"InMemory",
     [](const testing::TemporaryFolder&) { return std::make_unique<InMemoryUserDefaults>(); }},
    {"File",
     [](const testing::TemporaryFolder& folder) {
       // The file is placed in the fixture's own temporary folder, which is declared before
       // defaults_ and so is built earlier and destroyed later.
       return std::make_unique<FileUserDefaults>(folder.path() / "domain.plist",
                                                 [](std::string_view) {});
     }},
};

// A registered value is only a fallback: it answers reads, but hasStoredValue() and storedValues()
// leave it out. Removing the stored value therefore brings "percentage" back instead of leaving
// the key without a value.
TEST_P(UserDefaultsContract, StoredValueShadowsRegisteredOneUntilRemoved) {
  defaults_->registerDefaults({{"mode", DefaultsValue("percentage")}});
  EXPECT_FALSE(defaults_->hasStoredValue("mode"));
  EXPECT_EQ(defaults_->stringValue("mode"), "percentage");

  defaults_->set("mode", "ring");
  EXPECT_TRUE(defaults_->hasStoredValue("mode"));
  EXPECT_EQ(defaults_->stringValue("mode"), "ring");

  defaults_->remove("mode");
  EXPECT_FALSE(defaults_->hasStoredValue("mode"));
  EXPECT_EQ(defaults_->stringValue("mode"), "percentage");
  EXPECT_TRUE(defaults_->storedValues().empty());
}

// Registration merges key by key: the second call changes "b" from 2 to 3 and leaves "a" at 1.
// Replacing the whole set would lose "a".
TEST_P(UserDefaultsContract, RegisteringAgainReplacesOnlyTheGivenKeys) {
  defaults_->registerDefaults({{"a", DefaultsValue(1)}, {"b", DefaultsValue(2)}});
  defaults_->registerDefaults({{"b", DefaultsValue(3)}});
  EXPECT_EQ(defaults_->integerValue("a"), 1);
  EXPECT_EQ(defaults_->integerValue("b"), 3);
  EXPECT_TRUE(defaults_->storedValues().empty());
}

// One stored value and what each typed read must answer for it; nullopt means that the read gives
// nothing, not a converted value.
struct TypedReadCase {
  const char* description;
  DefaultsValue stored;
  std::optional<bool> boolean;
  std::optional<std::int64_t> integer;
  std::optional<std::string> text;
};

// No read converts between kinds, except that integerValue() accepts reals by cutting them towards
// zero, so -7.9 reads as -7 where rounding down would give -8. A real with no 64-bit signed
// counterpart gives nothing: 1e19 is above the limit of about 9.22e18, and NaN has no integer at
// all. The text "5" is not parsed, and the integer 0 is not taken for false.
TEST_P(UserDefaultsContract, TypedReadsAnswerOnlyForTheirOwnKinds) {
  const TypedReadCase cases[] = {
      {"Boolean true", DefaultsValue(true), true, std::nullopt, std::nullopt},
      {"Boolean false", DefaultsValue(false), false, std::nullopt, std::nullopt},
      {"string \"false\"", DefaultsValue("false"), std::nullopt, std::nullopt, "false"},
      {"string \"5\"", DefaultsValue("5"), std::nullopt, std::nullopt, "5"},
      {"integer 0", DefaultsValue(0), std::nullopt, 0, std::nullopt},
      {"integer 30", DefaultsValue(30), std::nullopt, 30, std::nullopt},
      {"real 10.0", DefaultsValue(10.0), std::nullopt, 10, std::nullopt},
      {"real -7.9 truncates", DefaultsValue(-7.9), std::nullopt, -7, std::nullopt},
      {"real beyond 64 bits", DefaultsValue(1e19), std::nullopt, std::nullopt, std::nullopt},
      {"real not a number", DefaultsValue(std::nan("")), std::nullopt, std::nullopt, std::nullopt},
      {"data", DefaultsValue(DefaultsData{1, 2}), std::nullopt, std::nullopt, std::nullopt},
      {"integer above the signed range", DefaultsValue(DefaultsUnsigned{~0ull}), std::nullopt,
       std::nullopt, std::nullopt},
      {"integer beyond 64 bits", DefaultsValue(DefaultsWideInteger{"-99999999999999999999"}),
       std::nullopt, std::nullopt, std::nullopt},
      {"UID", DefaultsValue(DefaultsUid{3}), std::nullopt, std::nullopt, std::nullopt},
      {"array", DefaultsValue(DefaultsArray{DefaultsValue(true)}), std::nullopt, std::nullopt,
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    // Each case overwrites the same key, so a kind left over from the previous case would show up
    // as a wrong answer.
    defaults_->set("key", c.stored);
    EXPECT_EQ(defaults_->boolValue("key"), c.boolean);
    EXPECT_EQ(defaults_->integerValue("key"), c.integer);
    EXPECT_EQ(defaults_->stringValue("key"), c.text);
  }
  EXPECT_EQ(defaults_->boolValue("missing"), std::nullopt);
  EXPECT_EQ(defaults_->integerValue("missing"), std::nullopt);
  EXPECT_EQ(defaults_->stringValue("missing"), std::nullopt);
  EXPECT_EQ(defaults_->object("missing"), std::nullopt);
}

// The counter is read straight after each call, so notifications must arrive before the call
// returns. Registering defaults posts none, even though it changes what reads answer.
TEST_P(UserDefaultsContract, EveryWriteAndRemovalPostsExactlyOneNotification) {
  int notifications = 0;
  defaults_->addObserver([&] { ++notifications; });

  defaults_->registerDefaults({{"showNotices", DefaultsValue(true)}});
  EXPECT_EQ(notifications, 0);
  defaults_->set("displayMode", "bar");
  EXPECT_EQ(notifications, 1);
  defaults_->set("displayMode", "bar");  // unchanged still counts: listeners never filter
  EXPECT_EQ(notifications, 2);
  defaults_->remove("displayMode");
  EXPECT_EQ(notifications, 3);
  defaults_->remove("displayMode");  // already absent
  EXPECT_EQ(notifications, 4);
}

// Setting "key" calls the first observer, which records "first:new", removes itself and writes
// "echo". That inner write notifies the second observer at once, and the outer notification then
// reaches it too, which gives "second:new" twice. The first observer must remove itself before it
// writes, or the inner notification would call it again without end.
TEST_P(UserDefaultsContract, ObserversSeeTheNewValueAndMayWriteOrRemoveThemselves) {
  std::vector<std::string> seen;
  // The token is declared ahead of the observer so that the lambda can capture it by reference; it
  // is read only when a notification runs, after addObserver() has assigned it.
  UserDefaults::ObserverToken first = 0;
  first = defaults_->addObserver([&] {
    seen.push_back("first:" + defaults_->stringValue("key").value_or("-"));
    defaults_->removeObserver(first);
    defaults_->set("echo", true);  // a write from inside a notification notifies again
  });
  defaults_->addObserver(
      [&] { seen.push_back("second:" + defaults_->stringValue("key").value_or("-")); });

  defaults_->set("key", "new");
  EXPECT_EQ(seen, (std::vector<std::string>{"first:new", "second:new", "second:new"}));
  EXPECT_EQ(defaults_->boolValue("echo"), true);
}

// The first observer removes the later one before its turn comes, so this relies on observers
// being called in the order they were added. An implementation that walks a copy of its list must
// still check that each observer is registered before calling it. On the second write the token is
// already gone, and removing it again must do no harm.
TEST_P(UserDefaultsContract, ARemovedObserverIsNotCalledLaterInTheSameNotification) {
  int laterCalls = 0;
  UserDefaults::ObserverToken later = 0;
  defaults_->addObserver([&] { defaults_->removeObserver(later); });
  later = defaults_->addObserver([&] { ++laterCalls; });

  defaults_->set("key", 1);
  defaults_->set("key", 2);
  EXPECT_EQ(laterCalls, 0);
  defaults_->removeObserver(9999);  // unknown tokens are ignored
}

// GoogleTest needs these names to be unique and made of letters, digits and underscores, so a new
// entry in kImplementations has to follow that.
INSTANTIATE_TEST_SUITE_P(Implementations, UserDefaultsContract,
                         ::testing::ValuesIn(kImplementations),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace drovane
