/*
 * Groups tracks by element id, then walks the view tree depth first, parent before children and
 * backdrops, moving each group to the view that bears its id.
 */
#include "windows/Decoration.h"

#include <map>

namespace drovane {

namespace {

using TracksByElement = std::map<std::string, std::vector<AnimationTrack>, std::less<>>;

void attach(View& view, TracksByElement& tracks) {
  if (view.explicitId) {
    if (auto found = tracks.find(*view.explicitId); found != tracks.end()) {
      for (AnimationTrack& track : found->second) view.animationsValue.push_back(std::move(track));
      // A key the view already has is kept.
      if (!view.key) view.key = *view.explicitId;
      // The first view with an id takes the whole group.
      tracks.erase(found);
    }
  }
  for (View& child : view.children) attach(child, tracks);
  for (View& behind : view.backdropValue) attach(behind, tracks);
}

}  // namespace

View withAnimations(View root, const std::vector<AnimationTrack>& tracks) {
  TracksByElement byElement;
  for (const AnimationTrack& track : tracks) byElement[track.element].push_back(track);
  attach(root, byElement);
  return root;
}

}  // namespace drovane
