#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/NativeViewTree.h"

namespace drovane {

// Where a node sits in its parent: among the arranged children, or as the
// backdrop drawn behind the parent's content.
enum class NativeSlot { arranged, backdrop };

// One step that brings a native view tree from one render to the next.
// `parentKey` none means the content's root.
struct NativeOperation {
  enum class Type {
    create,  // a new control of `kind` with all `attributes`, inserted at `index`
    update,  // set the `changed` attribute groups to their values in `attributes`
    move,    // take the control out of its parent's list and insert it at `index`
    remove,  // take the control and everything below it away
  };
  Type type = Type::create;
  std::string key;
  std::optional<std::string> parentKey;
  NativeSlot slot = NativeSlot::arranged;
  std::size_t index = 0;
  NativeKind kind = NativeKind::stack;
  NativeAttributes attributes;
  std::vector<NativeAttribute> changed;
};

// The keyed difference between the tree shown (`before`, null when nothing is
// shown yet) and the next one, as operations to apply in order:
// - first every removal (only the topmost node of a removed subtree);
// - then, parents before children, each kept node's update and its children's
//   creations and moves. A created node is followed by the creation of its
//   whole subtree.
// `index` is the position in the parent's arranged list at the moment the
// operation applies, after the operations before it (a move's index counts
// the list without the moved control). Nodes are matched by key under the
// same matched parent; a node whose kind changed is removed and created
// again. Among the kept children of a parent, the longest run that is still
// in order stays; only the others move, so reordering rows moves them
// without recreating them.
std::vector<NativeOperation> diffNativeTrees(const NativeNode* before, const NativeNode& after);

}  // namespace drovane
