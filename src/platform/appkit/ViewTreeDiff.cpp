/*
 * Compares two keyed view trees and lists the operations that turn the first into the second.
 * Differ walks both trees from the root: update() compares a matched pair, arrange() handles its
 * children and replaceBackdrop() its backdrop, and both come back to update() for the pairs that
 * match below. Removals are gathered apart from the other operations and put in front at the end.
 * Indexes therefore have to be worked out as if every removal had already been applied.
 */
#include "platform/appkit/ViewTreeDiff.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace drovane {

namespace {

// Which positions of `sequence` form one longest strictly increasing run.
std::vector<bool> longestIncreasingRun(const std::vector<std::size_t>& sequence) {
  // The values at these positions ascend, which is what makes the binary search valid. For [2, 0,
  // 1], 0 replaces 2 as the best run of one, then 1 extends it, so positions 1 and 2 form the run.
  std::vector<std::size_t> tails;  // positions: the smallest tail of each run length
  // sequence.size() is no valid position and marks the start of a run, where the walk back stops.
  std::vector<std::size_t> previous(sequence.size(), sequence.size());
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    auto slot = std::lower_bound(
        tails.begin(), tails.end(), sequence[i],
        [&](std::size_t tail, std::size_t value) { return sequence[tail] < value; });
    // Must be read before the push_back below, which may invalidate `slot`.
    if (slot != tails.begin()) previous[i] = *(slot - 1);
    if (slot == tails.end()) {
      tails.push_back(i);
    } else {
      *slot = i;
    }
  }
  std::vector<bool> inRun(sequence.size(), false);
  if (tails.empty()) return inRun;
  // Walks back from the end of the longest run through the links to its first member.
  for (std::size_t i = tails.back(); i < sequence.size(); i = previous[i]) inRun[i] = true;
  return inRun;
}

// Serves one diff: the lists are moved out at the end, so each comparison takes a fresh Differ.
class Differ {
 public:
  std::vector<NativeOperation> diff(const NativeNode* before, const NativeNode& after) {
    if (before && matches(*before, after)) {
      update(*before, after, std::nullopt, NativeSlot::arranged);
    } else {
      // A root with another key or kind is replaced whole. The order of these two calls does not
      // matter, as the removal goes to its own list.
      if (before) remove(*before, std::nullopt, NativeSlot::arranged);
      create(after, std::nullopt, NativeSlot::arranged, 0);
    }
    std::vector<NativeOperation> operations = std::move(removals_);
    operations.insert(operations.end(), std::make_move_iterator(rest_.begin()),
                      std::make_move_iterator(rest_.end()));
    return operations;
  }

 private:
  static bool matches(const NativeNode& a, const NativeNode& b) {
    // The kind counts as well as the key, because an update only carries attributes and cannot
    // turn one kind of control into another.
    return a.key == b.key && a.kind == b.kind;
  }

  static NativeOperation operation(NativeOperation::Type type, const NativeNode& node,
                                   const std::optional<std::string>& parent, NativeSlot slot,
                                   std::size_t index) {
    NativeOperation op;
    op.type = type;
    op.key = node.key;
    op.parentKey = parent;
    op.slot = slot;
    op.index = index;
    op.kind = node.kind;
    return op;
  }

  // Appends the node before its children, so a parent exists by the time something is put into it.
  // The children go into an empty list in order, which makes their plain position the right index.
  void create(const NativeNode& node, const std::optional<std::string>& parent, NativeSlot slot,
              std::size_t index) {
    NativeOperation op = operation(NativeOperation::Type::create, node, parent, slot, index);
    op.attributes = node.attributes;
    rest_.push_back(std::move(op));
    for (std::size_t i = 0; i < node.children.size(); ++i) {
      create(node.children[i], node.key, NativeSlot::arranged, i);
    }
    for (const NativeNode& behind : node.backdrop)
      create(behind, node.key, NativeSlot::backdrop, 0);
  }

  void remove(const NativeNode& node, const std::optional<std::string>& parent, NativeSlot slot) {
    // Children are not visited: removing a control takes its whole subtree with it.
    removals_.push_back(operation(NativeOperation::Type::remove, node, parent, slot, 0));
  }

  void update(const NativeNode& before, const NativeNode& after,
              const std::optional<std::string>& parent, NativeSlot slot) {
    // With no changed group no operation is written, but the children and backdrop are still
    // compared, as they may differ under an unchanged parent.
    std::vector<NativeAttribute> changed = changedAttributes(before.attributes, after.attributes);
    if (!changed.empty()) {
      NativeOperation op = operation(NativeOperation::Type::update, after, parent, slot, 0);
      op.attributes = after.attributes;
      op.changed = std::move(changed);
      rest_.push_back(std::move(op));
    }
    arrange(before.children, after.children, after.key);
    replaceBackdrop(before.backdrop, after.backdrop, after.key);
  }

