/*
 * Makes session tokens, either drawn from the kernel or parsed from text, and checks candidates
 * against them. Both makers yield 32 lower-case digits, so matches can compare characters
 * directly, without folding case.
 */
#include "desktop/web/SessionToken.h"

#include <sys/random.h>

#include <array>
#include <cctype>
#include <cstdint>

namespace drovane {

namespace {

constexpr std::size_t kTokenBytes = 16;

std::string hexOf(const std::array<std::uint8_t, kTokenBytes>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    // High half first, so byte 0xa7 becomes "a7" and leading zeros are kept.
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0f]);
  }
  return text;
}

}  // namespace

std::optional<SessionToken> SessionToken::random() {
  std::array<std::uint8_t, kTokenBytes> bytes{};
  std::size_t filled = 0;
  // getrandom may return fewer bytes than asked, so each call fills on from where the last one
  // stopped.
  while (filled < bytes.size()) {
    ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got <= 0) return std::nullopt;
    filled += static_cast<std::size_t>(got);
  }
  return SessionToken(hexOf(bytes));
}

std::optional<SessionToken> SessionToken::fromText(std::string_view text) {
  if (text.size() != kTokenBytes * 2) return std::nullopt;
  std::string lowered;
  lowered.reserve(text.size());
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    lowered.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return SessionToken(std::move(lowered));
}

bool SessionToken::matches(std::string_view candidate) const {
  // Length is not secret (it is fixed); the contents are compared in full.
  if (candidate.size() != text_.size()) return false;
  // Any differing bit stays set in the OR, and the loop has no early exit.
  unsigned difference = 0;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    difference |= static_cast<unsigned char>(text_[i]) ^ static_cast<unsigned char>(candidate[i]);
  }
  return difference == 0;
}

}  // namespace drovane
