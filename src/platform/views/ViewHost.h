#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/defaults/DefaultsValue.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/foundation/ObserverList.h"
#include "platform/runtime/Runtime.h"
#include "platform/views/Geometry.h"
#include "platform/views/Observation.h"
#include "platform/views/Stored.h"
#include "platform/views/View.h"

namespace drovane {

// Hosts one declarative view: holds its body (the function that builds the
// tree from the current inputs), the tree it last built, and the inputs it
// depends on; rebuilds the tree exactly when an input changes. The platform's
// hosting controller / hosting view stand-in; windows and popovers show a
// host's tree.
//
// Inputs:
// - `dependOn(observation)`: an observed object; every change announcement
//   schedules a re-render (announcements come before the change).
// - `dependOn(stored)` / `dependOnDefault(defaults, key)`: a stored
//   preference; a defaults change notification schedules a re-render only
//   when that key's value differs from the one seen at the last render (a
//   write of an equal value, or of another key, renders nothing).
// - `setNeedsRender()`: an explicit request.
//
// Rendering: the first render happens in `create`. Later renders are posted
// to the main queue, once for any number of input changes before it runs
// (coalesced), so a body always reads the inputs after the change. After
// each render, element ids are assigned (ViewElements.h) and render
// observers are called. A body must not change its own inputs.
//
// Threads: main thread only. Lifetime: made by `create` and shared; the
// posted render holds it weakly; destroying it ends every subscription, so
// observed objects and defaults must outlive it.
class ViewHost : public std::enable_shared_from_this<ViewHost> {
 public:
  using Body = std::function<View()>;
  using ObserverToken = std::uint64_t;

  static std::shared_ptr<ViewHost> create(Runtime& runtime, Body body);
  ~ViewHost();
  ViewHost(const ViewHost&) = delete;
  ViewHost& operator=(const ViewHost&) = delete;

  void dependOn(const Observation& observation);
  void dependOnDefault(UserDefaults& defaults, std::string key);
  template <typename T>
  void dependOn(const Stored<T>& stored) {
    dependOnDefault(stored.defaults(), stored.key());
  }

  // Schedules a re-render (coalesced with any pending one).
  void setNeedsRender();
  // Whether a re-render is scheduled and has not run yet.
  bool needsRender() const { return renderPending_; }
  // Runs a scheduled re-render now (the posted one then does nothing).
  void renderIfNeeded();

  // The tree built by the last render, element ids assigned.
  const View& view() const { return view_; }
  // fittingSize of the current tree (ViewLayout.h), computed once per render.
  Size fittingSize() const;
  // How many times the body has run (the first render included).
  std::uint64_t renderCount() const { return renderCount_; }

  // Called after every render (not the first, which happens in `create`).
  ObserverToken observeRenders(std::function<void()> observer);
  void removeRenderObserver(ObserverToken token);

 private:
  ViewHost(Runtime& runtime, Body body);
  void render();
  void defaultsChanged();

  struct WatchedDefault {
    UserDefaults* defaults;
    std::string key;
    std::optional<DefaultsValue> lastSeen;
  };
  struct Subscription {
    Observation observation;
    std::uint64_t token;
  };

  Runtime& runtime_;
  Body body_;
  View view_;
  mutable std::optional<Size> fittingSize_;  // of view_, computed when first asked
  std::uint64_t renderCount_ = 0;
  bool renderPending_ = false;
  std::vector<Subscription> subscriptions_;
  std::vector<WatchedDefault> watchedDefaults_;
  std::map<UserDefaults*, UserDefaults::ObserverToken> defaultsTokens_;
  ObserverList<> renderObservers_;
};

}  // namespace drovane
