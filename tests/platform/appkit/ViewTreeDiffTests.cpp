/*
 * Checks the view tree diff by replaying its operations on a strict model of a native tree. Views
 * get their element ids, become native trees, and are diffed; the model is built from the first
 * tree's creates, then takes the second diff and must equal the second tree. The hand-written
 * cases also pin down which operations come out and in what order. A generator of random trees and
 * edits repeats the same check over many rounds and looks for controls that were recreated without
 * need.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "platform/appkit/ViewTreeDiff.h"
#include "platform/views/ViewElements.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;
using Type = NativeOperation::Type;

// A native tree as a back end keeps it: controls by key, each with its
// parent's arranged list. Applies operations strictly: one that names a
// missing control, an index past the list or an existing key fails.
class Replica {
 public:
  // Returns false as soon as an operation does not fit the current state. An update replaces the
  // whole attribute set and ignores the list of changed attributes, so an operation must carry the
  // complete new attributes.
  bool apply(const NativeOperation& op) {
    switch (op.type) {
      case Type::create:
        return create(op);
      case Type::update: {
        auto found = nodes_.find(op.key);
        if (found == nodes_.end()) return false;
        found->second.attributes = op.attributes;
        return true;
      }
      case Type::move:
        return move(op);
      case Type::remove:
        return remove(op.key);
    }
    return false;
  }

  // Stops at the first operation that fails, because later ones are computed for a state the
  // replica has not reached.
  bool applyAll(const std::vector<NativeOperation>& ops) {
    for (const NativeOperation& op : ops) {
      if (!apply(op)) {
        ADD_FAILURE() << "operation on " << op.key << " does not apply";
        return false;
      }
    }
    return true;
  }

  // With no root the result is a default NativeNode, which is what the tree looks like before the
  // first create.
  NativeNode tree() const { return root_ ? build(*root_) : NativeNode{}; }

 private:
  // Controls are stored flat and refer to each other by key. The parent is empty for the root
  // alone, and each key in children or backdrop has its own entry in nodes_.
  struct Control {
    NativeKind kind;
    NativeAttributes attributes;
    std::optional<std::string> parent;
    std::vector<std::string> children;
    std::vector<std::string> backdrop;
  };

  // A create without a parent becomes the root and is refused while another root stands. With a
  // parent, the parent must already exist, so creates have to arrive parents first.
  bool create(const NativeOperation& op) {
    if (nodes_.count(op.key)) return false;
    std::vector<std::string>* list = listOf(op.parentKey, op.slot);
    if (!op.parentKey) {
      if (root_) return false;
      root_ = op.key;
    } else {
      // An index equal to the list size is valid and appends; only a larger one fails.
      if (!list || op.index > list->size()) return false;
      list->insert(list->begin() + static_cast<std::ptrdiff_t>(op.index), op.key);
    }
    nodes_[op.key] = Control{op.kind, op.attributes, op.parentKey, {}, {}};
    return true;
  }

  // Moves within the arranged list of the same parent; a different parentKey fails, so a control
  // that changes parent must be removed and created. The index counts positions after the control
  // is taken out: moving C to 0 in A, B, C first leaves A, B and then gives C, A, B.
  bool move(const NativeOperation& op) {
    auto found = nodes_.find(op.key);
    if (found == nodes_.end() || found->second.parent != op.parentKey) return false;
    std::vector<std::string>* list = listOf(op.parentKey, NativeSlot::arranged);
    if (!list) return false;
    auto at = std::find(list->begin(), list->end(), op.key);
    if (at == list->end()) return false;
    list->erase(at);
    if (op.index > list->size()) return false;
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(op.index), op.key);
    return true;
  }

  // Takes the whole subtree with it, so one remove for a parent covers its descendants; a further
  // remove for one of them would fail as a missing key.
  bool remove(const std::string& key) {
    auto found = nodes_.find(key);
    if (found == nodes_.end()) return false;
    // Works on a copy because each recursive call erases its key from this control's stored lists,
    // which would otherwise change while being iterated.
    Control control = found->second;
    for (const std::string& child : control.children) remove(child);
    for (const std::string& behind : control.backdrop) remove(behind);
    if (control.parent) {
      // The key alone does not tell which slot holds the control, so both lists are searched;
      // erasing from the one without it does nothing.
      for (NativeSlot slot : {NativeSlot::arranged, NativeSlot::backdrop}) {
        std::vector<std::string>* list = listOf(control.parent, slot);
        if (list) std::erase(*list, key);
      }
    } else {
      // Clearing the root lets a following create without a parent succeed, as a replacement of
      // the whole tree needs.
      root_.reset();
    }
    nodes_.erase(key);
    return true;
  }

  // Returns null for no parent or an unknown one. The pointer leads into the map's entry and stays
  // valid while other entries are added, but not once the parent is removed.
  std::vector<std::string>* listOf(const std::optional<std::string>& parent, NativeSlot slot) {
    if (!parent) return nullptr;
    auto found = nodes_.find(*parent);
    if (found == nodes_.end()) return nullptr;
    return slot == NativeSlot::arranged ? &found->second.children : &found->second.backdrop;
  }

  // Rebuilds the nested form recursively from the flat map, in list order, so that a wrong
  // position shows up as an unequal tree.
  NativeNode build(const std::string& key) const {
    const Control& control = nodes_.at(key);
    NativeNode node{key, "", control.kind, control.attributes, {}, {}};
    for (const std::string& child : control.children) node.children.push_back(build(child));
    for (const std::string& behind : control.backdrop) node.backdrop.push_back(build(behind));
    return node;
  }

  std::map<std::string, Control> nodes_;
  std::optional<std::string> root_;
};

// Ids are assigned over the whole tree at once, after it is complete, because the keys checked
// below depend on where an element stands.
View rendered(View view) {
  assignElementIds(view);
  return view;
}

// The text is child 0 and the progress bar child 1, so the bar of row A ends in "/1".
View row(const std::string& id, std::optional<double> fraction) {
  return vstack({text("Copying " + id), progress(fraction)}, Alignment::leading, 4).keyed(id);
}

// The title is child 0, the divider child 1 and the stack of rows child 2. Together with the row's
// id this gives keys such as "2/#A" for a row and "2/#A/1" for its progress bar.
View rows(const std::vector<std::pair<std::string, double>>& transfers) {
  std::vector<View> children;
  for (const auto& [id, fraction] : transfers) children.push_back(row(id, fraction));
  return rendered(vstack({text("Drovane"), divider(), vstack(std::move(children))}));
}

std::vector<Type> typesOf(const std::vector<NativeOperation>& ops) {
  std::vector<Type> types;
  for (const NativeOperation& op : ops) types.push_back(op.type);
  return types;
}

// Diffs, applies to a replica of `before`, and checks the replica became `after`.
std::vector<NativeOperation> diffAndCheck(const View& beforeView, const View& afterView) {
  NativeNode before = nativeTree(beforeView);
  NativeNode after = nativeTree(afterView);
  Replica replica;
  // Diffing from null builds the starting state out of creates, so this path is tested by each
  // caller too.
  replica.applyAll(diffNativeTrees(nullptr, before));
  std::vector<NativeOperation> ops = diffNativeTrees(&before, after);
  replica.applyAll(ops);
  EXPECT_EQ(replica.tree(), after);
  return ops;
}

TEST(ViewTreeDiff, FirstShowCreatesEveryControlParentsBeforeChildren) {
  View view = rows({{"A", 0.1}, {"B", 0.2}});
  std::vector<NativeOperation> ops = diffNativeTrees(nullptr, nativeTree(view));
  ASSERT_FALSE(ops.empty());
  std::set<std::string> created;
  // Collects keys as they are created; a child that comes before its parent finds the parent's key
  // absent from the set.
  for (const NativeOperation& op : ops) {
    EXPECT_EQ(op.type, Type::create);
    if (op.parentKey) {
      EXPECT_TRUE(created.count(*op.parentKey)) << op.key;
    }
    created.insert(op.key);
  }
  EXPECT_TRUE(created.count("2/#A/1")) << "a row's progress bar is keyed by the row's id";
}

TEST(ViewTreeDiff, AProgressTickIsOneUpdateOfTheProgressAlone) {
  std::vector<NativeOperation> ops =
      diffAndCheck(rows({{"A", 0.1}, {"B", 0.2}}), rows({{"A", 0.1}, {"B", 0.3}}));
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].type, Type::update);
  EXPECT_EQ(ops[0].key, "2/#B/1");
  // The changed list names just the attribute that differs, although the operation carries the
  // full attributes.
  EXPECT_THAT(ops[0].changed, ElementsAre(NativeAttribute::progress));
  EXPECT_EQ(ops[0].attributes.progressValue, 0.3);
}

TEST(ViewTreeDiff, ReorderedChildrenMoveWithoutRecreating) {
  std::vector<NativeOperation> ops = diffAndCheck(rows({{"A", 0.1}, {"B", 0.2}, {"C", 0.3}}),
                                                  rows({{"C", 0.3}, {"A", 0.1}, {"B", 0.2}}));
  ASSERT_EQ(ops.size(), 1u) << "A and B stay in order; only C moves";
  EXPECT_EQ(ops[0].type, Type::move);
  EXPECT_EQ(ops[0].key, "2/#C");
  EXPECT_EQ(ops[0].index, 0u);

  ops = diffAndCheck(rows({{"A", 0.1}, {"B", 0.2}, {"C", 0.3}, {"D", 0.4}}),
                     rows({{"B", 0.2}, {"A", 0.1}, {"D", 0.4}, {"C", 0.3}}));
  // From A, B, C, D to B, A, D, C each pair needs one control moved past the other, so two moves
  // are the least that will do.
  EXPECT_THAT(typesOf(ops), ElementsAre(Type::move, Type::move)) << "two swaps, two moves";
}

// B leaves and X arrives in front. A goes from position 0 to 1 just because X is inserted before
// it, so neither A nor C needs a move.
TEST(ViewTreeDiff, ArrivingAndLeavingRowsTouchOnlyThemselves) {
  std::vector<NativeOperation> ops = diffAndCheck(rows({{"A", 0.1}, {"B", 0.2}, {"C", 0.3}}),
                                                  rows({{"X", 0.5}, {"A", 0.1}, {"C", 0.3}}));
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops[0].type, Type::remove) << "removals come first";
  EXPECT_EQ(ops[0].key, "2/#B");
  EXPECT_EQ(ops[1].type, Type::create);
  EXPECT_EQ(ops[1].key, "2/#X");
  EXPECT_EQ(ops[1].index, 0u);
  for (std::size_t i = 2; i < ops.size(); ++i) {
    EXPECT_EQ(ops[i].type, Type::create) << "only the new row's own controls follow";
    // rfind with start 0 can match only at the beginning, so this tests for the prefix "2/#X/".
    EXPECT_EQ(ops[i].key.rfind("2/#X/", 0), 0u) << ops[i].key;
  }
}

// The middle element has no id of its own, so both versions have the positional key "1". The same
// key with another kind cannot be an update: the old control goes, and the new one is created at
// index 1 between its untouched neighbours.
TEST(ViewTreeDiff, AnElementThatChangesKindIsReplacedInItsPlace) {
  View before = rendered(vstack({text("a"), text("Access granted"), text("c")}));
  View after = rendered(vstack({text("a"), button("Grant Access", [] {}), text("c")}));
  std::vector<NativeOperation> ops = diffAndCheck(before, after);
  ASSERT_THAT(typesOf(ops), ElementsAre(Type::remove, Type::create));
  EXPECT_EQ(ops[1].key, "1");
  EXPECT_EQ(ops[1].index, 1u);
  EXPECT_EQ(ops[1].kind, NativeKind::pushButton);
}

TEST(ViewTreeDiff, ANewRootReplacesTheWholeTree) {
  std::vector<NativeOperation> ops =
      diffAndCheck(rendered(vstack({text("a")})), rendered(form({section("General", {})})));
  // The old tree leaves with a single remove of its root; the creates for the new one follow, root
  // first.
  ASSERT_GE(ops.size(), 2u);
  EXPECT_EQ(ops[0].type, Type::remove);
  EXPECT_EQ(ops[0].parentKey, std::nullopt);
  EXPECT_EQ(ops[1].type, Type::create);
  EXPECT_EQ(ops[1].parentKey, std::nullopt);
}

TEST(ViewTreeDiff, ABackdropIsDiffedInItsOwnSlot) {
  auto withBackdrop = [](double opacity) {
    return rendered(vstack({text("Welcome")}).backdrop(vstack({text("glow").opacity(opacity)})));
  };
  NativeNode tree = nativeTree(withBackdrop(0.5));
  ASSERT_EQ(tree.backdrop.size(), 1u);
  // The backdrop's key is a marker instead of an index, so it does not shift the keys of the
  // arranged children, and its own children are numbered below it.
  EXPECT_EQ(tree.backdrop[0].key, "~backdrop");
  EXPECT_EQ(tree.backdrop[0].children[0].key, "~backdrop/0");
  std::vector<NativeOperation> ops = diffAndCheck(withBackdrop(0.5), withBackdrop(0.8));
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].key, "~backdrop/0");
  EXPECT_THAT(ops[0].changed, ElementsAre(NativeAttribute::alphaValue));

  ops = diffAndCheck(withBackdrop(0.5), rendered(vstack({text("Welcome")})));
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].type, Type::remove);
  // The operation names the slot, since the same parent also has an arranged list.
  EXPECT_EQ(ops[0].slot, NativeSlot::backdrop);
}

// Random trees of a few kinds, and random edits of them: rows shuffled,
// dropped, inserted, changed, a few replaced by another kind. Every diff must
// take a replica of one tree to the next, and must never recreate a control
// whose key and kind stayed under the same parent.
class RandomTrees {
 public:
  // The engine yields the same sequence for the same seed, but the distributions and the shuffle
  // are up to the standard library, so a failing round may differ between platforms.
  explicit RandomTrees(unsigned seed) : random_(seed) {}

  View tree() { return node(0); }

  View edited(const View& view) {
    View out = view;
    edit(out, 0);
    assignElementIds(out);
    return out;
  }

 private:
  View node(int depth) {
    // From depth 3 on only the three leaf kinds can be picked, which ends the recursion.
    int pick = uniform(0, depth >= 3 ? 2 : 4);
    switch (pick) {
      case 0:
        return text("t" + std::to_string(uniform(0, 3)));
      case 1:
        return progress(uniform(0, 4) / 4.0);
      case 2:
        return toggle("on", Binding<bool>{[on = uniform(0, 1) == 1] { return on; }, nullptr});
      default: {
        std::vector<View> children;
        // A container at the root gets at least three children, so there is something to reorder;
        // deeper ones may be empty.
        int count = uniform(depth == 0 ? 3 : 0, 6);
        for (int i = 0; i < count; ++i) children.push_back(child(depth + 1));
        return pick == 3 ? vstack(std::move(children)) : hstack(std::move(children));
      }
    }
  }

  // Mostly keyed rows, sometimes positional ones.
  View child(int depth) {
    View view = node(depth);
    // Four in five children get a key. The counter only goes up, so an inserted child never takes
    // the key of one that was dropped earlier.
    if (uniform(0, 4) > 0) view.keyed("k" + std::to_string(nextKey_++));
    return view;
  }

  // Edits a node in place and then its children, including any just inserted. Order matters for
  // the bounds: the early return guarantees a child to erase, and the later emptiness check is
  // needed because that erase may have taken the last one.
  void edit(View& view, int depth) {
    if (view.type == ViewType::text && uniform(0, 2) == 0) view.text += "'";
    if (view.type == ViewType::progress && uniform(0, 2) == 0) view.fraction = uniform(0, 4) / 4.0;
    if (view.children.empty()) return;
    std::vector<View>& children = view.children;
    if (uniform(0, 1) == 0) std::shuffle(children.begin(), children.end(), random_);
    if (uniform(0, 2) == 0)
      children.erase(children.begin() + uniform(0, static_cast<int>(children.size()) - 1));
    if (uniform(0, 2) == 0) {
      // The upper bound is the size itself, so the new child may also land at the end.
      children.insert(children.begin() + uniform(0, static_cast<int>(children.size())),
                      child(depth + 1));
    }
    if (!children.empty() && uniform(0, 5) == 0) {
      View& replaced =
          children[static_cast<std::size_t>(uniform(0, static_cast<int>(children.size()) - 1))];
      // Keeping the key while the kind changes forces the replacement case, where a matching key
      // must not lead to an update.
      std::optional<std::string> key = replaced.key;
      replaced = divider();
      replaced.key = key;
    }
    for (View& each : children) edit(each, depth + 1);
  }

  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::mt19937 random_;
  int nextKey_ = 0;
};

// Records each control's parent key and kind by its own key. Backdrops are not walked, as the
// random trees contain none.
void collectPlaces(const NativeNode& node, const std::string& parent,
                   std::map<std::string, std::pair<std::string, NativeKind>>& places) {
  places[node.key] = {parent, node.kind};
  for (const NativeNode& child : node.children) collectPlaces(child, node.key, places);
}

TEST(ViewTreeDiff, RandomEditsAlwaysBringTheReplicaToTheNextTree) {
  RandomTrees trees(20261218);
  for (int round = 0; round < 400; ++round) {
    // The second view is an edit of the first, so many keys carry over and the diff has something
    // to match.
    View beforeView = trees.edited(trees.tree());
    View afterView = trees.edited(beforeView);
    NativeNode before = nativeTree(beforeView);
    NativeNode after = nativeTree(afterView);
    std::vector<NativeOperation> ops = diffAndCheck(beforeView, afterView);

    std::map<std::string, std::pair<std::string, NativeKind>> beforePlaces, afterPlaces;
    collectPlaces(before, "", beforePlaces);
    collectPlaces(after, "", afterPlaces);
    for (const NativeOperation& op : ops) {
      // Creates for keys the earlier tree did not have are true arrivals and need no
      // justification.
      if (op.type != Type::create || !beforePlaces.count(op.key)) continue;
      // A control shown before may only be created again when it, or one of
      // its ancestors, changed kind or parent, or left.
      bool replaced = false;
      // Climbs from the created control through its earlier ancestors until one is gone or has
      // another parent or kind. For example, a text under a row that turned into a divider is gone
      // itself, which settles it at the first step. The break at the root stops the climb before
      // it would look up the root's empty parent.
      for (std::string key = op.key; !replaced; key = beforePlaces[key].first) {
        auto kept = afterPlaces.find(key);
        replaced = kept == afterPlaces.end() || kept->second != beforePlaces[key];
        if (key == before.key) break;
      }
      if (!replaced) ADD_FAILURE() << "round " << round << ": " << op.key << " recreated in place";
    }
    // Ends at the first failing round, so the output shows one broken pair of trees and not
    // hundreds.
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace drovane
