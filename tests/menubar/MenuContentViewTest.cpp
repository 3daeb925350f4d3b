// The popover's content as its host renders it over the real store: the
// three bodies, the rows, and what the buttons call.
#include <gtest/gtest.h>

#include "menubar/MenuBarTestSupport.h"
#include "menubar/MenuContentView.h"
#include "menubar/TransferRowView.h"
#include "platform/views/ViewElements.h"
#include "platform/views/ViewLayout.h"

namespace drovane::testing {
namespace {

// The pointers lead into root, so root must outlive the result.
std::vector<const View*> elementsOf(const View& root, ViewType type) {
  std::vector<const View*> found;
  forEachVisibleElement(root, [&](const View& view) {
    if (view.type == type) found.push_back(&view);
    return true;
  });
  return found;
}

// Button titles are left out, because a button has a type of its own even though it also carries
// text.
std::vector<std::string> textsOf(const View& root) {
  std::vector<std::string> texts;
  for (const View* view : elementsOf(root, ViewType::text)) texts.push_back(view->text);
  return texts;
}

class MenuContentViewTest : public ::testing::Test {
 protected:
  // Runs the queued work first, so that the view reflects the last change. Needs h.start(). Tests
  // call it again after each change instead of keeping an old reference.
  const View& content() {
    h.runtime.runUntilIdle();
    return h.controller->content()->view();
  }
  // The body between the two dividers.
  const View& body() { return content().children.at(2); }

  MenuBarHarness h;
};

TEST_F(MenuContentViewTest, HasTheHeaderTheFooterAndAFixedWidth) {
  h.start();
  const View& view = content();
  EXPECT_EQ(view.type, ViewType::vstack);
  EXPECT_EQ(view.alignmentValue, Alignment::leading);
  EXPECT_EQ(view.spacingValue, 10);
  EXPECT_EQ(view.paddingValue, Insets::all(12));
  EXPECT_EQ(view.frameValue->width, 320);
  // An assertion that stops the test, because the lines below index the children: header, divider,
  // body, divider, footer.
  ASSERT_EQ(view.children.size(), 5u);
  EXPECT_EQ(view.children[0].children[0].symbol, "tray.and.arrow.down.fill");
  EXPECT_EQ(view.children[0].children[1].text, "Drovane");
  EXPECT_EQ(view.children[0].children[1].fontValue, Font::textStyle(TextStyle::headline));
  EXPECT_EQ(view.children[1].type, ViewType::divider);
  EXPECT_EQ(view.children[3].type, ViewType::divider);
  const auto buttons = elementsOf(view.children[4], ViewType::button);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]->text, "Settings\u2026");
  EXPECT_EQ(buttons[1]->text, "Quit");
  EXPECT_EQ(view.children[4].fontValue, Font::textStyle(TextStyle::callout));
  // The padding lies inside the fixed width: 12 points on each side added outside it would give
  // 344.
  EXPECT_EQ(fittingSize(view).width, 320);
}

TEST_F(MenuContentViewTest, TheEmptyLineIsTheFirstUseHintUntilATransferWasTracked) {
  h.start();
  EXPECT_EQ(body().text,
            "No copies yet. Copy or duplicate a big file in Finder and it shows up here.");
  EXPECT_EQ(body().colorValue, Color::secondary);
  // With no line limit the long hint can wrap within the popover's width.
  EXPECT_EQ(body().lineLimitValue, std::nullopt);
  EXPECT_EQ(body().textAlignmentValue, Alignment::center);
  EXPECT_EQ(body().paddingValue, Insets::vertical(8));

  h.showRows({copyRow("r1", 10)});
  h.advance(0.5);
  EXPECT_EQ(elementsOf(body(), ViewType::progress).size(), 1u);
  h.showFinder({});
  // Long enough for the store to drop the vanished row. The line then differs from the first one,
  // because a transfer has been tracked in the meantime.
  h.advance(3);
  EXPECT_EQ(body().text, "No active transfers");
}

TEST_F(MenuContentViewTest, AStoredCountShowsNoActiveTransfersAfterARelaunch) {
  // The count is added before start(), so the controller finds it at its first rendering, as it
  // would a count kept from an earlier run.
  h.tracked.add(3);
  h.start();
  EXPECT_EQ(body().text, "No active transfers");
}

