/*
 * Checks both directions between the toolkit's model and the native screen. ScreenMirror compares
 * the model with what it last reported and returns the differences as a ScreenUpdate, while
 * NativeInput takes events addressed by window id, element key or item handle and applies them to
 * the same toolkit. An update uses up the changes it reports, so many tests call it once for a
 * baseline and again to isolate one change. Changes that come through observed values show up
 * after the runtime has run until idle.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "platform/appkit/AnimationGroup.h"
#include "platform/appkit/NativeInput.h"
#include "platform/appkit/NativeScreen.h"
#include "platform/appkit/StatusItem.h"
#include "platform/runtime/VirtualRuntime.h"
#include "platform/views/ObservableObject.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Draws a bar 26 * fraction wide and 5 high, centred vertically in a 28 by 16 image: 0.3 gives a
// width of 7.8 and 0.4 gives 10.4. Two calls with the same fraction return separate images that
// draw alike, which the status item test relies on.
Image bar(double fraction) {
  // The fraction is captured by value because the drawing closure is stored in the image and can
  // outlive this call.
  Image image = Image::drawn({28, 16}, [fraction](GraphicsContext& context, const Rect& bounds) {
    context.fill(RoundedRectShape{Rect(1, bounds.midY() - 2.5, 26 * fraction, 5), 2.5, 2.5});
    return true;
  });
  image.setTemplate(true);
  return image;
}

// Reduces changes to their types, so one ElementsAre checks number, kind and order together.
std::vector<StatusItemChange::Type> typesOf(const std::vector<StatusItemChange>& changes) {
  std::vector<StatusItemChange::Type> types;
  for (const auto& change : changes) types.push_back(change.type);
  return types;
}

class NativeScreenTest : public ::testing::Test {
 protected:
  NativeScreenTest() { toolkit.setScreens({Rect(0, 0, 1512, 982)}); }

  // Orders the window front without making it key; a test that needs the key window calls makeKey
  // itself. The host is also kept in hosts, so a test can reach the newest one through
  // hosts.back() and tell it which values to observe.
  std::shared_ptr<Window> showWindow(WindowKind kind, std::string title, ViewHost::Body body) {
    auto window = toolkit.makeWindow(kind, Rect(100, 100, 300, 200),
                                     kWindowStyleTitled | kWindowStyleClosable);
    window->setTitle(std::move(title));
    auto host = ViewHost::create(runtime, std::move(body));
    hosts.push_back(host);
    window->setContent(host, ContentSizing::fixed);
    window->orderFront();
    return window;
  }

  VirtualRuntime runtime;
  // Observed by hosts, so they outlive them.
  ObservableValue<double> fraction{0.2};
  ObservableValue<bool> launchAtLogin{false};
  Toolkit toolkit{runtime};
  // The name given here becomes the start of a status item's accessibility label, as in "Drovane,
  // 2".
  ScreenMirror mirror{toolkit, "Drovane"};
  // Needs the mirror as well as the toolkit, because status item handles arrive from native code
  // in the form the mirror handed them out.
  NativeInput input{toolkit, mirror};
  std::vector<std::shared_ptr<ViewHost>> hosts;
};

// Images are compared by what they draw, not by identity, and the handle stays the same from add
// through update to remove.
TEST_F(NativeScreenTest, StatusItemsChangeOnlyWhenWhatTheyShowChanges) {
  auto item = toolkit.statusBar().statusItem(kVariableStatusItemLength);
  item->button()->setImage(bar(0.3));
  item->button()->setTitle("2 ");
  ScreenUpdate first = mirror.update();
  ASSERT_THAT(typesOf(first.statusItems), ElementsAre(StatusItemChange::Type::add));
  // A reference into first, which must therefore stay alive until the last handle comparison.
  const NativeStatusItem& added = first.statusItems[0].item;
  ASSERT_TRUE(added.image);
  EXPECT_EQ(added.image->size, (Size{28, 16}));
  EXPECT_TRUE(added.image->isTemplate);
  // The drawing is carried as recorded commands; the single fill in bar gives one entry.
  EXPECT_EQ(added.image->drawing.size(), 1u);
  // The title "2 " loses its trailing space in the label.
  EXPECT_EQ(added.accessibilityLabel, "Drovane, 2");

  item->button()->setImage(bar(0.3));  // a new image that draws the same
  EXPECT_THAT(mirror.update().statusItems, IsEmpty());

  item->button()->setImage(bar(0.4));
  ScreenUpdate redrawn = mirror.update();
  ASSERT_THAT(typesOf(redrawn.statusItems), ElementsAre(StatusItemChange::Type::update));
  EXPECT_EQ(redrawn.statusItems[0].item.handle, added.handle);

  item->setVisible(false);
  // Takes the change caused by hiding, so that the next update holds the removal alone.
  ASSERT_EQ(mirror.update().statusItems.size(), 1u);
  // Dropping the test's pointer is what removes the item, so code that wants a status item to stay
  // must hold on to it.
  item.reset();
  ScreenUpdate gone = mirror.update();
  ASSERT_THAT(typesOf(gone.statusItems), ElementsAre(StatusItemChange::Type::remove));
  EXPECT_EQ(gone.statusItems[0].item.handle, added.handle);
  EXPECT_EQ(mirror.statusItem(added.handle), nullptr);
}

// A tooltip replaces the whole label; without one the application name is followed by the trimmed
// title, or stands alone when the title is empty.
TEST_F(NativeScreenTest, TheStatusItemIsReadByItsTooltipElseItsNameAndTitle) {
  auto item = toolkit.statusBar().statusItem(kVariableStatusItemLength);
  StatusBarButton& button = *item->button();
  EXPECT_EQ(statusItemAccessibilityLabel(button, "Drovane"), "Drovane");
  button.setTitle(" 3 · 45%");
  EXPECT_EQ(statusItemAccessibilityLabel(button, "Drovane"), "Drovane, 3 · 45%");
  button.setToolTip("Drovane needs Accessibility access");
  EXPECT_EQ(statusItemAccessibilityLabel(button, "Drovane"), "Drovane needs Accessibility access");
}

// Follows two windows through creation, a change to one field and removal, and pins how an update
// tells "unchanged" from "none".
TEST_F(NativeScreenTest, WindowsAreCreatedUpdatedByFieldOrderedAndRemoved) {
  auto notice =
      toolkit.makeWindow(WindowKind::panel, Rect(0, 0, 300, 72), kWindowStyleNonactivatingPanel);
  notice->setLevel(kStatusWindowLevel);
  notice->setCollectionBehavior(kCollectionCanJoinAllSpaces | kCollectionIgnoresCycle |
                                kCollectionFullScreenAuxiliary);
  notice->setBackgroundColor(Color::clear);
  notice->setOpaque(false);
  notice->setAlpha(0);
  notice->orderFrontRegardless();
  auto settings =
      showWindow(WindowKind::window, "Drovane Settings", [] { return text("General"); });
  settings->makeKey();

  ScreenUpdate first = mirror.update();
  ASSERT_EQ(first.windows.size(), 2u);
  const NativeWindow& panel = first.windows[0].window;
  EXPECT_EQ(first.windows[0].type, WindowChange::Type::create);
  EXPECT_EQ(panel.kind, WindowKind::panel);
  EXPECT_EQ(panel.level, 25);
  // 321 is 1 + 64 + 256, AppKit's bits for joining all spaces, ignoring the window cycle and being
  // a full-screen auxiliary. The raw number is compared because it crosses to the platform as is.
  EXPECT_EQ(panel.collectionBehavior, 321u);
  // 128 is AppKit's bit for a non-activating panel.
  EXPECT_EQ(panel.styleMask, 128u);
  EXPECT_EQ(panel.backgroundColor, NativeColor::clearColor);
  EXPECT_FALSE(panel.opaque);
  EXPECT_EQ(panel.alpha, 0);
  EXPECT_THAT(first.windows[1].content, ::testing::Not(IsEmpty()));
  EXPECT_EQ(first.order, (std::vector<std::string>{notice->id(), settings->id()}));
  EXPECT_EQ(first.keyWindow, settings->id());

  notice->setAlpha(1);  // the fade in
  ScreenUpdate faded = mirror.update();
  ASSERT_EQ(faded.windows.size(), 1u);
  EXPECT_EQ(faded.windows[0].type, WindowChange::Type::update);
  EXPECT_THAT(faded.windows[0].changed, ElementsAre(NativeWindowField::alpha));
  // An empty optional means that the order and the key window did not change since the last
  // update, not that there are none.
  EXPECT_EQ(faded.order, std::nullopt);
  EXPECT_EQ(faded.keyWindow, std::nullopt);

  // The id is copied first because the window is gone after the reset, yet its removal is still
  // reported by id.
  std::string settingsId = settings->id();
  settings.reset();
  ScreenUpdate closed = mirror.update();
  ASSERT_EQ(closed.windows.size(), 1u);
  EXPECT_EQ(closed.windows[0].type, WindowChange::Type::remove);
  EXPECT_EQ(closed.windows[0].window.id, settingsId);
  EXPECT_EQ(closed.order, (std::vector<std::string>{notice->id()}));
  // An empty string, unlike an empty optional, says that the key window went away and no other
  // took its place.
  EXPECT_EQ(closed.keyWindow, "");
  // With nothing changed since the last call, the whole update is empty.
  EXPECT_TRUE(mirror.update().empty());
}

TEST_F(NativeScreenTest, ANoticeFadesInFromZeroAndOutOverItsAnimationGroups) {
  auto notice =
      toolkit.makeWindow(WindowKind::panel, Rect(0, 0, 300, 72), kWindowStyleNonactivatingPanel);
  notice->setAlpha(0);
  notice->orderFrontRegardless();
  // The group body sets the alpha to 1 in the model right away; the 0.2 seconds reach the native
  // side as the fade duration attached to that change.
  runAnimationGroup(runtime, 0.2, [&](AnimationContext&) { notice->setAlpha(1); }, {});
  ScreenUpdate shown = mirror.update();
  ASSERT_EQ(shown.windows.size(), 1u);
  EXPECT_EQ(shown.windows[0].window.alpha, 1) << "the model's value, at once";
  EXPECT_EQ(shown.windows[0].fadeDuration, 0.2);
  // No update ran while the alpha was 0, so the native side never saw that value. The flag tells
  // it to start from zero instead of creating the window at 1.
  EXPECT_TRUE(shown.windows[0].fadesInFromZero);

  runAnimationGroup(runtime, 0.25, [&](AnimationContext&) { notice->setAlpha(0); }, {});
  ScreenUpdate fading = mirror.update();
  ASSERT_EQ(fading.windows.size(), 1u);
  EXPECT_EQ(fading.windows[0].fadeDuration, 0.25);
  // This fade starts from an alpha already on screen, so no starting value has to be supplied.
  EXPECT_FALSE(fading.windows[0].fadesInFromZero);

  notice->setAlpha(1);  // outside a group: at once
  EXPECT_EQ(mirror.update().windows[0].fadeDuration, std::nullopt);
}

// A redraw sends operations for the elements that differ and leaves the window's own fields out of
// it.
TEST_F(NativeScreenTest, AContentChangeIsOnlyItsTreeOperations) {
  auto window = showWindow(WindowKind::window, "Copies", [&] {
    return vstack({text("Copying a.mov"), progress(fraction.get())});
  });
  // Without this the host would not render again when the fraction changes. The view body reads
  // the value, but here the dependency is declared by hand.
  hosts.back()->dependOn(observationOf(fraction));
  mirror.update();
  fraction.set(0.5);
  // Setting the value does not redraw at once; the new content is there once the runtime has
  // worked through its queue.
  runtime.runUntilIdle();
  ScreenUpdate tick = mirror.update();
  ASSERT_EQ(tick.windows.size(), 1u);
  EXPECT_THAT(tick.windows[0].changed, IsEmpty());
  ASSERT_EQ(tick.windows[0].content.size(), 1u);
  // Key "1" is the second child of the stack, the progress bar; the unchanged text at "0" is not
  // mentioned.
  EXPECT_EQ(tick.windows[0].content[0].key, "1");
  EXPECT_EQ(tick.windows[0].content[0].attributes.progressValue, 0.5);

  window->setContent(nullptr, ContentSizing::fixed);
  ScreenUpdate emptied = mirror.update();
  ASSERT_EQ(emptied.windows.size(), 1u);
  // Removing the content takes one operation, not one for each element of the tree.
  ASSERT_EQ(emptied.windows[0].content.size(), 1u);
  EXPECT_EQ(emptied.windows[0].content[0].type, NativeOperation::Type::remove);
}

TEST_F(NativeScreenTest, APopoverHangsFromTheStatusItemItWasShownFrom) {
  // A second item placed before the real one makes sure that the anchor is the item passed to show
  // and not simply the first in the bar.
  auto other = toolkit.statusBar().statusItem(40);
  auto item = toolkit.statusBar().statusItem(60);
  auto popover = toolkit.makePopover();
  popover->setBehavior(PopoverBehavior::transient);
  popover->setAnimates(false);
  popover->setContent(ViewHost::create(runtime, [] { return text("No active transfers"); }));
  ScreenUpdate before = mirror.update();
  NativeHandle handle = before.statusItems[1].item.handle;

  popover->show(item->button()->bounds(), *item->button(), RectEdge::minY);
  ScreenUpdate shown = mirror.update();
  EXPECT_THAT(shown.windows, IsEmpty()) << "a popover's window is the popover's";
  ASSERT_EQ(shown.popovers.size(), 1u);
  const PopoverChange& change = shown.popovers[0];
  EXPECT_EQ(change.type, PopoverChange::Type::show);
  EXPECT_EQ(change.popover.anchorItem, handle);
  // The anchor is in the button's own coordinates: the item's length of 60 by a height of 24, from
  // the origin.
  EXPECT_EQ(change.popover.anchorRect, Rect(0, 0, 60, 24));
  // The edge and the behaviour cross as AppKit's raw values; minY and transient are both 1.
  EXPECT_EQ(change.popover.preferredEdge, 1);
  EXPECT_EQ(change.popover.behavior, 1);
  EXPECT_FALSE(change.popover.animates);
  EXPECT_THAT(change.content, ::testing::Not(IsEmpty()));

  popover->close();
  ScreenUpdate closed = mirror.update();
  ASSERT_EQ(closed.popovers.size(), 1u);
  EXPECT_EQ(closed.popovers[0].type, PopoverChange::Type::close);
}

// The flag marks the moment of becoming active rather than the state, so it is true for one update
// and deactivating does not raise it.
TEST_F(NativeScreenTest, ActivationIsReportedOnceWhenTheApplicationBecomesActive) {
  mirror.update();
  toolkit.application().activate();
  EXPECT_TRUE(mirror.update().activate);
  EXPECT_FALSE(mirror.update().activate);
  toolkit.application().deactivate();
  EXPECT_FALSE(mirror.update().activate);
}

// Element keys are paths of child indices: "0/1" is the second row of the first section. Unknown
// windows, elements, options and items come back as errors, while a valid choice that changes
// nothing is a success without an event.
TEST_F(NativeScreenTest, NativeActionsBecomeTheToolkitsInputEvents) {
  std::vector<std::string> events;
  // The setters below record an event but never write to these values. The picker therefore still
  // has "5" selected after "10 seconds" was chosen, which is why choosing index 1 does nothing.
  ObservableValue<bool> autoDismiss{true};
  ObservableValue<std::string> seconds{"5"};
  auto window = showWindow(WindowKind::window, "Drovane Settings", [&] {
    return form({section(
        "When copies finish",
        {toggle("Auto-dismiss", {[&] { return autoDismiss.get(); },
                                 [&](const bool& on) { events.push_back(on ? "on" : "off"); }}),
         picker("Dismiss after", {{"3 seconds", "3"}, {"5 seconds", "5"}, {"10 seconds", "10"}},
                {[&] { return seconds.get(); },
                 [&](const std::string& value) { events.push_back("after " + value); }}),
         button("Check for Updates…", [&] { events.push_back("check"); }),
         text("unlabelled").onTapGesture([&] { events.push_back("tap"); })})});
  });
  window->onWillClose = [&] { events.push_back("willClose"); };
  auto item = toolkit.statusBar().statusItem(kVariableStatusItemLength);
  item->button()->setAction([&] { events.push_back("statusItem"); });
  // The update has to come first, since it supplies the status item's handle.
  ScreenUpdate screen = mirror.update();
  NativeHandle handle = screen.statusItems[0].item.handle;
  const std::string id = window->id();

  EXPECT_EQ(input.toggle(id, "0/0", false), std::nullopt);
  EXPECT_EQ(input.choose(id, "0/1", 2), std::nullopt);
  EXPECT_EQ(input.choose(id, "0/1", 1), std::nullopt) << "the selected option: no action";
  // Three options have indices 0 to 2, so 3 is just past the end.
  EXPECT_EQ(input.choose(id, "0/1", 3), InputError::noSuchOption);
  EXPECT_EQ(input.click(id, "0/2"), std::nullopt);
  EXPECT_EQ(input.click(id, "0/3"), std::nullopt);
  EXPECT_EQ(input.click(id, "0/9"), InputError::noSuchElement);
  EXPECT_EQ(input.click("w99", "0/2"), InputError::noSuchElement);
  EXPECT_EQ(input.clickStatusItem(handle), std::nullopt);
  EXPECT_EQ(input.clickStatusItem(handle + 100), InputError::noStatusItem);
  EXPECT_EQ(input.close(id), std::nullopt);
  EXPECT_FALSE(window->isVisible());
  // A second close fails and must not call onWillClose again; the event list holds a single
  // "willClose".
  EXPECT_EQ(input.close(id), InputError::noSuchWindow) << "already closed";
  EXPECT_THAT(events, ElementsAre("off", "after 10", "check", "tap", "statusItem", "willClose"));
}

TEST_F(NativeScreenTest, AClickAnywhereOnANoticeIsItsTap) {
  bool dismissed = false;
  auto notice =
      toolkit.makeWindow(WindowKind::panel, Rect(0, 0, 300, 72), kWindowStyleNonactivatingPanel);
  notice->setContent(ViewHost::create(runtime,
                                      [&] {
                                        return hstack({image("checkmark.circle.fill"),
                                                       vstack({text("Transfer complete")})})
                                            .onTapGesture([&] { dismissed = true; });
                                      }),
                     ContentSizing::fixed);
  notice->orderFrontRegardless();
  ScreenUpdate shown = mirror.update();
  // The window is read with at(0), which throws on an empty list, so the plain indexing on the
  // next line is reached only when there is a window.
  ASSERT_FALSE(shown.windows.at(0).content.empty());
  const NativeOperation& root = shown.windows[0].content[0];
  EXPECT_TRUE(root.attributes.clickable);
  EXPECT_EQ(input.click(notice->id(), root.key), std::nullopt);
  EXPECT_TRUE(dismissed);
  // Key "1/0" is the text inside the nested stack. A click is not passed up to the tappable
  // ancestor, so native code must send the key of the element marked clickable.
  EXPECT_EQ(input.click(notice->id(), "1/0"), InputError::noSuchElement)
      << "the title takes no tap";
}

// A native switch flips before the model has answered. The mirror has to account for what the
// control now shows, or a refusal would look like no change and leave the switch on.
TEST_F(NativeScreenTest, AChangeTheModelRefusesIsSetBackOnTheControl) {
  bool refuse = true;
  auto window = showWindow(WindowKind::window, "Drovane Settings", [&] {
    return form(
        {section("General", {toggle("Open Drovane at login", {[&] { return launchAtLogin.get(); },
                                                              [&](const bool& on) {
                                                                if (!refuse) launchAtLogin.set(on);
                                                              }})})});
  });
  hosts.back()->dependOn(observationOf(launchAtLogin));
  mirror.update();

  EXPECT_EQ(input.toggle(window->id(), "0/0", true), std::nullopt);  // the switch shows on
  runtime.runUntilIdle();
  // The model was false before and after, yet an operation is sent, because the control shows on
  // and must be set back.
  ScreenUpdate refused = mirror.update();
  ASSERT_EQ(refused.windows.size(), 1u);
  ASSERT_EQ(refused.windows[0].content.size(), 1u);
  EXPECT_EQ(refused.windows[0].content[0].key, "0/0");
  EXPECT_THAT(refused.windows[0].content[0].changed, ElementsAre(NativeAttribute::state));
  EXPECT_FALSE(refused.windows[0].content[0].attributes.on) << "springs back";

  refuse = false;
  EXPECT_EQ(input.toggle(window->id(), "0/0", true), std::nullopt);
  runtime.runUntilIdle();
  // Here the model became true and the control already shows on, so sending it again would be
  // redundant.
  EXPECT_TRUE(mirror.update().windows.empty()) << "the control already shows what the model took";
}

TEST_F(NativeScreenTest, EscapeOrThePlatformClosingAPopoverClosesItInTheModel) {
  auto item = toolkit.statusBar().statusItem(60);
  auto popover = toolkit.makePopover();
  // With animation off, the closed state and the callback can be checked straight after the input,
  // without running the runtime.
  popover->setAnimates(false);
  bool closed = false;
  popover->onDidClose = [&] { closed = true; };
  popover->setContent(ViewHost::create(runtime, [] { return text("row"); }));
  popover->show(item->button()->bounds(), *item->button(), RectEdge::minY);
  EXPECT_FALSE(input.keyDown("\r")) << "Return belongs to the default button";
  EXPECT_FALSE(input.keyDown("\x1b")) << "the popover's window is not key";
  popover->window()->makeKey();
  EXPECT_TRUE(input.keyDown("\x1b"));
  EXPECT_FALSE(popover->isShown());
  EXPECT_TRUE(closed);
  closed = false;
  popover->show(item->button()->bounds(), *item->button(), RectEdge::minY);
  // An id that does not belong to this popover leaves it open.
  input.popoverClosed("w-other");
  EXPECT_TRUE(popover->isShown());
  input.popoverClosed(popover->window()->id());
  EXPECT_FALSE(popover->isShown());
  EXPECT_TRUE(closed);
}

TEST_F(NativeScreenTest, TheRealScreensAndTheItemsRealFrameBecomeTheModels) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  input.screensChanged({Rect(0, 0, 1728, 1117), Rect(1728, 0, 2560, 1440)});
  EXPECT_EQ(toolkit.screens().frames().size(), 2u);
  // One bad frame rejects the whole list. Dropping just the bad one would leave a single screen,
  // and the count stays at 2.
  input.screensChanged({Rect(0, 0, 1728, 1117), Rect(nan, 0, 10, 10)});
  // A width of zero is refused in the same way as a value that is not a number.
  input.screensChanged({Rect(0, 0, 0, 1117)});
  EXPECT_EQ(toolkit.screens().frames().size(), 2u) << "a list with a bad frame is not the system's";

  auto item = toolkit.statusBar().statusItem(kVariableStatusItemLength);
  NativeHandle handle = mirror.update().statusItems[0].item.handle;
  // The second display spans x from 1728 to 4288 and has its top at 1440, so x 3900 lies within it
  // and 1416 + 24 touches its top edge.
  Rect real(3900, 1416, 64, 24);  // on the second display's menu bar
  input.statusItemMoved(handle, real);
  EXPECT_EQ(item->button()->windowFrame(), real);
  // The button takes the real size, while its bounds still start at its own origin.
  EXPECT_EQ(item->button()->bounds(), Rect(0, 0, 64, 24));

  auto popover = toolkit.makePopover();
  popover->setAnimates(false);
  popover->setContent(
      ViewHost::create(runtime, [] { return text("row").frame(Frame::fixed(320)); }));
  popover->show(item->button()->bounds(), *item->button(), RectEdge::minY);
  ASSERT_TRUE(popover->isShown());
  // With y growing upwards, the popover's top edge meets the item's bottom edge at 1416.
  EXPECT_EQ(popover->window()->frame().maxY(), real.minY()) << "placed from where the item is";

  input.statusItemMoved(handle, Rect(nan, 0, 64, 24));
  EXPECT_EQ(item->button()->windowFrame(), real) << "a frame that is not a number is ignored";
  // No frame at all withdraws the real position, unlike an invalid frame, which keeps the last
  // good one.
  input.statusItemMoved(handle, std::nullopt);
  EXPECT_NE(item->button()->windowFrame(), real) << "the bar's own layout again";
}

}  // namespace
}  // namespace drovane