  // Keeps a backdrop of the same key and kind and updates it in place. Otherwise the old one is
  // removed and the new one created, and either step is skipped when its side is empty.
  void replaceBackdrop(const std::vector<NativeNode>& before, const std::vector<NativeNode>& after,
                       const std::string& parent) {
    if (!before.empty() && !after.empty() && matches(before.front(), after.front())) {
      update(before.front(), after.front(), parent, NativeSlot::backdrop);
      return;
    }
    if (!before.empty()) remove(before.front(), parent, NativeSlot::backdrop);
    if (!after.empty()) create(after.front(), parent, NativeSlot::backdrop, 0);
  }

  // Removes the children that went, then walks the new children in order,
  // placing each right after the one before it: created ones are inserted,
  // kept ones outside the longest in-order run are moved, the rest stay.
  void arrange(const std::vector<NativeNode>& before, const std::vector<NativeNode>& after,
               const std::string& parent) {
    std::unordered_map<std::string_view, std::size_t> beforeIndex;
    // emplace keeps the first position of a repeated key, so later old children with that key stay
    // unmatched and are removed.
    for (std::size_t i = 0; i < before.size(); ++i) beforeIndex.emplace(before[i].key, i);
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> matchOf(after.size(), kNone);
    std::vector<std::size_t> afterOf(before.size(), kNone);
    for (std::size_t j = 0; j < after.size(); ++j) {
      auto found = beforeIndex.find(after[j].key);
      // An old child can be claimed once; a second new child with the same key is created instead.
      if (found == beforeIndex.end() || afterOf[found->second] != kNone) continue;
      if (!matches(before[found->second], after[j])) continue;
      matchOf[j] = found->second;
      afterOf[found->second] = j;
    }

    // From [A, B, C] to [C, A, D], with kinds unchanged, B is removed, `current` starts as [A, C]
    // and `keptOrder` is [1, 0]. The run keeps C, A moves to index 1 and D is created at index 2.
    std::vector<std::string_view> current;  // the parent's list as the operations leave it
    std::vector<std::size_t> keptOrder;     // new positions of the kept children, in old order
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (afterOf[i] == kNone) {
        remove(before[i], parent, NativeSlot::arranged);
        continue;
      }
      current.push_back(before[i].key);
      keptOrder.push_back(afterOf[i]);
    }
    std::vector<bool> stays(after.size(), false);
    std::vector<bool> inRun = longestIncreasingRun(keptOrder);
    for (std::size_t k = 0; k < keptOrder.size(); ++k) stays[keptOrder[k]] = inRun[k];

    // Works because new children are handled from left to right, so the one before j already has
    // its place in `current`.
    auto placeAfterPrevious = [&](std::size_t j) -> std::size_t {
      if (j == 0) return 0;
      auto previous = std::find(current.begin(), current.end(), after[j - 1].key);
      return static_cast<std::size_t>(previous - current.begin()) + 1;
    };
    for (std::size_t j = 0; j < after.size(); ++j) {
      if (matchOf[j] == kNone) {
        std::size_t index = placeAfterPrevious(j);
        create(after[j], parent, NativeSlot::arranged, index);
        current.insert(current.begin() + static_cast<std::ptrdiff_t>(index), after[j].key);
        continue;
      }
      if (!stays[j]) {
        // Taken out before the index is computed, since a move's index counts the list without the
        // moved control. In the example, A goes to 1 in [C], not to 2 in [A, C].
        current.erase(std::find(current.begin(), current.end(), after[j].key));
        std::size_t index = placeAfterPrevious(j);
        rest_.push_back(
            operation(NativeOperation::Type::move, after[j], parent, NativeSlot::arranged, index));
        current.insert(current.begin() + static_cast<std::ptrdiff_t>(index), after[j].key);
      }
      // Kept children are updated whether or not they moved, after their own move, so changes
      // deeper in the tree are found too.
      update(before[matchOf[j]], after[j], parent, NativeSlot::arranged);
    }
  }

  std::vector<NativeOperation> removals_;
  std::vector<NativeOperation> rest_;
};

}  // namespace

std::vector<NativeOperation> diffNativeTrees(const NativeNode* before, const NativeNode& after) {
  return Differ().diff(before, after);
}

}  // namespace drovane