TEST_F(MenuContentViewTest, WithoutPermissionThePanelReplacesTheListUntilGranted) {
  h.start();
  h.showRows({copyRow("r1", 10)});
  h.advance(0.5);
  // Permission is taken away while a row is listed, so the test shows that the panel replaces a
  // filled list and not just an empty one.
  h.finder.setTrusted(false);
  h.advance(0.5);
  // The comparison covers the whole body, so a label left over from the row would fail it.
  EXPECT_EQ(textsOf(body()),
            (std::vector<std::string>{"Accessibility access needed",
                                      "Drovane reads Finder's copy progress through macOS "
                                      "Accessibility. Grant access, then this list fills in "
                                      "automatically \u2014 no restart needed."}));
  EXPECT_EQ(body().children[0].fontValue, Font::system(13, FontWeight::semibold));
  EXPECT_EQ(body().children[1].fontValue, Font::textStyle(TextStyle::callout));
  const auto buttons = elementsOf(body(), ViewType::button);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]->text, "Grant Access");
  EXPECT_EQ(buttons[0]->buttonStyleValue, ButtonStyle::borderedProminent);
  EXPECT_EQ(buttons[1]->text, "Open Settings");

  // The checks above read the view straight from the controller. The taps go through the toolkit's
  // input, so the popover is opened for them.
  h.controller->openPopover();
  h.runtime.runUntilIdle();
  // Compared as a difference, so prompts made earlier, for instance during start(), don't matter.
  const int promptsBefore = h.finder.promptCount();
  EXPECT_EQ(h.input.tap("Grant Access"), std::nullopt);
  EXPECT_EQ(h.finder.promptCount(), promptsBefore + 1);
  EXPECT_EQ(h.input.tap("Open Settings"), std::nullopt);
  EXPECT_EQ(h.openedURLs,
            std::vector<std::string>{"x-apple.systempreferences:com.apple.preference.security?"
                                     "Privacy_Accessibility"});

  // Granted: the open popover shows the list without reopening.
  h.finder.setTrusted(true);
  // Finder's state still holds r1, so one progress bar returns once the store has polled with
  // permission again.
  h.advance(1.5);
  EXPECT_EQ(elementsOf(body(), ViewType::progress).size(), 1u);
  EXPECT_TRUE(h.popoverShownNow());
}

TEST_F(MenuContentViewTest, ListsOneKeyedRowPerTransferAndGrowsWithEachWhileThereIsRoom) {
  h.start();
  h.showRows({copyRow("r1", 10)});
  h.advance(0.5);
  // The height with one row, measured through the same content() as the later height with three,
  // so the header and footer count equally in both.
  const double oneRow = fittingSize(content()).height;
  h.showRows({copyRow("r1", 20), copyRow("r2", 42, "b.zip"), copyRow("r3", 5, "c.zip")});
  h.advance(0.5);
  // The rows sit in a stack inside the scroll view, hence the extra child to step through.
  ASSERT_EQ(body().type, ViewType::scroll);
  const View& list = body().children.at(0);
  ASSERT_EQ(list.children.size(), 3u);
  EXPECT_EQ(list.spacingValue, 12);
  const auto& transfers = h.store->transfers();
  // The expected keys come from the store and not from the ids given to copyRow, and they must
  // follow the store's order.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(list.children[i].key, transfers[i].id);
  EXPECT_GT(fittingSize(content()).height, oneRow);
}

TEST_F(MenuContentViewTest, QuitEndsTheApplicationAtOnce) {
  h.start();
  h.controller->openPopover();
  h.runtime.runUntilIdle();
  EXPECT_EQ(h.input.tap("Quit"), std::nullopt);
  EXPECT_TRUE(h.toolkit.application().terminateRequested());
}

// Passing nullopt leaves the transfer without a fraction. The indeterminate flag is separate, so a
// test can set it together with a fraction.
Transfer transferAt(std::optional<double> fraction, bool indeterminate = false) {
  Transfer transfer;
  transfer.id = "A";
  transfer.primaryLabel = "Copying \u201cA very long file name.mov\u201d to \u201cBackups\u201d";
  transfer.secondaryLabel = "1 GB of 4 GB";
  transfer.fractionCompleted = fraction;
  transfer.isIndeterminate = indeterminate;
  return transfer;
}

// An empty function stands for no action. The lambda that does nothing still counts as one, so the
// first row has a cancel button and the last one has only its labels.
TEST(TransferRowView, ShowsTheLabelsTheBarAndACancelButtonOnlyWithAnAction) {
  // The row is kept by value, so the references taken from it below stay valid to the end of the
  // test.
  const View row = TransferRowView{transferAt(0.42), [] {}}.body();
  EXPECT_EQ(row.type, ViewType::hstack);
  EXPECT_EQ(row.spacingValue, 8);
  const View& labels = row.children[0];
  EXPECT_EQ(labels.alignmentValue, Alignment::leading);
  EXPECT_EQ(labels.spacingValue, 4);
  // The unlimited maximum width lets the labels take the space that the cancel button leaves,
  // which pushes the button to the far edge.
  EXPECT_EQ(labels.frameValue->maxWidth, kInfinity);
  const View& primary = labels.children[0];
  EXPECT_EQ(primary.fontValue, Font::system(12, FontWeight::semibold));
  EXPECT_EQ(primary.lineLimitValue, 1);
  // Cutting in the middle keeps both the start of the file name and the destination at the end
  // readable.
  EXPECT_EQ(primary.truncationValue, TruncationMode::middle);
  EXPECT_EQ(labels.children[1].fraction, 0.42);
  const View& secondary = labels.children[2];
  EXPECT_EQ(secondary.text, "1 GB of 4 GB");
  EXPECT_EQ(secondary.fontValue, Font::textStyle(TextStyle::caption));
  EXPECT_EQ(secondary.colorValue, Color::secondary);
  EXPECT_EQ(secondary.truncationValue, TruncationMode::middle);
  const View& cancel = row.children[1];
  EXPECT_EQ(cancel.symbol, "xmark.circle.fill");
  EXPECT_EQ(cancel.toolTipValue, "Cancel this transfer");
  EXPECT_EQ(cancel.buttonStyleValue, ButtonStyle::borderless);
  EXPECT_EQ(cancel.colorValue, Color::secondary);

  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the commas
  // inside the braces.
  EXPECT_EQ((TransferRowView{transferAt(0.42), {}}.body().children.size()), 1u);
}

