/*
 * Checks how raw accessibility codes, URL strings and item lists are turned into the project's own
 * values, and when two element handles count as the same element. Input that doesn't fit falls
 * back to one general answer, failure or AXOtherValue. The identity tests hand out handles whose
 * hashes collide, so equality, hash sets and BoundedWalk have to tell them apart by reference.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "platform/accessibility/AXConversion.h"
#include "platform/accessibility/BoundedWalk.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/runtime/ManualClock.h"

namespace drovane {
namespace {

TEST(AXConversion, OnlyTheSuccessCodeIsSuccess) {
  EXPECT_EQ(axResult(0), AXError::success);
  // Every documented failure, from kAXErrorFailure to kAXErrorNotEnoughPrecision,
  // and codes nobody knows yet.
  for (std::int32_t code = -25200; code >= -25214; --code) {
    EXPECT_EQ(axResult(code), AXError::failure) << code;
  }
  EXPECT_EQ(axResult(1), AXError::failure);
  EXPECT_EQ(axResult(-1), AXError::failure);
}

TEST(AXConversion, AFileURLIsItsPathAndAnyOtherURLIsAnotherKind) {
  EXPECT_EQ(urlValue("file:///Users/a/Movies/Big%20File.mov"),
            AXValue(*FileURL::fromPath("/Users/a/Movies/Big File.mov")));
  EXPECT_EQ(urlValue("file://localhost/Volumes/Backup/"),
            AXValue(*FileURL::fromPath("/Volumes/Backup")));
  for (const char* other : {"https://example.com/a", "afp://server/share", "", "file:relative"}) {
    EXPECT_EQ(urlValue(other), AXValue(AXOtherValue{})) << other;
  }
}

TEST(AXConversion, AListIsAnElementListOnlyWhenEveryItemIsAnElement) {
  const AXUIElement a(1), b(2);
  EXPECT_EQ(listValue({a, b}), AXValue(std::vector<AXUIElement>{a, b}));
  EXPECT_EQ(listValue({}), AXValue(std::vector<AXUIElement>{}));
  // A missing item stands for one that is not an element; a single one turns the whole list into
  // another kind, so the readable items are not returned in part.
  EXPECT_EQ(listValue({a, std::nullopt}), AXValue(AXOtherValue{}));
}

// A platform reference whose identity is a name, for elements whose hashes
// collide.
class NamedReference final : public AXElementReference {
 public:
  explicit NamedReference(std::string name) : name_(std::move(name)) {}
  bool sameElement(const AXElementReference& other) const override {
    // The cast gives null for a reference of another type, which then simply compares as
    // different.
    const auto* named = dynamic_cast<const NamedReference*>(&other);
    return named && named->name_ == name_;
  }

 private:
  std::string name_;
};

AXUIElement platformElement(std::uint64_t hash, std::string name) {
  return AXUIElement(hash, std::make_shared<NamedReference>(std::move(name)));
}

TEST(AXElementIdentity, PlatformElementsAreEqualByTheirReferenceEvenWhenHashesCollide) {
  const auto window = platformElement(7, "window");
  const auto sameWindow = platformElement(7, "window");
  const auto button = platformElement(7, "button");
  EXPECT_EQ(window, sameWindow);
  EXPECT_NE(window, button) << "same hash, different element";
  EXPECT_NE(window, platformElement(8, "window")) << "a platform's equal elements hash alike";
  EXPECT_NE(window, AXUIElement(7)) << "a stand-in's handle is never a platform element";

  const std::unordered_set<AXUIElement> set{window, sameWindow, button};
  // Three handles with hash 7 leave two entries: the second window handle is dropped as equal, the
  // button kept despite the collision.
  EXPECT_EQ(set.size(), 2u);
}

TEST(AXElementIdentity, AWalkVisitsEachOfSeveralElementsSharingAHashOnce) {
  ManualClock clock;
  InMemoryAccessibility ax(clock);
  BoundedWalk walk(ax, 100);
  const auto a = platformElement(5, "a"), b = platformElement(5, "b"), c = platformElement(5, "c");
  EXPECT_TRUE(walk.firstVisit(a));
  EXPECT_TRUE(walk.firstVisit(b));
  EXPECT_TRUE(walk.firstVisit(c));
  // A newly made handle for the name "a" is still the element visited before.
  EXPECT_FALSE(walk.firstVisit(platformElement(5, "a")));
  EXPECT_FALSE(walk.firstVisit(c));
  EXPECT_FALSE(walk.firstVisit(b));
}

}  // namespace
}  // namespace drovane
