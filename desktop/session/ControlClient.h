#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/session/FrameStream.h"

namespace drovane::desktop {

// A blocking control connection for scripts and tests: connects, says
// hello as "control", then sends requests and waits for their replies.
// One thread at a time.
class ControlClient {
 public:
  // Absent, with `error`, when the session cannot be reached or refuses.
  static std::optional<ControlClient> connect(const std::filesystem::path& socket,
                                              std::string& error, double timeoutSeconds = 5);

  // The reply; absent (with `error`) when the connection fails or no reply
  // comes within the timeout.
  std::optional<nlohmann::json> request(const nlohmann::json& body, std::string& error,
                                        double timeoutSeconds = 5);

  // Waits for the next event; absent when the connection ends or the
  // timeout passes.
  std::optional<nlohmann::json> nextEvent(double timeoutSeconds);

 private:
  explicit ControlClient(FrameStream stream) : stream_(std::move(stream)) {}
  FrameStream stream_;
  std::uint32_t nextSerial_ = 1;
};

}  // namespace drovane::desktop
