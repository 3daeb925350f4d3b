#pragma once

#include <span>
#include <string_view>

#include "platform/log/Sha256.h"

namespace drovane {

// HMAC-SHA-256 (RFC 2104): a keyed hash, so that without the key nobody can
// test guesses of a masked value against its hash.
Sha256Digest hmacSha256(std::span<const std::uint8_t> key, std::string_view message);

}  // namespace drovane
