/*
 * Checks how a new finish report is folded into the notice already on screen, and how the
 * resulting style maps to a symbol and a tint. The outcomes merged so far travel in the notice's
 * own `finishes` list: the caller hands that list back with the next report, and the title is
 * worded from the longer list. A batch report breaks the chain, because its notice carries an
 * empty list.
 */
#include <gtest/gtest.h>

#include "menubar/FinishNoticeMerge.h"

namespace drovane {
namespace {

using enum TransferOutcome;

// Builds a report for one transfer, not a batch. The title and detail are filler that must not
// turn up in a merged notice, so the full comparisons below would catch them leaking through.
FinishReport single(TransferOutcome outcome, std::string subtitle) {
  return {outcome, "unused title", "unused detail", std::move(subtitle), false};
}

TEST(MergeFinishNotice, CountsEqualOutcomesAndKeepsTheNewestSubtitle) {
  auto content = mergeFinishNotice({}, single(complete, "a.zip"), "a.zip");
  EXPECT_EQ(content, (FinishNoticeContent{
                         NoticeStyle::completed, "Transfer complete", "a.zip", {complete}}));
  // Feeding back `{complete}` and adding one more gives `{complete, complete}`, hence the count of
  // 2 in the title.
  content = mergeFinishNotice(content.finishes, single(complete, "b.zip"), "b.zip");
  EXPECT_EQ(content,
            (FinishNoticeContent{
                NoticeStyle::completed, "2 transfers complete", "b.zip", {complete, complete}}));
  content = mergeFinishNotice(content.finishes, single(complete, "c.zip"), "c.zip");
  EXPECT_EQ(content.title, "3 transfers complete");
}

TEST(MergeFinishNotice, StoppedAndEndedSayWhyWhateverTheirOwnSubtitle) {
  auto content = mergeFinishNotice({}, single(stopped, "x"), "x");
  EXPECT_EQ(content,
            (FinishNoticeContent{
                NoticeStyle::ended, "Copy stopped", "The copy didn\u2019t finish.", {stopped}}));
  content = mergeFinishNotice({ended}, single(ended, "x"), "x");
  EXPECT_EQ(content, (FinishNoticeContent{NoticeStyle::ended,
                                          "2 transfers ended",
                                          "Check the destination in Finder.",
                                          {ended, ended}}));
}

TEST(MergeFinishNotice, MixedOutcomesCountEachKindInABlueNotice) {
  const auto content = mergeFinishNotice({complete}, single(stopped, "x"), "x");
  EXPECT_EQ(content, (FinishNoticeContent{NoticeStyle::ended,
                                          "1 complete, 1 stopped",
                                          "Check the destination in Finder.",
                                          {complete, stopped}}));
  EXPECT_EQ(noticeSymbol(content.style), "info.circle.fill");
  EXPECT_EQ(noticeTint(content.style), NoticeTint::blue);
  // `ended` reads as "unconfirmed" once outcomes are mixed, while a run of nothing but `ended`
  // keeps the word "ended".
  EXPECT_EQ(mergeFinishNotice({complete, complete}, single(ended, "x"), "x").title,
            "2 complete, 1 unconfirmed");
}

TEST(MergeFinishNotice, ABatchStandsAloneAndLeavesNothingToMergeWith) {
  const FinishReport batch{complete, "All 3 copies finished", "d", "d", true};
  // The earlier `stopped` is dropped and `finishes` comes back empty, so a later single finish
  // starts counting from one.
  EXPECT_EQ(mergeFinishNotice({stopped}, batch, "d"),
            (FinishNoticeContent{NoticeStyle::completed, "All 3 copies finished", "d", {}}));
  const FinishReport mixed{ended, "2 copies finished \u00b7 1 unconfirmed", "d", "d", true};
  EXPECT_EQ(mergeFinishNotice({}, mixed, "d").style, NoticeStyle::ended);
}

TEST(NoticeStyle, HasItsSymbolAndColour) {
  EXPECT_EQ(noticeSymbol(NoticeStyle::started), "arrow.down.circle.fill");
  EXPECT_EQ(noticeTint(NoticeStyle::started), NoticeTint::blue);
  EXPECT_EQ(noticeSymbol(NoticeStyle::completed), "checkmark.circle.fill");
  EXPECT_EQ(noticeTint(NoticeStyle::completed), NoticeTint::green);
}

}  // namespace
}  // namespace drovane
