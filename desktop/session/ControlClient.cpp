/*
 * Speaks the session's framed protocol from the client side, one exchange at a time. connect sends
 * a hello and waits for its reply; request then sends a body and reads frames until the reply with
 * its serial comes, and nextEvent reads until an event comes. All of them read the same stream,
 * and each drops the frames it is not waiting for.
 */
#include "desktop/session/ControlClient.h"

#include "desktop/session/ClientJSON.h"
#include "platform/session/SessionSocket.h"

namespace drovane::desktop {

using nlohmann::json;

std::optional<ControlClient> ControlClient::connect(const std::filesystem::path& socket,
                                                    std::string& error, double timeoutSeconds) {
  auto fd = connectTo(socket, error);
  if (!fd) return std::nullopt;
  ControlClient client{FrameStream(std::move(*fd))};
  // One deadline covers the write and all the reads, so frames that are passed over do not extend
  // the wait.
  const double deadline = FrameStream::now() + timeoutSeconds;
  const json hello = {{"version", kSessionProtocolVersion}, {"role", "control"}};
  // The hello takes serial 1 and requests go on from 2.
  const std::uint32_t serial = client.nextSerial_++;
  if (!client.stream_.write(WireFrame{FrameType::hello, serial, hello.dump()}, deadline)) {
    error = "cannot greet the session";
    return std::nullopt;
  }
  for (;;) {
    auto frame = client.stream_.read(deadline);
    if (!frame) {
      error = "the session did not answer the hello";
      return std::nullopt;
    }
    if (frame->type == FrameType::reply && frame->serial == serial) break;
  }
  return client;
}

std::optional<json> ControlClient::request(const json& body, std::string& error,
                                           double timeoutSeconds) {
  const double deadline = FrameStream::now() + timeoutSeconds;
  const std::uint32_t serial = nextSerial_++;
  // A name from the command line may hold bytes JSON cannot carry.
  if (!stream_.write(WireFrame{FrameType::request, serial, encodeJSON(body)}, deadline)) {
    error = "the session went away";
    return std::nullopt;
  }
  for (;;) {
    auto frame = stream_.read(deadline);
    if (!frame) {
      error = stream_.isOpen() ? "no reply in time" : "the session closed the connection";
      return std::nullopt;
    }
    // Passes over a late reply to an earlier request that timed out, as its serial differs. Events
    // that arrive meanwhile are dropped here too, and nextEvent will not see them.
    if (frame->type != FrameType::reply || frame->serial != serial) continue;
    json reply = json::parse(frame->payload, nullptr, false);
    if (reply.is_discarded()) {
      error = "malformed reply";
      return std::nullopt;
    }
    return reply;
  }
}

std::optional<json> ControlClient::nextEvent(double timeoutSeconds) {
  const double deadline = FrameStream::now() + timeoutSeconds;
  for (;;) {
    auto frame = stream_.read(deadline);
    if (!frame) return std::nullopt;
    if (frame->type != FrameType::event) continue;
    json event = json::parse(frame->payload, nullptr, false);
    // An event that is not JSON is skipped, and the wait goes on under the same deadline.
    if (!event.is_discarded()) return event;
  }
}

}  // namespace drovane::desktop
