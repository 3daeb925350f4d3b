#pragma once

#include <cstddef>

namespace drovane {

// Bounds every property-list reader enforces, so that a small hostile file
// can neither exhaust the stack nor memory; a list beyond them fails to
// decode as a whole (the caller's fallback applies), never the process.
//
// Nesting: containers inside containers, the top level being depth 0.
inline constexpr int kPlistMaximumDepth = 512;
// Values and bytes of text and data in the decoded result, counted as the
// result holds them: an object a binary list shares counts each time it
// appears.
inline constexpr std::size_t kPlistMaximumValues = 250'000;
inline constexpr std::size_t kPlistMaximumBytes = std::size_t{16} << 20;

}  // namespace drovane
