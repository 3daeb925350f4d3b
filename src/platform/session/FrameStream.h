#pragma once

#include <optional>

#include "platform/session/UniqueFd.h"
#include "platform/session/WireFrame.h"

namespace drovane {

// Frames over a non-blocking socket, written and read on the calling
// thread with deadlines: for the accessibility connection (one read, one
// reply, no thread hop) and for blocking tools. Deadlines are seconds of
// `now()`. A socket that fails or sends a bad frame is closed; every later
// call then fails at once. One thread at a time.
class FrameStream {
 public:
  explicit FrameStream(UniqueFd fd) : fd_(std::move(fd)) {}

  static double now();

  bool isOpen() const { return static_cast<bool>(fd_); }
  void close();

  // False when the socket failed or the deadline passed first.
  bool write(const WireFrame& frame, double deadline);

  // The next whole frame; absent at the deadline or when the socket fails
  // (then closed). A frame already received is handed out even when the
  // deadline has passed.
  std::optional<WireFrame> read(double deadline);

 private:
  UniqueFd fd_;
  FrameDecoder decoder_;
};

}  // namespace drovane
