#include "platform/foundation/Uuid.h"

#include <sys/random.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace drovane {
namespace {

// getentropy reads the kernel's random pool and only fails on a kernel
// without it; std::random_device is the portable fallback.
bool fillFromKernel(Uuid::Bytes& bytes) { return getentropy(bytes.data(), bytes.size()) == 0; }

bool fillFromRandomDevice(Uuid::Bytes& bytes) {
  try {
    std::random_device device;
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
      const unsigned int word = device();
      for (std::size_t k = 0; k < 4 && i + k < bytes.size(); ++k) {
        bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

Uuid Uuid::random() {
  Bytes bytes{};
  if (!fillFromKernel(bytes) && !fillFromRandomDevice(bytes)) {
    // Without any random source ids could collide and transfers would be
    // confused with each other; better to stop than to track wrongly.
    std::fputs("drovane: no random source for UUIDs\n", stderr);
    std::abort();
  }
  return fromRandomBytes(bytes);
}

Uuid Uuid::fromRandomBytes(Bytes bytes) {
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  return Uuid(bytes);
}

std::string Uuid::text() const {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string result;
  result.reserve(36);
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) result.push_back('-');
    result.push_back(kHexDigits[bytes_[i] >> 4]);
    result.push_back(kHexDigits[bytes_[i] & 0x0F]);
  }
  return result;
}

}  // namespace drovane
