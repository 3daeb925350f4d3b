/*
 * Checks the ownership rules of ScopedReference with traits that only count, so no real
 * reference-counted object is needed. Each retain and release lands in a file-wide tally keyed by
 * address, which the fixture empties before every test. Most cases let their owners go out of
 * scope first and then compare the tallies.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/foundation/ScopedReference.h"

namespace drovane {
namespace {

// Reference counts of fake objects, by address: a test reads how many
// retains and releases each one got.
struct Counts {
  std::map<const int*, int> retains;
  std::map<const int*, int> releases;
};
// Global because the static trait functions have no test object to reach.
Counts counts;

struct CountingTraits {
  static const int* retain(const int* ref) {
    ++counts.retains[ref];
    return ref;
  }
  static void release(const int* ref) { ++counts.releases[ref]; }
};

using Scoped = ScopedReference<const int*, CountingTraits>;

class ScopedReferenceTest : public ::testing::Test {
 protected:
  // Without this reset the totals of one test would carry over into the next.
  void SetUp() override { counts = {}; }
  const int object = 0;
  // Only the address matters, as the key into the tallies.
  const int* ref = &object;
};

TEST_F(ScopedReferenceTest, AnAssumedReferenceIsReleasedOnceAndNeverRetained) {
  { const auto owner = Scoped::assume(ref); }
  EXPECT_EQ(counts.retains[ref], 0);
  EXPECT_EQ(counts.releases[ref], 1);
}

TEST_F(ScopedReferenceTest, ABorrowedReferenceIsRetainedOnceAndReleasedOnce) {
  { const auto owner = Scoped::retain(ref); }
  EXPECT_EQ(counts.retains[ref], 1);
  EXPECT_EQ(counts.releases[ref], 1);
}

TEST_F(ScopedReferenceTest, CopiesRetainMovesHandOverAndEveryReferenceIsReleasedOnce) {
  {
    // Tally through this block: assume adds nothing, the copy retains (1), the move adds nothing,
    // copy = moved retains (2) and releases (1), the empty assignment releases (2), and the end of
    // the scope releases copy (3). That makes 3 releases for 2 retains plus the assumed reference.
    auto first = Scoped::assume(ref);
    Scoped copy = first;
    Scoped moved = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_EQ(moved.get(), ref);
    copy = moved;  // replaces one reference by another to the same object
    moved = Scoped();
  }
  EXPECT_EQ(counts.releases[ref], counts.retains[ref] + 1) << "one release per reference held";
  EXPECT_EQ(counts.retains[ref], 2);
}

TEST_F(ScopedReferenceTest, NullIsNeverRetainedNorReleasedAndReleaseHandsTheReferenceOut) {
  {
    const auto empty = Scoped::retain(nullptr);
    const Scoped copy = empty;
    EXPECT_FALSE(copy);
  }
  // Checked with empty() before any lookup, since operator[] on a map inserts an entry for the key
  // it is asked for.
  EXPECT_TRUE(counts.retains.empty());
  EXPECT_TRUE(counts.releases.empty());

  auto owner = Scoped::assume(ref);
  EXPECT_EQ(owner.release(), ref);
  EXPECT_FALSE(owner);
  EXPECT_EQ(counts.releases[ref], 0) << "the caller owns it now";
}

}  // namespace
}  // namespace drovane
