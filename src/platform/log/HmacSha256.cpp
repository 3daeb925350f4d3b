/*
 * Computes a keyed SHA-256 hash in two passes, the second over the first one's digest. The key is
 * first brought to exactly one block, which both passes mix in with different constants.
 */
#include "platform/log/HmacSha256.h"

#include <algorithm>
#include <array>

namespace drovane {

Sha256Digest hmacSha256(std::span<const std::uint8_t> key, std::string_view message) {
  constexpr std::size_t kBlockSize = 64;
  std::array<std::uint8_t, kBlockSize> blockKey{};
  // A key of exactly 64 bytes is used as it is; a longer one is replaced by its digest. Shorter
  // results keep the zeros blockKey started with.
  if (key.size() > kBlockSize) {
    Sha256 keyHasher;
    keyHasher.update(key);
    const Sha256Digest hashedKey = keyHasher.finish();
    std::copy(hashedKey.begin(), hashedKey.end(), blockKey.begin());
  } else {
    std::copy(key.begin(), key.end(), blockKey.begin());
  }

  std::array<std::uint8_t, kBlockSize> innerPad;
  std::array<std::uint8_t, kBlockSize> outerPad;
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    innerPad[i] = blockKey[i] ^ 0x36;
    outerPad[i] = blockKey[i] ^ 0x5c;
  }

  Sha256 inner;
  inner.update(innerPad);
  inner.update(message);
  const Sha256Digest innerDigest = inner.finish();

  Sha256 outer;
  outer.update(outerPad);
  outer.update(innerDigest);
  return outer.finish();
}

}  // namespace drovane
