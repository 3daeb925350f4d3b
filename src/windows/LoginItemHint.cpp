/*
 * Builds the row shown beneath an open-at-login switch, choosing by location first, then by switch
 * and approval state.
 */
#include "windows/LoginItemHint.h"

namespace drovane {

namespace {

View caption(const char* content) {
  return text(content).font(Font::textStyle(TextStyle::caption)).foreground(Color::secondary);
}

}  // namespace

View loginItemApprovalHint(LoginItemService& loginItems) {
  // The button's action keeps a reference to `loginItems`, so the service must outlive the view.
  return hstack({caption(kApprovalHint),
                 button("Open Login Items…", [&loginItems] { loginItems.openLoginItemsSettings(); })
                     .buttonStyle(ButtonStyle::link)
                     .controlSize(ControlSize::small)},
                Alignment::center, 4);
}

View openAtLoginHint(LoginItemService& loginItems, bool switchOn, bool needsApproval) {
  if (loginItems.isTemporaryLocation()) {
    return hstack({image("exclamationmark.triangle.fill").foreground(Color::secondary),
                   caption(kTemporaryLocationWarning)},
                  Alignment::top, 6);
  }
  // With the switch off, a missing approval does not matter yet, so the caption shows instead.
  if (switchOn && needsApproval) return loginItemApprovalHint(loginItems);
  return caption(kLoginItemCaption);
}

}  // namespace drovane
