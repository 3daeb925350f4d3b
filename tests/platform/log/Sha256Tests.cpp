/*
 * Checks SHA-256 and HMAC-SHA-256 against published values, and the incremental hasher against the
 * one-shot function. Digests are compared as lowercase hexadecimal text through hex, so that a
 * failure prints something readable. The known vectors run as parameterised tests, one for each
 * message and expected result.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/log/HmacSha256.h"
#include "platform/log/Sha256.h"
#include "support/Abbreviated.h"

namespace drovane {
namespace {

std::string hex(const Sha256Digest& digest) {
  std::string text;
  for (const std::uint8_t byte : digest) {
    // Two digits and the terminating null. The zero padding in the format matters: byte 0x0b must
    // give "0b", since a bare "b" would shift all the digits after it.
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    text += pair;
  }
  return text;
}

struct DigestCase {
  std::string message;
  std::string digest;

  // GoogleTest finds this function by argument-dependent lookup when it prints a parameter.
  // Shortening the message keeps the case of a million bytes from flooding the output.
  friend void PrintTo(const DigestCase& c, std::ostream* out) {
    *out << '"' << testing::abbreviated(c.message, 24) << "\" (" << c.message.size() << " bytes)";
  }
};

class Sha256KnownVectors : public ::testing::TestWithParam<DigestCase> {};

TEST_P(Sha256KnownVectors, DigestMatchesThePublishedValue) {
  EXPECT_EQ(hex(Sha256::of(GetParam().message)), GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(
    Published, Sha256KnownVectors,
    ::testing::Values(
        DigestCase{"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        DigestCase{"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        DigestCase{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                   "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        DigestCase{
            "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopq"
            "klmnopqrlmnopqrsmnopqrstnopqrstu",
            "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        DigestCase{"The quick brown fox jumps over the lazy dog",
                   "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592"},
        DigestCase{std::string(1000000, 'a'),
                   "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}));

// Padding and buffering meet at block edges: every length around 55, 56 and
// 64 bytes, fed in every piece size, must give the one-shot digest.
TEST(Sha256, PiecewiseFeedingGivesTheSameDigestAsOneShot) {
  std::string message;
  // The bytes run from '!' to 'z' and start over after 90. As 90 is not a multiple of the 64-byte
  // block, the blocks differ, and one that is dropped, repeated or swapped changes the digest.
  for (int i = 0; i < 200; ++i) message += static_cast<char>('!' + i % 90);
  // Padding adds one byte and an 8-byte length: 55 bytes fill a block exactly, as 55 + 1 + 8 = 64,
  // while 56 need a second one. 119 and 120 are the same edge one block later.
  for (const std::size_t length : {0u, 1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 200u}) {
    const std::string_view part(message.data(), length);
    const Sha256Digest expected = Sha256::of(part);
    // Going up to 70 also covers pieces longer than a block, which fill the buffer and leave a
    // rest in a single update.
    for (std::size_t piece = 1; piece <= 70; ++piece) {
      Sha256 hasher;
      // substr cuts the last piece short: 65 bytes in pieces of 64 are fed as 64 and 1. For length
      // 0 the loop does not run, so finish is tested on a hasher that was never fed.
      for (std::size_t at = 0; at < length; at += piece) hasher.update(part.substr(at, piece));
      ASSERT_EQ(hex(hasher.finish()), hex(expected)) << "length " << length << " piece " << piece;
    }
  }
}

struct HmacCase {
  std::vector<std::uint8_t> key;
  std::string message;
  std::string mac;

  friend void PrintTo(const HmacCase& c, std::ostream* out) {
    *out << '"' << testing::abbreviated(c.message, 32) << "\" with a " << c.key.size()
         << "-byte key";
  }
};

class HmacSha256KnownVectors : public ::testing::TestWithParam<HmacCase> {};

TEST_P(HmacSha256KnownVectors, MacMatchesThePublishedValue) {
  EXPECT_EQ(hex(hmacSha256(GetParam().key, GetParam().message)), GetParam().mac);
}

// The keys have 20, 4 and 131 bytes; the last is longer than the 64-byte block and must be hashed
// before use. The round brackets matter: vector(20, 0x0b) is twenty equal bytes, while braces
// would make a key of two.
INSTANTIATE_TEST_SUITE_P(
    Rfc4231, HmacSha256KnownVectors,
    ::testing::Values(HmacCase{std::vector<std::uint8_t>(20, 0x0b), "Hi There",
                               "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
                      HmacCase{{'J', 'e', 'f', 'e'},
                               "what do ya want for nothing?",
                               "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
                      HmacCase{
                          std::vector<std::uint8_t>(131, 0xaa),
                          "Test Using Larger Than Block-Size Key - Hash Key First",
                          "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"}));

}  // namespace
}  // namespace drovane