TEST(TransferRowView, IndeterminateOrMissingFractionsShowAMovingBar) {
  // The lambda returns a copy of the bar, which therefore outlives the temporary row it was taken
  // from.
  const auto bar = [](const Transfer& transfer) {
    return TransferRowView{transfer, {}}.body().children[0].children[1];
  };
  // The flag wins over a usable fraction: 0.42 is dropped. An infinite fraction is treated like a
  // missing one.
  EXPECT_EQ(bar(transferAt(0.42, true)).fraction, std::nullopt);
  EXPECT_EQ(bar(transferAt(std::nullopt)).fraction, std::nullopt);
  EXPECT_EQ(bar(transferAt(std::numeric_limits<double>::infinity())).fraction, std::nullopt);
  EXPECT_EQ(bar(transferAt(0)).type, ViewType::progress);
}

TEST(TransferRowView, TheHiddenProgressPlaceholderHasTwoLinesWithoutSecondaryOrCancel) {
  Transfer placeholder;
  // No secondary label is set and no action is passed, so what remains is one column with the
  // primary label and the bar.
  placeholder.id = std::string(kHiddenProgressID);
  placeholder.primaryLabel = "Finder transfer in progress";
  placeholder.isIndeterminate = true;
  const View row = TransferRowView{placeholder, {}}.body();
  ASSERT_EQ(row.children.size(), 1u);
  EXPECT_EQ(row.children[0].children.size(), 2u);
}

}  // namespace
}  // namespace drovane::testing

namespace drovane::testing {
namespace {

// Keeps the order of the walk, which the test below relies on when it picks texts by position.
std::vector<std::string> textsIn(const View& root) {
  std::vector<std::string> texts;
  forEachVisibleElement(root, [&](const View& view) {
    if (view.type == ViewType::text) texts.push_back(view.text);
    return true;
  });
  return texts;
}

// Follows one transfer through an answering Finder, a hung one and an answering one again. The
// status item and the popover must change together both times.
TEST(FinderSilence, TheStatusItemWaitsAndThePopoverSaysSoAboveTheLastRows) {
  MenuBarHarness h;
  h.start();
  h.showRows({copyRow("r1", 57)});
  h.advance(0.5);
  FinderState hung = finderWith({progressWindow("progress", {copyRow("r1", 57)})});
  // The hung Finder still holds the same row, so silence is the only thing that changes.
  hung.hung = true;
  h.finder.setState(hung);
  // Goes two seconds past the limit, so that the last good answer is surely older than it allows.
  h.advance(kFinderUnresponsiveAfter + 2);
  h.runtime.runUntilIdle();

  const StatusBarButton* button = h.controller->statusItem()->button();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->toolTip(), "Finder isn\u2019t responding");
  EXPECT_EQ(button->title(), "");

  const std::vector<std::string> texts = textsIn(h.controller->content()->view());
  // Guards the two positions read next; the header's title comes before them.
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[1], "Finder isn\u2019t responding");
  // Searching backwards from position 0 tests for a prefix. The time that follows it is not
  // compared.
  EXPECT_EQ(texts[2].rfind("Showing its last answer, from ", 0), 0u);
  // The rows of the last answer stay below the note.
  EXPECT_NE(std::find(texts.begin(), texts.end(), copyRow("r1", 57).primary), texts.end());

  // showRows() builds a new state without the hung flag, so Finder answers again.
  h.showRows({copyRow("r1", 60)});
  h.advance(2);
  h.runtime.runUntilIdle();
  EXPECT_NE(h.controller->statusItem()->button()->title(), "");
  const std::vector<std::string> after = textsIn(h.controller->content()->view());
  EXPECT_EQ(std::find(after.begin(), after.end(), "Finder isn\u2019t responding"), after.end());
}

TEST(TransferRowView, SaysWhenFinderRefusedTheStopAndKeepsTheButton) {
  // The third value reports the refused stop. The action is still passed, so the button stays for
  // another try.
  const View row = TransferRowView{transferAt(0.42), [] {}, true}.body();
  const std::vector<std::string> texts = textsIn(row);
  EXPECT_EQ(texts.back(), "Finder didn\u2019t stop this transfer. Try again.");
  EXPECT_EQ(row.children.size(), 2u);
  EXPECT_EQ(row.children[1].symbol, "xmark.circle.fill");
}

}  // namespace
}  // namespace drovane::testing
