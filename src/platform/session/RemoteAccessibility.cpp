/*
 * Answers accessibility calls by sending binary requests over a socket of its own and waiting for
 * the reply on the calling thread. Reads and presses check their arguments, encode a request and
 * pass it to `exchange`, which under `ioMutex_` has `ensureChannel` connect and greet if needed,
 * then matches replies by serial. The token for the greeting and the trust state come from the
 * `SessionConnection`, which must outlive this object. Timeouts have a lock of their own, so
 * setting one does not wait for a running request.
 */
#include "platform/session/RemoteAccessibility.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/accessibility/ElementTree.h"
#include "platform/session/AXWire.h"
#include "platform/session/SessionConnection.h"
#include "platform/session/SessionJson.h"
#include "platform/session/SessionSocket.h"

namespace drovane {

RemoteAccessibility::RemoteAccessibility(SessionConnection& connection) : connection_(connection) {}

RemoteAccessibility::~RemoteAccessibility() = default;

AXUIElement RemoteAccessibility::createApplication(ProcessID processIdentifier) {
  // The identity is computed from the pid alone; nothing here checks that such a process exists.
  return AXUIElement(element_identity::make(element_identity::kApplication,
                                            static_cast<std::uint32_t>(processIdentifier)));
}

AXUIElement RemoteAccessibility::createSystemWide() {
  return AXUIElement(element_identity::kSystemWideElement);
}

AXError RemoteAccessibility::setMessagingTimeout(const AXUIElement& element, float seconds) {
  if (std::isnan(seconds) || seconds < 0) return AXError::failure;
  std::lock_guard lock(timeoutsMutex_);
  if (seconds == 0) {
    // Zero removes the entry rather than storing it, so `timeoutFor` falls through to the next
    // level.
    timeouts_.erase(element.identity());
  } else {
    timeouts_[element.identity()] = seconds;
  }
  return AXError::success;
}

double RemoteAccessibility::timeoutFor(const AXUIElement& element) const {
  std::lock_guard lock(timeoutsMutex_);
  // With 2 s on the element and 4 s on the system-wide element the result is 2; clear the first
  // and it is 4, clear both and it is 6.
  if (auto own = timeouts_.find(element.identity()); own != timeouts_.end()) return own->second;
  if (auto global = timeouts_.find(element_identity::kSystemWideElement);
      global != timeouts_.end()) {
    return global->second;
  }
  return kDefaultTimeout;
}

AXError RemoteAccessibility::copyAttributeValue(const AXUIElement& element,
                                                std::string_view attribute,
                                                std::optional<AXValue>& value) {
  // Cleared first, so no early failure leaves the caller with a value from a previous call.
  value.reset();
  if (attribute.empty() || attribute.size() > axwire::kMaxNameBytes) return AXError::failure;
  auto payload =
      exchange(FrameType::axRead,
               axwire::encode(axwire::ReadRequest{element.identity(), std::string(attribute)}),
               timeoutFor(element));
  if (!payload) return AXError::failure;
  auto reply = axwire::decodeReply(*payload);
  if (!reply) return AXError::failure;
  value = std::move(reply->value);
  return reply->result;
}

AXError RemoteAccessibility::copyAttributeValues(const AXUIElement& element,
                                                 std::string_view attribute, int first,
                                                 int maxCount, std::optional<AXValue>& values) {
  values.reset();
  // Both numbers may be zero; only negative ones are refused before anything is sent.
  if (attribute.empty() || attribute.size() > axwire::kMaxNameBytes || first < 0 || maxCount < 0) {
    return AXError::failure;
  }
  auto payload = exchange(FrameType::axReadRange,
                          axwire::encode(axwire::RangeRequest{element.identity(), first, maxCount,
                                                              std::string(attribute)}),
                          timeoutFor(element));
  if (!payload) return AXError::failure;
  auto reply = axwire::decodeReply(*payload);
  if (!reply) return AXError::failure;
  values = std::move(reply->value);
  return reply->result;
}

AXError RemoteAccessibility::performAction(const AXUIElement& element, std::string_view action) {
  if (action.empty() || action.size() > axwire::kMaxNameBytes) return AXError::failure;
  auto payload =
      exchange(FrameType::axPress,
               axwire::encode(axwire::PressRequest{element.identity(), std::string(action)}),
               timeoutFor(element));
  // No reply in time also ends here, and the request may already have gone out: a failure does not
  // prove that the action was not carried out.
  if (!payload) return AXError::failure;
  auto reply = axwire::decodeReply(*payload);
  return reply ? reply->result : AXError::failure;
}

bool RemoteAccessibility::isProcessTrusted() { return connection_.trusted(); }

bool RemoteAccessibility::isProcessTrustedWithPrompt() {
  // Sent with no reply callback, so the result below is the trust known now, not the user's answer
  // to the prompt.
  connection_.request({{"op", "accessibility.prompt"}});
  return connection_.trusted();
}

void RemoteAccessibility::dropChannel() {
  stream_.reset();
  token_.clear();
}

// Called with `ioMutex_` held. Greeting a new channel spends from the same deadline as the request
// that needed it.
bool RemoteAccessibility::ensureChannel(double deadline) {
  const std::optional<std::string> token = connection_.token();
  if (!token || token->empty()) {
    dropChannel();
    return false;
  }
  // An open channel is reused only while the token it was greeted with is still the current one; a
  // changed token forces a new greeting.
  if (stream_ && stream_->isOpen() && token_ == *token) return true;
  dropChannel();
  std::string error;
  auto fd = connectTo(connection_.socketPath(), error);
  if (!fd) return false;
  stream_.emplace(std::move(*fd));
  const std::uint32_t serial = nextSerial_++;
  const nlohmann::json hello = {
      {"version", kSessionProtocolVersion}, {"role", "ax"}, {"token", *token}};
  if (!stream_->write(WireFrame{FrameType::hello, serial, hello.dump()}, deadline)) {
    dropChannel();
    return false;
  }
  for (;;) {
    auto frame = stream_->read(deadline);
    if (!frame) {
      dropChannel();
      return false;
    }
    // Anything but the answer to this hello is skipped, until it arrives or the read fails.
    if (frame->type != FrameType::reply || frame->serial != serial) continue;
    const nlohmann::json body = nlohmann::json::parse(frame->payload, nullptr, false);
    if (body.is_discarded() || boolMember(body, "ok") != true) {
      dropChannel();
      return false;
    }
    token_ = *token;
    return true;
  }
}

std::optional<std::string> RemoteAccessibility::exchange(FrameType type, std::string payload,
                                                         double timeout) {
  std::lock_guard lock(ioMutex_);
  // Taken after the lock, so time spent waiting for another caller's exchange does not count
  // against this one.
  const double deadline = FrameStream::now() + timeout;
  if (!connection_.connected()) {
    dropChannel();
    return std::nullopt;
  }
  if (!ensureChannel(deadline)) return std::nullopt;
  const std::uint32_t serial = nextSerial_++;
  if (!stream_->write(WireFrame{type, serial, std::move(payload)}, deadline)) {
    dropChannel();
    return std::nullopt;
  }
  for (;;) {
    auto frame = stream_->read(deadline);
    if (!frame) {
      // A channel that is still open is kept after a timeout. If request 5 times out and request 6
      // follows, a late reply 5 is skipped below and reply 6 is returned.
      if (!stream_->isOpen()) dropChannel();
      return std::nullopt;
    }
    // Replies to reads that already timed out carry older serials.
    if (frame->type == FrameType::axReply && frame->serial == serial)
      return std::move(frame->payload);
    // A frame of another type does not belong in this exchange, so the channel is dropped and the
    // next request connects anew.
    if (frame->type != FrameType::axReply) {
      dropChannel();
      return std::nullopt;
    }
  }
}

}  // namespace drovane
