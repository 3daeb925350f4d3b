/*
 * Walks a view tree depth first and turns the elements it reaches into nodes holding a control
 * kind, attribute values and a key. The context is worked out level by level and handed down,
 * while one set of used keys serves the whole walk. A node claims its key before its children, and
 * they before its backdrop, so this order decides which duplicate keeps the plain key.
 */
#include "platform/appkit/NativeViewTree.h"

#include <unordered_set>

namespace drovane {

namespace {

class TreeBuilder {
 public:
  NativeNode build(const View& root) {
    NativeContext top;
    top.isRoot = true;
    return node(root, top, unique(root.elementId), 0);
  }

 private:
  NativeNode node(const View& view, const NativeContext& context, std::string key,
                  std::size_t depth) {
    NativeNode out;
    out.key = std::move(key);
    out.elementId = view.elementId;
    out.kind = nativeKindOf(view, context);
    out.attributes = nativeAttributesOf(view, context);
    // The root is at depth 0, so nodes at depth 199 are the last ones built and get neither
    // children nor a backdrop.
    if (depth + 1 >= kMostNativeDepth) return out;
    NativeContext inner = childContext(view, context);
    for (std::size_t index = 0; index < view.children.size(); ++index) {
      const View& child = view.children[index];
      std::string childKey =
          child.elementId.empty() ? join(out.key, std::to_string(index)) : child.elementId;
      out.children.push_back(node(child, inner, unique(std::move(childKey)), depth + 1));
    }
    if (!view.backdropValue.empty()) {
      // Behind the element and outside its input: it inherits nothing the
      // element sets for its own content but its enabled state.
      NativeContext behind;
      behind.ancestorsEnabled = inner.ancestorsEnabled;
      out.backdrop.push_back(
          node(view.backdropValue.front(), behind, unique(join(out.key, "~backdrop")), depth + 1));
    }
    return out;
  }

  // Under a root keyed "" the first child gets "0", with no leading slash, and that child's second
  // child "0/1".
  static std::string join(const std::string& parent, const std::string& segment) {
    return parent.empty() ? segment : parent + "/" + segment;
  }

  std::string unique(std::string key) {
    // "a" met three times gives "a", "a~2" and "a~3". The suffixed key is recorded too, so a later
    // explicit "a~2" becomes "a~2~2".
    if (used_.insert(key).second) return key;
    for (std::size_t suffix = 2;; ++suffix) {
      std::string candidate = key + "~" + std::to_string(suffix);
      if (used_.insert(candidate).second) return candidate;
    }
  }

  std::unordered_set<std::string> used_;
};

}  // namespace

NativeNode nativeTree(const View& root) { return TreeBuilder().build(root); }

}  // namespace drovane
