/*
 * Packs messages into length-prefixed frames and takes them out of a byte stream again. A frame is
 * a little-endian 32-bit length, a type byte, a little-endian 32-bit serial and the payload; the
 * length counts header and payload but not itself. The reader appends whatever bytes arrive, then
 * calls next until it yields no frame. An error is final for that decoder: later bytes are dropped
 * and next repeats the error.
 */
#include "platform/session/WireFrame.h"

namespace drovane {
namespace {

void appendLittleEndian32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<char>((value >> shift) & 0xff));
}

// Needs at least four bytes. It starts from the last, so 34 12 00 00 (hex) gives 0x1234. The cast
// to an unsigned byte keeps values from 0x80 up from being sign-extended over the others.
std::uint32_t readLittleEndian32(std::string_view bytes) {
  std::uint32_t value = 0;
  for (int index = 3; index >= 0; --index) {
    value = (value << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(index)]);
  }
  return value;
}

}  // namespace

bool isKnownFrameType(std::uint8_t type) {
  // There is no default case, so a compiler that checks enum switches can point here when a frame
  // type is added.
  switch (static_cast<FrameType>(type)) {
    case FrameType::hello:
    case FrameType::welcome:
    case FrameType::axRead:
    case FrameType::axReadRange:
    case FrameType::axPress:
    case FrameType::axReadMultiple:
    case FrameType::axReply:
    case FrameType::request:
    case FrameType::reply:
    case FrameType::event:
      return true;
  }
  return false;
}

std::string encodeFrame(const WireFrame& frame) {
  std::string out;
  out.reserve(kFrameLengthBytes + kFrameHeaderBytes + frame.payload.size());
  appendLittleEndian32(out, static_cast<std::uint32_t>(kFrameHeaderBytes + frame.payload.size()));
  out.push_back(static_cast<char>(frame.type));
  appendLittleEndian32(out, frame.serial);
  out += frame.payload;
  return out;
}

std::string_view frameErrorText(FrameError error) {
  switch (error) {
    case FrameError::oversize:
      return "frame over 1 MiB";
    case FrameError::truncated:
      return "frame shorter than its header";
    case FrameError::unknownType:
      return "unknown frame type";
  }
  return "malformed frame";
}

void FrameDecoder::append(std::string_view bytes) {
  if (error_) return;
  // Drop what was handed out before growing, so the buffer stays one frame.
  if (consumed_ > 0 && consumed_ * 2 >= buffer_.size()) {
    // Erasing moves the remaining bytes, so it waits until at least half is used: with 60 of 100
    // bytes consumed, 40 move; with 40 consumed, none do.
    buffer_.erase(0, consumed_);
    consumed_ = 0;
  }
  buffer_.append(bytes);
}

// std::monostate means more bytes are needed. One append can complete several frames, so a single
// call may not empty the buffer.
FrameDecoder::Next FrameDecoder::next() {
  if (error_) return *error_;
  const std::string_view rest = std::string_view(buffer_).substr(consumed_);
  if (rest.size() < kFrameLengthBytes) return std::monostate{};
  const std::uint32_t length = readLittleEndian32(rest);
  // Judged from the length alone, so a peer cannot make us buffer 4 GiB.
  if (length > kMaxFrameBody) return *(error_ = FrameError::oversize);
  if (length < kFrameHeaderBytes) return *(error_ = FrameError::truncated);
  // The length can arrive without the type byte, and reading that byte now would go past the end.
  if (rest.size() == kFrameLengthBytes) return std::monostate{};
  const auto type = static_cast<std::uint8_t>(rest[kFrameLengthBytes]);
  // Tested before the body is complete, so an unknown type is reported without waiting for its
  // payload.
  if (!isKnownFrameType(type)) return *(error_ = FrameError::unknownType);
  if (rest.size() < kFrameLengthBytes + length) return std::monostate{};

  WireFrame frame;
  frame.type = static_cast<FrameType>(type);
  frame.serial = readLittleEndian32(rest.substr(kFrameLengthBytes + 1));
  frame.payload =
      std::string(rest.substr(kFrameLengthBytes + kFrameHeaderBytes, length - kFrameHeaderBytes));
  // Advances only after a whole frame; an incomplete one is read again from its length at the next
  // call.
  consumed_ += kFrameLengthBytes + length;
  // `rest` points into the buffer, so clearing is possible only now that the payload has been
  // copied.
  if (consumed_ == buffer_.size()) {
    buffer_.clear();
    consumed_ = 0;
  }
  return frame;
}

}  // namespace drovane
