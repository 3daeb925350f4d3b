/*
 * Checks a layer over an accessibility implementation that remembers what was read, including
 * failures, so that repeated reads send nothing. The message count of the in-memory Finder behind
 * it is the evidence throughout. What is remembered lasts until forget() or a press.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "platform/accessibility/AXNames.h"
#include "platform/accessibility/AXReads.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/accessibility/ReadMemo.h"
#include "platform/runtime/ManualClock.h"

namespace drovane {
namespace {

class ReadMemoTest : public ::testing::Test {
 protected:
  ReadMemoTest() {
    ElementDescription window("AXWindow", "w");
    window.title("Copy").child(ElementDescription("AXButton", "stop"));
    window.set(ax::kDocument, FailingRead{});
    finder.setState(FinderState{.windows = {window}});
    // Starts the tests from a count of 0, so each number below is the total sent by the test
    // itself.
    finder.resetMessageCount();
  }

  ManualClock clock;
  InMemoryAccessibility finder{clock};
  ReadMemo memo{finder};
  // Fetched before the constructor body installs the state; it becomes the window then, because
  // elements are matched by id.
  const AXUIElement window = finder.element("w");
};

TEST_F(ReadMemoTest, WhatWasReadTogetherIsAnsweredAgainWithoutAMessage) {
  readTogether(memo, window, {ax::kRole, ax::kTitle, ax::kDocument, ax::kChildren});
  EXPECT_EQ(finder.messageCount(), 1u);
  EXPECT_EQ(stringAttribute(memo, window, ax::kTitle), "Copy");
  EXPECT_EQ(stringAttribute(memo, window, ax::kRole), "AXWindow");
  EXPECT_EQ(childElements(memo, window).size(), 1u);
  EXPECT_EQ(stringAttribute(memo, window, ax::kDocument), std::nullopt) << "a failure stays one";
  EXPECT_EQ(finder.messageCount(), 1u);

  // Only what is not known yet is asked, in one message.
  std::vector<AXAttributeRead> reads;
  const std::string_view more[] = {ax::kTitle, ax::kIdentifier, ax::kSubrole};
  EXPECT_EQ(memo.copyMultipleAttributeValues(window, more, reads), AXError::success);
  // The title is known, so the second message asks for the other two only, yet the result still
  // has three entries in the order asked.
  EXPECT_EQ(finder.messageCount(), 2u);
  ASSERT_EQ(reads.size(), 3u);
  EXPECT_EQ(reads[0].value, AXValue(std::string("Copy")));
  // That the window has no identifier is remembered as well.
  EXPECT_EQ(stringAttribute(memo, window, ax::kIdentifier), std::nullopt);
  EXPECT_EQ(finder.messageCount(), 2u);

  memo.forget();
  EXPECT_EQ(stringAttribute(memo, window, ax::kTitle), "Copy");
  EXPECT_EQ(finder.messageCount(), 3u) << "a new pass reads afresh";
}

TEST_F(ReadMemoTest, AMessageThatFailsFailsEachAttributeOnceAndAPressForgetsAll) {
  const AXUIElement gone = finder.element("gone");
  std::vector<AXAttributeRead> reads;
  const std::string_view asked[] = {ax::kRole, ax::kTitle};
  EXPECT_EQ(memo.copyMultipleAttributeValues(gone, asked, reads), AXError::failure);
  EXPECT_TRUE(reads.empty());
  // The failed message gave no entries, but both attributes are now known as failed, so this read
  // sends nothing.
  EXPECT_EQ(stringAttribute(memo, gone, ax::kRole), std::nullopt);
  EXPECT_EQ(finder.messageCount(), 1u);

  EXPECT_EQ(stringAttribute(memo, window, ax::kTitle), "Copy");
  memo.performAction(finder.element("stop"), ax::kPressAction);
  EXPECT_EQ(stringAttribute(memo, window, ax::kTitle), "Copy");
  // The first of the four is the failed message above.
  EXPECT_EQ(finder.messageCount(), 4u) << "read, press, read again";
}

}  // namespace
}  // namespace drovane
