#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/accessibility/Accessibility.h"
#include "platform/session/FrameStream.h"
#include "platform/session/WireFrame.h"

namespace drovane {

class SessionConnection;

// `Accessibility` across the session's socket. Every read and press is one
// binary frame on the application's own accessibility connection, written
// and answered on the calling thread (the scan queue), and bounded by the
// element's messaging timeout, enforced here: the element's own, else the
// system-wide element's, else 6 s. A reply that comes later is discarded.
// While the session is not connected every read and press fails at once;
// the accessibility connection is remade on the next read after the
// application's connection is back.
//
// Creating application and system-wide elements and setting timeouts are
// local and send nothing. The trust checks answer the permission the
// session last pushed (no round trip, so the main thread never waits);
// `isProcessTrustedWithPrompt` also asks the session for its prompt.
//
// Threads: reads and presses from one thread at a time (any thread);
// timeouts and trust checks from any thread.
class RemoteAccessibility final : public Accessibility {
 public:
  explicit RemoteAccessibility(SessionConnection& connection);
  ~RemoteAccessibility() override;

  AXUIElement createApplication(ProcessID processIdentifier) override;
  AXUIElement createSystemWide() override;
  // A timeout of 0 restores the default; a negative one (or not a number)
  // is refused.
  AXError setMessagingTimeout(const AXUIElement& element, float seconds) override;
  AXError copyAttributeValue(const AXUIElement& element, std::string_view attribute,
                             std::optional<AXValue>& value) override;
  AXError copyAttributeValues(const AXUIElement& element, std::string_view attribute, int first,
                              int maxCount, std::optional<AXValue>& values) override;
  // One axReadMultiple frame; more attributes than one frame may ask for,
  // or an empty or overlong name, fail without a message.
  AXError copyMultipleAttributeValues(const AXUIElement& element,
                                      std::span<const std::string_view> attributes,
                                      std::vector<AXAttributeRead>& reads) override;
  AXError performAction(const AXUIElement& element, std::string_view action) override;
  bool isProcessTrusted() override;
  bool isProcessTrustedWithPrompt() override;

  // The timeout when neither the element nor the system-wide element has one.
  static constexpr double kDefaultTimeout = 6.0;

 private:
  // Sends one frame and waits for its axReply until the timeout. Holds
  // `ioMutex_`.
  std::optional<std::string> exchange(FrameType type, std::string payload, double timeout);
  bool ensureChannel(double deadline);
  void dropChannel();
  double timeoutFor(const AXUIElement& element) const;

  SessionConnection& connection_;
  mutable std::mutex timeoutsMutex_;
  std::unordered_map<std::uint64_t, float> timeouts_;

  std::mutex ioMutex_;
  std::optional<FrameStream> stream_;
  std::string token_;  // the token the channel was greeted with
  std::uint32_t nextSerial_ = 1;
};

}  // namespace drovane
