/*
 * Turns private values into masks that stay comparable within one process. A salt is drawn from
 * the random device, or from a hash of run-dependent values if that throws, and is kept in one
 * shared masker. mask() then runs the value through HMAC-SHA-256 under that salt, shortens the
 * digest and writes it as base64.
 */
#include "platform/log/LogMasker.h"

#include <unistd.h>

#include <chrono>
#include <exception>
#include <random>
#include <thread>

#include "platform/log/HmacSha256.h"
#include "platform/log/Sha256.h"

namespace drovane {

namespace {

// Half of the 32-byte digest. In base64 it takes 24 characters, the last two being '=' because the
// sixth group holds a single byte.
constexpr std::size_t kMaskBytes = 16;

std::string base64(std::span<const std::uint8_t> bytes) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    // Missing bytes of a short last group count as zero here, and '=' replaces the characters that
    // would stand for them.
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) |
                                (left > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (left > 2 ? std::uint32_t{bytes[i + 2]} : 0);
    text += kAlphabet[(group >> 18) & 0x3f];
    text += kAlphabet[(group >> 12) & 0x3f];
    text += left > 1 ? kAlphabet[(group >> 6) & 0x3f] : '=';
    text += left > 2 ? kAlphabet[group & 0x3f] : '=';
  }
  return text;
}

// Only if the system's random source fails (std::random_device throws):
// a hash of whatever differs between runs, so that masks still differ from
// one run to the next.
LogMasker::Salt fallbackSalt() {
  Sha256 hasher;
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
  const auto process = ::getpid();
  const auto thread = std::hash<std::thread::id>{}(std::this_thread::get_id());
  const void* stack = &hasher;
  hasher.update(std::string_view(reinterpret_cast<const char*>(&now), sizeof now));
  hasher.update(std::string_view(reinterpret_cast<const char*>(&wall), sizeof wall));
  hasher.update(std::string_view(reinterpret_cast<const char*>(&process), sizeof process));
  hasher.update(std::string_view(reinterpret_cast<const char*>(&thread), sizeof thread));
  hasher.update(std::string_view(reinterpret_cast<const char*>(&stack), sizeof stack));
  // A digest and a Salt are the same 32-byte array type, so the hash serves as the salt directly.
  return hasher.finish();
}

}  // namespace

LogMasker::LogMasker(const Salt& salt) : salt_(salt) {}

LogMasker::Salt LogMasker::randomSalt() {
  // Both opening the device and reading from it can throw, so both stand inside the try.
  try {
    std::random_device source;
    Salt salt;
    for (std::size_t i = 0; i < salt.size(); i += 4) {
      const std::uint32_t word = source();
      for (std::size_t j = 0; j < 4; ++j) salt[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    return salt;
  } catch (const std::exception&) {
    return fallbackSalt();
  }
}

std::shared_ptr<const LogMasker> LogMasker::forThisProcess() {
  // A function-local static is initialized once even when threads race to the first call, so all
  // callers get the same salt and equal values get equal masks.
  static const std::shared_ptr<const LogMasker> masker =
      std::make_shared<const LogMasker>(randomSalt());
  return masker;
}

std::string LogMasker::mask(std::string_view value) const {
  const Sha256Digest digest = hmacSha256(salt_, value);
  return "<mask.hash: '" + base64(std::span(digest.data(), kMaskBytes)) + "'>";
}

}  // namespace drovane
