#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace drovane {

// The secret that admits a browser to one desktop session: 128 random bits as
// 32 lower-case hex digits. It is printed in the session's URL and then kept
// in an HttpOnly cookie, so it never has to be typed or seen again.
class SessionToken {
 public:
  // Draws a fresh token from the kernel's random source; none when the source
  // fails (never a weaker fallback).
  static std::optional<SessionToken> random();

  // Accepts exactly 32 hex digits (either case), as a token given on the
  // command line; none otherwise.
  static std::optional<SessionToken> fromText(std::string_view text);

  const std::string& text() const { return text_; }

  // Compares in time independent of where the texts differ, so a caller
  // cannot learn the token a digit at a time by timing refusals.
  bool matches(std::string_view candidate) const;

 private:
  explicit SessionToken(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace drovane
