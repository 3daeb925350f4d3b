// Feeds arbitrary bytes to the session's frame decoder, in pieces, and every
// payload to the accessibility decoders: nothing may crash, a frame handed
// out must be exactly the bytes it came from, and whatever decodes must
// encode to a form that decodes to the same encoding again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/session/AXWire.h"
#include "platform/session/WireFrame.h"

namespace {

template <typename Decoded, typename Decode>
void checkStable(std::string_view payload, Decode decode) {
  const std::optional<Decoded> first = decode(payload);
  if (!first) return;
  const std::string once = drovane::axwire::encode(*first);
  const std::optional<Decoded> second = decode(once);
  if (!second || drovane::axwire::encode(*second) != once) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 64;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  drovane::FrameDecoder decoder;
  std::size_t consumed = 0;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    decoder.append(bytes.substr(at, piece));
    for (;;) {
      drovane::FrameDecoder::Next next = decoder.next();
      auto* frame = std::get_if<drovane::WireFrame>(&next);
      if (!frame) break;
      const std::string encoded = drovane::encodeFrame(*frame);
      if (bytes.substr(consumed, encoded.size()) != encoded) std::abort();
      consumed += encoded.size();
      using namespace drovane::axwire;
      checkStable<ReadRequest>(frame->payload, decodeRead);
      checkStable<RangeRequest>(frame->payload, decodeRange);
      checkStable<PressRequest>(frame->payload, decodePress);
      checkStable<Reply>(frame->payload, decodeReply);
    }
  }
  return 0;
}
