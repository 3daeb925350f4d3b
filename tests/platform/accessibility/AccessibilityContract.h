// What every Accessibility implementation does over an application's
// element tree: a typed suite, instantiated for the in-memory tree in
// AccessibilityContractTest.cpp and for the system's interface (over
// Finder's application element) in AccessibilityContractMacOSTest.mm.
//
// Traits: `kName`; `static const char* skipReason()` (null when the cases
// can run); `static std::unique_ptr<Accessibility> make(std::shared_ptr<void>&
// keep)` (what the implementation needs kept alive goes into `keep`); and
// `static ProcessID application()`, a process whose application element
// answers "AXRole" with "AXApplication".
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <unordered_set>

#include "platform/accessibility/AXNames.h"
#include "platform/accessibility/AXReads.h"
#include "platform/accessibility/Accessibility.h"

namespace drovane::contract {

// Holds the implementation under test, made anew by the Traits for each case. The cases reach it
// as this->ax, because members of a template-dependent base aren't found by plain name.
template <typename Traits>
class AccessibilityContract : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and gtest then leaves out the test body, so ax can stay null
    // here without a case dereferencing it.
    if (const char* reason = Traits::skipReason()) {
      GTEST_SKIP() << reason;
    }
    ax = Traits::make(keep);
  }
  // Declared before ax so that it is destroyed after it; the implementation can still use what
  // keep holds while it goes away.
  std::shared_ptr<void> keep;
  std::unique_ptr<Accessibility> ax;
};

// Only names the suite; the types are supplied where it is instantiated, which lets one header
// serve several test files.
TYPED_TEST_SUITE_P(AccessibilityContract);

TYPED_TEST_P(AccessibilityContract, TheSameElementMadeTwiceIsEqualAndHashesAlike) {
  Accessibility& ax = *this->ax;
  const AXUIElement first = ax.createApplication(TypeParam::application());
  const AXUIElement second = ax.createApplication(TypeParam::application());
  EXPECT_EQ(first, second);
  EXPECT_EQ(std::hash<AXUIElement>{}(first), std::hash<AXUIElement>{}(second));
  EXPECT_NE(first, ax.createSystemWide());
  // The two application handles collapse into one entry and the system-wide element adds the
  // other, which needs equality and hash to agree.
  const std::unordered_set<AXUIElement> set{first, second, ax.createSystemWide()};
  EXPECT_EQ(set.size(), 2u);
}

TYPED_TEST_P(AccessibilityContract, TheApplicationElementAnswersItsRoleAsText) {
  Accessibility& ax = *this->ax;
  const AXUIElement application = ax.createApplication(TypeParam::application());
  EXPECT_EQ(stringAttribute(ax, application, ax::kRole), "AXApplication");
  EXPECT_EQ(numberAttribute(ax, application, ax::kRole), std::nullopt) << "text is not a number";
}

TYPED_TEST_P(AccessibilityContract, AnAttributeOrActionNobodyHasFailsQuietly) {
  Accessibility& ax = *this->ax;
  const AXUIElement application = ax.createApplication(TypeParam::application());
  // Starts with a value so the check below can tell whether a success without a value clears it; a
  // stale text left behind would pass for an answer.
  std::optional<AXValue> value = AXValue(std::string("stale"));
  const AXError result = ax.copyAttributeValue(application, "AXDrovaneNoSuchAttribute", value);
  EXPECT_TRUE(result == AXError::failure || !value) << "a failure, or success with no value";
  EXPECT_EQ(stringAttribute(ax, application, "AXDrovaneNoSuchAttribute"), std::nullopt);
  EXPECT_EQ(ax.performAction(application, "AXDrovaneNoSuchAction"), AXError::failure);
}

TYPED_TEST_P(AccessibilityContract, FirstChildrenNeverGivesMoreThanAskedAndMatchesTheFullList) {
  Accessibility& ax = *this->ax;
  const AXUIElement application = ax.createApplication(TypeParam::application());
  const auto all = childElements(ax, application);
  const auto first = firstChildren(ax, application, 1);
  // An absent result means the partial read failed, which the contract allows; the size limit and
  // the order are checked just where there is an answer.
  if (!first) {
    GTEST_SKIP() << "this application's children cannot be read in part";
  }
  ASSERT_LE(first->size(), 1u);
  if (!all.empty()) {
    ASSERT_EQ(first->size(), 1u);
    EXPECT_EQ(first->front(), all.front()) << "the same element, read again";
  }
}

TYPED_TEST_P(AccessibilityContract, AHandleThisImplementationDidNotMakeFailsEveryMessage) {
  Accessibility& ax = *this->ax;
  // A handle made from a bare number, not by ax: it must be refused with failure, for reads and
  // actions alike, and a read must leave the value unset.
  const AXUIElement foreign(0x5eed'0000'0000'0001ull);
  std::optional<AXValue> value;
  EXPECT_EQ(ax.copyAttributeValue(foreign, ax::kRole, value), AXError::failure);
  EXPECT_FALSE(value);
  EXPECT_EQ(ax.performAction(foreign, ax::kPressAction), AXError::failure);
}

TYPED_TEST_P(AccessibilityContract, TheGlobalMessagingTimeoutCanBeSet) {
  Accessibility& ax = *this->ax;
  EXPECT_EQ(ax.setMessagingTimeout(ax.createSystemWide(), 1.5f), AXError::success);
  EXPECT_EQ(ax.setMessagingTimeout(ax.createApplication(TypeParam::application()), 1.5f),
            AXError::success);
}

// Each case has to be listed here by name: gtest registers the suite from this list, and a
// TYPED_TEST_P left out is reported as an error.
REGISTER_TYPED_TEST_SUITE_P(AccessibilityContract, TheSameElementMadeTwiceIsEqualAndHashesAlike,
                            TheApplicationElementAnswersItsRoleAsText,
                            AnAttributeOrActionNobodyHasFailsQuietly,
                            FirstChildrenNeverGivesMoreThanAskedAndMatchesTheFullList,
                            AHandleThisImplementationDidNotMakeFailsEveryMessage,
                            TheGlobalMessagingTimeoutCanBeSet);

}  // namespace drovane::contract
