/*
 * Gives the elements of a view tree their path ids and searches the tree depth first. Lookup by id
 * compares the assigned ids, so assignElementIds must run before findElementById. Both searches
 * share one walk that stops at the first match.
 */
#include "platform/views/ViewElements.h"

namespace drovane {

namespace {

std::string segmentOf(const View& view, std::size_t index) {
  if (view.explicitId) return *view.explicitId;
  // The "#" keeps a key such as "3" distinct from a sibling at position 3.
  if (view.key) return "#" + *view.key;
  return std::to_string(index);
}

void assign(View& view, const std::string& path) {
  view.elementId = path;
  for (std::size_t i = 0; i < view.children.size(); ++i) {
    View& child = view.children[i];
    std::string segment = segmentOf(child, i);
    // An empty parent path adds no slash: under a root without an id, the third child is "2" and
    // its first child "2/0".
    assign(child, path.empty() ? segment : path + "/" + segment);
  }
}

bool visit(const View& view, const std::function<bool(const View&)>& visitor) {
  // True skips this subtree but lets the siblings continue; false would end the whole walk.
  if (view.hiddenValue) return true;
  if (!visitor(view)) return false;
  for (const View& child : view.children) {
    if (!visit(child, visitor)) return false;
  }
  return true;
}

}  // namespace

void assignElementIds(View& root) { assign(root, root.explicitId.value_or("")); }

void forEachVisibleElement(const View& root, const std::function<bool(const View&)>& visitor) {
  visit(root, visitor);
}

const View* findElementById(const View& root, std::string_view elementId) {
  const View* found = nullptr;
  forEachVisibleElement(root, [&](const View& view) {
    if (view.elementId != elementId) return true;
    found = &view;
    return false;
  });
  return found;
}

const View* firstText(const View& root) {
  const View* found = nullptr;
  forEachVisibleElement(root, [&](const View& view) {
    if (view.type != ViewType::text) return true;
    found = &view;
    return false;
  });
  return found;
}

}  // namespace drovane
