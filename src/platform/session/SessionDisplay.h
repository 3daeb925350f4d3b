#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/appkit/ChangeStream.h"
#include "platform/appkit/DisplayBackEnd.h"
#include "platform/appkit/InputDispatch.h"
#include "platform/appkit/Toolkit.h"
#include "platform/session/SessionConnection.h"

namespace drovane {

// The toolkit's display in a desktop session: it sends the application's
// screen to the session's window server (a snapshot, then the change
// stream's patches, StatePatch.h) and gives the session's input events
// (read by uiInputFromJSON, as every other input) to the toolkit. After a reconnect, or when the server
// refuses a patch, it sends a whole snapshot again. Each welcome's
// "displays" ([[x, y, w, h], ...], the first the main screen) become the
// toolkit's screens; a welcome without a valid list leaves them as they are.
//
// Threads: main thread only. The toolkit and the connection must outlive it.
class SessionDisplay final : public DisplayBackEnd {
 public:
  SessionDisplay(Toolkit& toolkit, SessionConnection& connection);
  ~SessionDisplay() override;
  SessionDisplay(const SessionDisplay&) = delete;
  SessionDisplay& operator=(const SessionDisplay&) = delete;

  void screenChanged() override;

  // One input event's "input" value, as the session sends it. Absent when it
  // was delivered; otherwise why not.
  std::optional<std::string> dispatch(const nlohmann::json& input);

 private:
  void resend();
  void adoptDisplays();

  Toolkit& toolkit_;
  SessionConnection& connection_;
  ChangeStream stream_;
  InputDispatch input_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  SessionConnection::ObserverToken connectionToken_ = 0;
  SessionConnection::ObserverToken inputToken_ = 0;
};

}  // namespace drovane
