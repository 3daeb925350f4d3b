/*
 * Checks the layer that turns user input, such as taps, toggles, choices and keys, into actions on
 * the views and windows of a toolkit. Targets are named by text or id; a call gives nullopt on
 * success and otherwise an error that says why nothing was done. The fixture shows windows with
 * real view trees, and record() notes which actions ran and in what order. Windows, runtime and
 * defaults are all in memory, so a test can look at the effects right after the input.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/appkit/InputDispatch.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/runtime/VirtualRuntime.h"
#include "platform/views/Stored.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;

class InputDispatchTest : public ::testing::Test {
 protected:
  // Only the plain window kind gets a title bar and a close button. The other kinds are
  // non-activating panels, which the closing and activation tests rely on. Host and window are
  // also kept in the fixture, so a test may ignore the returned pointer.
  std::shared_ptr<Window> showWindow(WindowKind kind, std::optional<std::string> title,
                                     ViewHost::Body body) {
    auto window =
        toolkit.makeWindow(kind, Rect(100, 100, 300, 200),
                           kind == WindowKind::window ? kWindowStyleTitled | kWindowStyleClosable
                                                      : kWindowStyleNonactivatingPanel);
    window->setTitle(std::move(title));
    auto host = ViewHost::create(runtime, std::move(body));
    hosts.push_back(host);
    window->setContent(host, ContentSizing::fixed);
    window->orderFront();
    windows.push_back(window);
    return window;
  }

  // Makes an action that adds the name to taps when it runs. The name is copied into the action,
  // so it may be a temporary.
  std::function<void()> record(std::string name) {
    return [this, name] { taps.push_back(name); };
  }

  // The order matters: the toolkit is built on the runtime, and the input on the toolkit.
  VirtualRuntime runtime;
  InMemoryUserDefaults defaults;
  Toolkit toolkit{runtime};
  InputDispatch input{toolkit};
  std::vector<std::shared_ptr<ViewHost>> hosts;
  std::vector<std::shared_ptr<Window>> windows;
  std::vector<std::string> taps;
};

TEST_F(InputDispatchTest, TapFindsButtonsByLabelSymbolButtonsByTooltipAndNoticesByTitle) {
  showWindow(WindowKind::panel, std::nullopt, [this] {
    return hstack({image("checkmark.circle.fill"),
                   vstack({text("Transfer complete"), text("“a.mov” was copied.")})})
        .onTapGesture(record("notice"));
  });
  showWindow(WindowKind::popover, std::nullopt, [this] {
    return vstack(
        {symbolButton("xmark.circle.fill", record("cancel")).toolTip("Cancel this transfer"),
         button("Quit", record("quit")), button("Settings…", record("settings"))});
  });
  // All windows are searched, not just the newest: the notice is in the panel, the other targets
  // are in the popover.
  EXPECT_EQ(input.tap("Quit"), std::nullopt);
  EXPECT_EQ(input.tap("Cancel this transfer"), std::nullopt);
  EXPECT_EQ(input.tap("Transfer complete"), std::nullopt);
  EXPECT_EQ(input.tap("“a.mov” was copied."), InputError::noSuchElement)
      << "a notice by its title only";
  EXPECT_EQ(input.tap("quit"), InputError::noSuchElement) << "labels compare exactly";
  // A symbol button answers to its tooltip, not to the name of its symbol.
  EXPECT_EQ(input.tap("xmark.circle.fill"), InputError::noSuchElement);
  EXPECT_THAT(taps, ElementsAre("quit", "cancel", "notice"));
}

TEST_F(InputDispatchTest, TapFindsElementsByIdWithOrWithoutTheirWindow) {
  auto window = showWindow(WindowKind::popover, std::nullopt, [this] {
    return vstack(
        {button("Stop", record("first")).keyed("A"), button("Stop", record("second")).keyed("B")});
  });
  // An id may carry its window's id and a colon in front; without them it is looked up in any
  // window.
  EXPECT_EQ(input.tap(window->id() + ":#B"), std::nullopt);
  EXPECT_EQ(input.tap("#A"), std::nullopt);
  EXPECT_EQ(input.tap("Stop"), std::nullopt) << "the first in tree order";
  EXPECT_EQ(input.tap("w99:#A"), InputError::noSuchElement);
  EXPECT_THAT(taps, ElementsAre("second", "first", "first"));

  // The first button can be reached by its position 0 in the tree, while the second is labelled
  // "0". The two actions show which of them was chosen.
  showWindow(WindowKind::window, "Picker", [this] {
    return vstack({button("Other", record("path 0")), button("0", record("labelled 0"))});
  });
  EXPECT_EQ(input.tap("0"), std::nullopt);
  EXPECT_EQ(taps.back(), "labelled 0") << "a label wins over an id that reads the same";
}

TEST_F(InputDispatchTest, HiddenWindowsHiddenElementsAndDisabledOnesAreNotTapped) {
  // Three ways of being out of reach. A transparent button is still found and reported as
  // disabled, a disabled container disables what is inside it, and a hidden button is not found at
  // all.
  auto window = showWindow(WindowKind::window, "Welcome to Drovane", [this] {
    return vstack({button("Back", record("back")).opacity(0).enabled(false),
                   vstack({button("Grant Access", record("grant"))}).enabled(false),
                   button("Continue", record("continue")).hidden(true)});
  });
  EXPECT_EQ(input.tap("Back"), InputError::disabled);
  EXPECT_EQ(input.tap("Grant Access"), InputError::disabled) << "disabled by its container";
  EXPECT_EQ(input.tap("Continue"), InputError::noSuchElement);
  window->orderOut();
  // The same button was reported as disabled a moment ago. With its window ordered out it is no
  // longer found.
  EXPECT_EQ(input.tap("Back"), InputError::noSuchElement);
  EXPECT_TRUE(taps.empty());
}

TEST_F(InputDispatchTest, TogglesAndPickersWriteThroughTheirBindingsOnlyOnChange) {
  Stored<bool> autoDismiss(defaults, "finishAutoDismiss", true);
  Stored<std::string> mode(defaults, "displayMode", "percentage");
  int writes = 0;
  // Counts changes from here on, whichever key they concern.
  defaults.addObserver([&] { ++writes; });
  showWindow(WindowKind::window, "Drovane Settings", [&] {
    return form({section("Menu bar", {picker("Show progress as",
                                             {{"Percentage", "percentage"},
                                              {"Progress bar", "bar"},
                                              {"Progress ring", "ring"}},
                                             mode.binding())}),
                 section("When copies finish", {toggle("Auto-dismiss", autoDismiss.binding())})});
  });
  EXPECT_EQ(input.toggle("Auto-dismiss", true), std::nullopt);
  // The switch was already on, so the call succeeds without writing.
  EXPECT_EQ(writes, 0) << "already on";
  EXPECT_EQ(input.toggle("Auto-dismiss", false), std::nullopt);
  EXPECT_EQ(defaults.boolValue("finishAutoDismiss"), false);

  // This option is named by its value, the next one by its label; both ways work.
  EXPECT_EQ(input.choose("Show progress as", "ring"), std::nullopt);
  EXPECT_EQ(defaults.stringValue("displayMode"), "ring");
  runtime.runUntilIdle();  // hosts do not depend on these here; the tree still shows "percentage"
  EXPECT_EQ(input.choose("Show progress as", "Progress bar"), std::nullopt)
      << "by the option's label";
  EXPECT_EQ(defaults.stringValue("displayMode"), "bar");
  EXPECT_EQ(input.choose("Show progress as", "pie"), InputError::noSuchOption);
  // A picker's label does not match a toggle, so the control has to be of the right kind.
  EXPECT_EQ(input.toggle("Show progress as", true), InputError::noSuchElement);
  // One write for the toggle and two for the picker; the choice of "pie" wrote nothing.
  EXPECT_EQ(writes, 3);
}

TEST_F(InputDispatchTest, CloseWindowByTitleTellsItsDelegate) {
  auto window = showWindow(WindowKind::window, "Drovane Settings", [] { return text("General"); });
  showWindow(WindowKind::panel, "Notice", [] { return text("x"); });
  int closes = 0;
  window->onWillClose = [&] { ++closes; };
  // A panel is shown without the closable style, so it is not a window that can be closed by
  // title.
  EXPECT_EQ(input.closeWindow("Notice"), InputError::noSuchWindow) << "no close button";
  EXPECT_EQ(input.closeWindow("Drovane Settings"), std::nullopt);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(window->isVisible());
  // The window object still exists, but once closed it is no longer found.
  EXPECT_EQ(input.closeWindow("Drovane Settings"), InputError::noSuchWindow);
}

TEST_F(InputDispatchTest, ReturnTapsTheDefaultActionOfTheKeyWindowOnly) {
  // No window has been shown yet, so there is none that could take the key.
  EXPECT_EQ(input.key(Key::returnKey), InputError::noKeyWindow);
  // This window has a default action too. It must not run, because the other one is made key.
  auto other = showWindow(WindowKind::window, "Other",
                          [this] { return button("Other", record("other")).defaultAction(true); });
  auto window = showWindow(WindowKind::window, "Welcome to Drovane", [this] {
    return hstack(
        {button("Back", record("back")), button("Done", record("done")).defaultAction(true)});
  });
  window->makeKey();
  EXPECT_EQ(input.key(Key::returnKey), std::nullopt);
  EXPECT_THAT(taps, ElementsAre("done"));
  auto plain = showWindow(WindowKind::window, "Plain", [] { return text("nothing"); });
  plain->makeKeyAndOrderFront();
  // The key window has no default action, and those of the two windows behind it are not used
  // instead.
  EXPECT_EQ(input.key(Key::returnKey), InputError::noDefaultAction);
}

TEST_F(InputDispatchTest, ClickingAWindowActivatesTheApplicationButANoticePanelDoesNot) {
  showWindow(WindowKind::panel, std::nullopt,
             [this] { return text("Transfer started").onTapGesture(record("n")); });
  EXPECT_EQ(input.tap("Transfer started"), std::nullopt);
  // The tap itself worked, so it is the kind of window that keeps the application inactive.
  EXPECT_FALSE(toolkit.application().isActive());
  showWindow(WindowKind::window, "Drovane Settings",
             [this] { return button("Replay welcome…", record("r")); });
  EXPECT_EQ(input.tap("Replay welcome…"), std::nullopt);
  EXPECT_TRUE(toolkit.application().isActive());
}

TEST_F(InputDispatchTest, AStatusItemClickRunsItsActionWhileItIsVisibleWithAButton) {
  auto item = toolkit.statusBar().statusItem(kVariableStatusItemLength);
  item->button()->setAction(record("toggle"));
  EXPECT_EQ(input.clickStatusItem(), std::nullopt);
  // Items are counted from 0, so with one item the index 1 finds nothing.
  EXPECT_EQ(input.clickStatusItem(1), InputError::noStatusItem);
  item->setVisible(false);
  EXPECT_EQ(input.clickStatusItem(), InputError::noStatusItem);
  item->setVisible(true);
  // The item is visible again, but has no button to click, which gives the same error as a hidden
  // one.
  toolkit.statusBar().setButtonWindow(ButtonWindow::noButton);
  EXPECT_EQ(input.clickStatusItem(), InputError::noStatusItem);
  EXPECT_THAT(taps, ElementsAre("toggle"));
}

TEST_F(InputDispatchTest, EscapeClosesAKeyPopover) {
  auto item = toolkit.statusBar().statusItem(40);
  auto popover = toolkit.makePopover();
  // Without animation the closing can be checked right after the key, with no need to run the
  // runtime first.
  popover->setAnimates(false);
  popover->setContent(ViewHost::create(runtime, [] { return text("No active transfers"); }));
  popover->show(item->button()->bounds(), *item->button(), RectEdge::minY);
  // The popover is made key explicitly, since keys go to the key window.
  popover->window()->makeKey();
  EXPECT_EQ(input.key(Key::escape), std::nullopt);
  EXPECT_FALSE(popover->isShown());
}

}  // namespace
}  // namespace drovane
