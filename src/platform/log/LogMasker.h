#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace drovane {

// Replaces a private log value by a keyed hash: the same value gives the same
// mask for as long as the salt lives (so lines of one run can be matched up),
// but the value cannot be read back or confirmed by guessing without the salt.
// Immutable; usable from any thread.
class LogMasker {
 public:
  using Salt = std::array<std::uint8_t, 32>;

  explicit LogMasker(const Salt& salt);

  // The masker every logger uses unless given another: its salt is drawn
  // once per process from the system's random source and never stored.
  static std::shared_ptr<const LogMasker> forThisProcess();

  static Salt randomSalt();

  // "<mask.hash: 'BASE64'>", the hash being 128 bits of HMAC-SHA-256 of the
  // value keyed with the salt.
  std::string mask(std::string_view value) const;

 private:
  Salt salt_;
};

}  // namespace drovane
