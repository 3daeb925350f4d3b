/*
 * Checks how a toolkit's screen is turned into JSON and how changes to it reach a display. The
 * fixture builds a status item with a drawn icon and a popover whose twenty keyed rows render from
 * one observable list, so a test can change a single fraction and look for it at a known path.
 * Snapshots describe the whole screen, a change stream sends a snapshot first and patches
 * afterwards, and a headless display counts notices that arrive through the main queue. Further
 * tests cover drawn images, their recorded operations and the symbol catalogue.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/appkit/ChangeStream.h"
#include "platform/appkit/HeadlessDisplay.h"
#include "platform/appkit/ScreenSnapshot.h"
#include "platform/appkit/SymbolCatalog.h"
#include "platform/notifications/InMemoryNotificationCenter.h"
#include "platform/runtime/VirtualRuntime.h"
#include "platform/views/ObservableObject.h"

namespace drovane {
namespace {

using nlohmann::json;

// A ring of `fraction`, drawn the way a progress icon would be.
Image ring(double fraction) {
  // The handler runs at each draw, after ring has returned, so it captures the fraction by value.
  Image image = Image::drawn({16, 16}, [fraction](GraphicsContext& context, const Rect& bounds) {
    Point center{bounds.midX(), bounds.midY()};
    // Width is set once and holds for both strokes, but the cap is set only after the full circle.
    // The recorded circle therefore has a butt cap and the arc a round one.
    context.setLineWidth(2.4);
    context.setColor({0, 0, 0, 0.3});
    context.stroke(CircleShape{center, 5.8});
    context.setColor(kBlack);
    context.setLineCap(LineCap::round);
    // The arc starts at 90 degrees, the top, and runs clockwise: 0.25 ends at 90 - 90 = 0 degrees,
    // and 0.5 at 90 - 180 = -90.
    context.stroke(ArcShape{center, 5.8, 90, 90 - 360 * fraction, ArcDirection::clockwise});
    return true;
  });
  image.setTemplate(true);
  return image;
}

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() {
    toolkit.setNotificationCenter(&center);
    item->button()->setImage(ring(0.25));
    item->button()->setTitle("2 ");
    item->button()->setImagePosition(ImagePosition::imageTrailing);
    // Tests address this tree by position. The outer stack holds the title, the divider and the
    // rows as children 0, 1 and 2; in each row child 0 is the text column, with the progress bar
    // as its child 1, and child 1 is the cancel button. Moving a view breaks the paths expected
    // below.
    host = ViewHost::create(runtime, [this] {
      std::vector<View> rows;
      for (std::size_t i = 0; i < fractions.get().size(); ++i) {
        // The key takes the place of the row's index in element ids, as in "#ROW3".
        std::string key = "ROW" + std::to_string(i);
        rows.push_back(
            hstack({vstack({text("Copying “file " + std::to_string(i) + ".mov”")
                                .font(Font::system(12, FontWeight::semibold))
                                .lineLimit(1)
                                .truncation(TruncationMode::middle),
                            progress(fractions.get()[i]),
                            text("2.1 GB of 4 GB").font(Font::textStyle(TextStyle::caption))})
                        .frame(Frame::fillWidth(Alignment::leading)),
                    symbolButton("xmark.circle.fill", [] {}).toolTip("Cancel this transfer")},
                   Alignment::center, 8)
                .keyed(key));
      }
      return vstack({text("Drovane"), divider(), vstack(std::move(rows), Alignment::center, 12)},
                    Alignment::leading, 10)
          .padding(12)
          .frame(Frame::fixed(320));
    });
    host->dependOn(observationOf(fractions));
    popover->setAnimates(false);
    popover->setContent(host);
  }

  // Copies the list, changes one entry and sets the whole value again, since the change has to go
  // through set for the host to hear of it. The row is not range-checked and must be below 20.
  void setFraction(std::size_t row, double fraction) {
    std::vector<double> values = fractions.get();
    values[row] = fraction;
    fractions.set(values);
  }

  VirtualRuntime runtime;
  // Declared before the toolkit, which is given its address, so it is destroyed after the toolkit.
  InMemoryNotificationCenter center{runtime, AuthorizationStatus::authorized};
  Toolkit toolkit{runtime};
  // The parentheses matter: they make twenty entries of 0.1, where braces would make a list of the
  // two numbers 20 and 0.1.
  ObservableValue<std::vector<double>> fractions{std::vector<double>(20, 0.1)};
  std::shared_ptr<StatusItem> item = toolkit.statusBar().statusItem(kVariableStatusItemLength);
  std::shared_ptr<ViewHost> host;
  std::shared_ptr<Popover> popover = toolkit.makePopover();
};

TEST_F(ScreenTest, TheSnapshotShowsStatusItemsWindowsAndNotifications) {
  popover->show(item->button()->bounds(), *item->button(), RectEdge::minY);
  popover->window()->makeKey();
  center.add({"5F0C", {"Transfer complete", "“a.mov” was copied to Desktop.", true}}, {});
  toolkit.application().activate();

  json screen = screenSnapshot(toolkit);
  EXPECT_EQ(screen["active"], true);
  const json& status = screen["statusItems"][0];
  EXPECT_EQ(status["visible"], true);
  EXPECT_EQ(status["title"], "2 ");
  EXPECT_EQ(status["imagePosition"], "trailing");
  EXPECT_EQ(status["toolTip"], nullptr);
  // The drawing is the list of operations recorded from ring(0.25): first the faint full circle,
  // then the arc from 90 to 0.
  EXPECT_EQ(status["image"], json::parse(R"({"size": [16, 16], "template": true, "drawing": [
      {"stroke": {"circle": [8, 8, 5.8]}, "color": [0, 0, 0, 0.3], "lineWidth": 2.4, "lineCap": "butt"},
      {"stroke": {"arc": [8, 8, 5.8], "from": 90, "to": 0, "clockwise": true},
       "color": [0, 0, 0, 1], "lineWidth": 2.4, "lineCap": "round"}]})"));
  Rect frame = *item->frame();
  EXPECT_EQ(status["frame"], json::array({frame.minX(), frame.minY(), frame.width(), 24}));

  const json& window = screen["windows"][0];
  EXPECT_EQ(window["kind"], "popover");
  EXPECT_EQ(window["title"], nullptr);
  EXPECT_EQ(window["visible"], true);
  EXPECT_EQ(window["key"], true);
  EXPECT_EQ(window["alpha"], 1);
  EXPECT_EQ(window["level"], 0);
  EXPECT_EQ(window["frame"][2], 320);
  // A frame is written as x, y, width, height with y at the bottom, so y plus height is the
  // popover's top edge, which must meet the bottom of the status item.
  EXPECT_EQ(window["frame"][1].get<double>() + window["frame"][3].get<double>(), frame.minY());
  // Child 2 of the content is the row stack, child 3 its fourth row, and child 1 of that row the
  // cancel button.
  const json& cancel = window["content"]["children"][2]["children"][3]["children"][1];
  EXPECT_EQ(cancel["toolTip"], "Cancel this transfer");
  // The id is the window's id, a colon, and the path of steps below the root; the keyed row
  // contributes its key instead of the index 3.
  EXPECT_EQ(cancel["id"], window["id"].get<std::string>() + ":2/#ROW3/1");

  EXPECT_EQ(screen["notifications"], json::parse(R"([{"id": "5F0C", "title": "Transfer complete",
      "body": "“a.mov” was copied to Desktop."}])"));
}

TEST_F(ScreenTest, AWindowSaysWhenItsContentRunsUnderAHiddenTitle) {
  auto flow = toolkit.makeWindow(WindowKind::window, Rect(400, 200, 580, 660),
                                 kWindowStyleTitled | kWindowStyleFullSizeContentView);
  flow->setTitle("Welcome to Drovane");
  flow->setTitleHidden(true);
  auto settings =
      toolkit.makeWindow(WindowKind::window, Rect(100, 200, 460, 600), kWindowStyleTitled);
  settings->setTitle("Drovane Settings");
  flow->orderFrontRegardless();
  settings->orderFrontRegardless();
  json windows = screenSnapshot(toolkit)["windows"];
  ASSERT_EQ(windows.size(), 2u);
  // Windows are told apart by title, so the test does not depend on their order. Reading with a
  // default of false also accepts a window that leaves the flag out.
  for (const json& window : windows) {
    const bool isFlow = window["title"] == "Welcome to Drovane";
    EXPECT_EQ(window.value("fullSizeContent", false), isFlow) << window["title"];
    EXPECT_EQ(window.value("titleHidden", false), isFlow) << window["title"];
  }
}

TEST_F(ScreenTest, AHiddenItemHasNoFrameAndASymbolImageIsNamed) {
  item->button()->setImage(Image::symbol("exclamationmark.triangle"));
  item->button()->setToolTip("Drovane needs Accessibility access");
  // Hiding takes away only the frame; the image and the tool tip must still be reported.
  item->setVisible(false);
  json status = screenSnapshot(toolkit)["statusItems"][0];
  EXPECT_EQ(status["frame"], nullptr);
  EXPECT_EQ(status["visible"], false);
  EXPECT_EQ(status["image"],
            json::parse(R"({"symbol": "exclamationmark.triangle", "template": false})"));
  EXPECT_EQ(status["toolTip"], "Drovane needs Accessibility access");
}

TEST_F(ScreenTest, TheChangeStreamSendsTheScreenOnceThenOnlyWhatChanged) {
  popover->show(item->button()->bounds(), *item->button(), RectEdge::minY);
  ChangeStream stream(toolkit);
  // Starts as JSON null, so the first message has to carry everything needed to fill it.
  json display;

  std::optional<json> first = stream.next();
  ASSERT_TRUE(first);
  EXPECT_EQ((*first)["seq"], 1);
  ASSERT_TRUE(applyChange(display, *first));
  EXPECT_EQ(stream.next(), std::nullopt) << "nothing changed";

  // Changes one of twenty rows, so the patch must hold one replacement and stay under a fiftieth
  // of the first message's size.
  setFraction(7, 0.43);
  runtime.runUntilIdle();
  std::optional<json> tick = stream.next();
  ASSERT_TRUE(tick);
  EXPECT_EQ((*tick)["seq"], 2);
  ASSERT_EQ((*tick)["patch"].size(), 1u);
  // The fields are the operation, the path segments kept from the start of the previous path, the
  // new segments, the segments kept from its end, and the value. As this is the first operation,
  // nothing is shared and the path is written in full.
  EXPECT_EQ((*tick)["patch"][0], json::parse(R"(["r", 0,
                "windows/0/content/children/2/children/7/children/0/children/1/fraction", 0, 0.43])"));
  EXPECT_LT(tick->dump().size(), first->dump().size() / 50);

  item->button()->setImage(ring(0.5));
  item->button()->setTitle("3 ");
  center.add({"N1", {"Transfers ended", "Check the destination in Finder.", true}}, {});
  auto notice = toolkit.makeWindow(WindowKind::panel, Rect(1100, 880, 300, 72), 0);
  notice->orderFrontRegardless();
  runtime.runUntilIdle();
  std::optional<json> more = stream.next();
  ASSERT_TRUE(more);
  ASSERT_TRUE(applyChange(display, *more));
  EXPECT_EQ(display, screenSnapshot(toolkit)) << "patches rebuild the screen exactly";

  // After a reset the stream sends a full snapshot again instead of a patch.
  stream.reset();
  std::optional<json> again = stream.next();
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->contains("snapshot"));
}

TEST_F(ScreenTest, ApplyChangeRefusesAPatchThatDoesNotFit) {
  json state = {{"windows", json::array()}};
  json before = state;
  // The windows list is empty, so index 4 does not exist. The message must be refused and the
  // state left untouched.
  json bad = {{"seq", 3}, {"patch", json::parse(R"([["r", 0, "windows/4/alpha", 0, 0]])")}};
  EXPECT_FALSE(applyChange(state, bad));
  EXPECT_FALSE(applyChange(state, json("not a message")));
  EXPECT_EQ(state, before);
}

TEST_F(ScreenTest, DisplaysHearOfChangesOncePerMainQueueTurn) {
  // Drains work queued by the fixture, so that the pending count below reflects the title change
  // alone.
  runtime.runUntilIdle();
  item->button()->setTitle("0 ");
  EXPECT_EQ(runtime.pendingCount(), 0u) << "without a display nothing is posted";
  HeadlessDisplay display(toolkit);
  // Three changes in one turn must be merged into a single notice, delivered when the queue runs.
  item->button()->setTitle("1 ");
  item->setVisible(false);
  item->setVisible(true);
  EXPECT_EQ(display.changeNotices(), 0u) << "never inline";
  runtime.runUntilIdle();
  EXPECT_EQ(display.changeNotices(), 1u);

  setFraction(0, 0.5);  // a re-render of content not on screen is still a change of the host
  popover->show(item->button()->bounds(), *item->button(), RectEdge::minY);
  runtime.runUntilIdle();
  EXPECT_EQ(display.changeNotices(), 2u);
  EXPECT_EQ(display.snapshot()["windows"].size(), 1u);

  runtime.runUntilIdle();
  EXPECT_EQ(display.changeNotices(), 2u) << "no change, no notice";
}

TEST(Image, ADrawnImageRunsItsHandlerAtEveryDrawOverItsOwnBounds) {
  int draws = 0;
  Rect seen;
  Image bar = Image::drawn({28, 16}, [&](GraphicsContext& context, const Rect& bounds) {
    ++draws;
    seen = bounds;
    context.setColor({0, 0, 0, 0.3});
    // For a 28 by 16 image, midY is 8, so the bar starts at 8 - 2.5 = 5.5 and is 28 - 2 = 26 wide,
    // the numbers expected below.
    context.fill(RoundedRectShape{Rect(1, bounds.midY() - 2.5, bounds.width() - 2, 5), 2.5, 2.5});
    return true;
  });
  Image copy = bar;
  EXPECT_EQ(copy, bar);
  // Same size but another handler: a drawn image equals its copies, not a separately made image.
  EXPECT_FALSE(bar == Image::drawn({28, 16}, [](GraphicsContext&, const Rect&) { return true; }));
  std::vector<DrawOp> ops = copy.draw();
  // One draw through the copy and one through the original both reach the same handler, giving a
  // count of 2.
  bar.draw();
  EXPECT_EQ(draws, 2);
  EXPECT_EQ(seen, Rect(0, 0, 28, 16));
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].mode, PaintMode::fill);
  EXPECT_EQ(std::get<RoundedRectShape>(ops[0].shape).rect, Rect(1, 5.5, 26, 5));
  EXPECT_EQ(drawingJSON(ops)[0]["fill"]["roundedRect"], json::array({1, 5.5, 26, 5}));
  EXPECT_EQ(drawingJSON(ops)[0].contains("lineWidth"), false) << "fills carry no stroke settings";

  Image symbol = *Image::symbol("tray.and.arrow.down");
  Image templated = symbol;
  templated.setTemplate(true);
  // The template flag takes part in equality, though both images name the same symbol.
  EXPECT_FALSE(symbol == templated);
  EXPECT_EQ(*Image::symbol("tray.and.arrow.down"), symbol);
}

TEST(SymbolCatalog, EveryKnownSymbolMakesAnImageDrawnByNameAndUnknownNamesNone) {
  for (const std::string& name : symbolNames()) {
    ASSERT_TRUE(Image::symbol(name)) << name;
    EXPECT_EQ(Image::symbol(name)->size(), (Size{16, 16}));
    EXPECT_EQ(imageJSON(*Image::symbol(name))["symbol"], name);
  }
  // Every symbol the menu bar and the windows show.
  for (const char* used :
       {"tray.and.arrow.down", "tray.and.arrow.down.fill", "exclamationmark.triangle",
        "exclamationmark.triangle.fill", "arrow.down.circle.fill", "checkmark.circle.fill",
        "info.circle.fill", "xmark.circle.fill", "lock.shield", "folder.fill", "doc.fill"}) {
    EXPECT_TRUE(isKnownSymbol(used)) << used;
  }
  EXPECT_EQ(Image::symbol("tray.and.arrow.up"), std::nullopt);
  // The trailing space is deliberate: names must match exactly, without trimming.
  EXPECT_FALSE(isKnownSymbol("tray.and.arrow.down "));
}

}  // namespace
}  // namespace drovane
