#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/appkit/NativeViewAttributes.h"
#include "platform/views/View.h"

namespace drovane {

// The native controls a view tree becomes, one node per element, each keyed
// so that a later render of the same element finds the same control: a
// native display updates controls in place by key instead of rebuilding,
// so focus, editing and running animations survive a refresh.
//
// Keys:
// - an element keeps its element id (ViewElements.h: explicit ids, "#key"
//   and positions joined by "/");
// - the root is keyed by its own element id (normally "");
// - an element without an element id (a tree its host never rendered, or a
//   backdrop, which hosts leave unnumbered) is keyed by its place: its
//   parent's key, "/" and its index, as assignElementIds would number it; a
//   backdrop by its owner's key and "/~backdrop";
// - a key already taken by an element earlier in the tree (duplicate ids
//   from a careless body) is made unique by appending "~2", "~3", ...: the
//   first keeps its identity, later ones are matched by that position.
// Trees deeper than kMostNativeDepth levels are cut there (a damaged tree
// must not exhaust the stack); what lies below is not shown.
inline constexpr std::size_t kMostNativeDepth = 200;

struct NativeNode {
  std::string key;
  std::string elementId;  // the model's, for input; empty for a positional key
  NativeKind kind = NativeKind::stack;
  NativeAttributes attributes;
  std::vector<NativeNode> children;  // the arranged children, in order
  std::vector<NativeNode> backdrop;  // at most one view drawn behind, filling the node
  // What a native tree shows: the model's ids are not part of it.
  friend bool operator==(const NativeNode& a, const NativeNode& b) {
    return a.key == b.key && a.kind == b.kind && a.attributes == b.attributes &&
           a.children == b.children && a.backdrop == b.backdrop;
  }
};

NativeNode nativeTree(const View& root);

}  // namespace drovane
