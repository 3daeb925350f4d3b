// Sends arbitrary text, as a display of the desktop session might, to the
// toolkit's JSON input over a small screen: a status item, a popover with
// rows, a settings window with controls, a notice panel, a delivered
// notification. Whatever the input, dispatch answers (delivered, not
// delivered, malformed) and the screen stays consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/appkit/InputJSON.h"
#include "platform/appkit/ScreenSnapshot.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/runtime/VirtualRuntime.h"
#include "platform/views/Stored.h"

// The runtime, toolkit, defaults and windows are all built anew for each input as locals, so the
// outcome of one input does not lean on the ones before it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace drovane;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  nlohmann::json input = nlohmann::json::parse(bytes, nullptr, false);
  // With exceptions turned off, the parser marks malformed text as discarded, so only well-formed
  // JSON reaches the dispatcher.
  if (input.is_discarded()) return 0;

  VirtualRuntime runtime;
  InMemoryUserDefaults defaults;
  InMemoryNotificationCenter center(runtime, AuthorizationStatus::authorized);
  Toolkit toolkit(runtime);
  toolkit.setNotificationCenter(&center);
  InputDispatch dispatch(toolkit);
  Stored<bool> hide(defaults, "hideWhenIdle", false);
  Stored<std::string> mode(defaults, "displayMode", "percentage");

  auto item = toolkit.statusBar().statusItem(kVariableStatusItemLength);
  auto popover = toolkit.makePopover();
  popover->setAnimates(false);
  popover->setBehavior(PopoverBehavior::transient);
  popover->setContent(ViewHost::create(runtime, [&] {
    return vstack(
        {hstack({text("row").lineLimit(1),
                 symbolButton("xmark.circle.fill", [] {}).toolTip("Cancel this transfer")})
             .keyed("A"),
         button("Quit", [&] { toolkit.application().terminate(); })});
  }));
  // The button toggles: the same click that opens the popover closes it when it is already shown,
  // so repeated clicks in one input exercise both paths.
  item->button()->setAction([&] {
    if (popover->isShown()) {
      popover->performClose();
    } else {
      popover->show(item->button()->bounds(), *item->button(), RectEdge::minY);
    }
  });
  auto settings = toolkit.makeWindow(WindowKind::window, Rect(0, 0, 460, 620),
                                     kWindowStyleTitled | kWindowStyleClosable);
  settings->setTitle("Drovane Settings");
  // The content and action closures capture locals such as mode, hide and settings by reference,
  // so they must not run after this function returns.
  auto host = ViewHost::create(runtime, [&] {
    return form(
        {section("Menu bar",
                 {picker("Show progress as",
                         {{"Percentage", "percentage"}, {"Progress bar", "bar"}}, mode.binding()),
                  toggle("Hide icon when idle", hide.binding()),
                  button("Done", [&] { settings->close(); }).defaultAction(true)})});
  });
  host->dependOn(hide);
  host->dependOn(mode);
  settings->setContent(host, ContentSizing::followsContent);
  settings->makeKeyAndOrderFront();
  auto notice = toolkit.makeWindow(WindowKind::panel, Rect(0, 0, 300, 72), 0);
  notice->setContent(
      ViewHost::create(
          runtime,
          [&] { return text("Transfer complete").onTapGesture([&] { notice->orderOut(); }); }),
      ContentSizing::fixed);
  notice->orderFrontRegardless();
  center.add({"N", {"Transfer complete", "", true}}, {});
  // Work queued while building the screen is drained here, so the first step meets a settled
  // screen.
  runtime.runUntilIdle();

  // A value that is not an array becomes a single step, so {"a":1} runs as [{"a":1}], while an
  // empty array runs no step and goes straight to the final check. The reference keeps the
  // resulting temporary alive for the loop.
  const auto& steps = input.is_array() ? input : nlohmann::json::array({input});
  for (const auto& step : steps) {
    auto failure = dispatchInputJSON(dispatch, step, &center);
    // Refusing a step is a valid answer, but a refusal has to say why.
    if (failure && failure->message.empty()) std::abort();
    runtime.runUntilIdle();
  }
  nlohmann::json screen = screenSnapshot(toolkit);
  // Indexing a mutable JSON object with a missing key inserts null, so an absent list fails
  // is_array and aborts too.
  if (!screen["windows"].is_array() || !screen["statusItems"].is_array()) std::abort();
  return 0;
}
