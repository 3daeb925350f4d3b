#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace drovane {

// A version-4 (random) UUID. A plain value; any thread.
class Uuid {
 public:
  using Bytes = std::array<std::uint8_t, 16>;

  // A fresh UUID from the operating system's cryptographic random source.
  static Uuid random();

  // The UUID made from these random bytes, with the version (4) and variant
  // (RFC 4122) bits set over them. Lets callers and tests supply the bytes.
  static Uuid fromRandomBytes(Bytes bytes);

  const Bytes& bytes() const { return bytes_; }

  // The standard 36-character text form, upper-case hexadecimal digits in
  // groups of 8-4-4-4-12 separated by hyphens.
  std::string text() const;

  friend bool operator==(const Uuid&, const Uuid&) = default;

 private:
  explicit Uuid(Bytes bytes) : bytes_(bytes) {}
  Bytes bytes_;
};

}  // namespace drovane
