#include "app/UpdateWindowPresenter.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/views/ViewHost.h"

namespace drovane {

UpdateWindowPresenter toolkitUpdateWindow(Toolkit& toolkit) {
  // The windows on screen, kept by the presenter (so by the framework that
  // holds it) until they close.
  auto open = std::make_shared<std::vector<std::shared_ptr<Window>>>();
  return [&toolkit, open](const UpdateWindow& shown, std::function<void()> closed) {
    auto window = toolkit.makeWindow(WindowKind::window, Rect{{0, 0}, {360, 140}},
                                     kWindowStyleTitled | kWindowStyleClosable);
    window->setTitle(shown.title);
    window->setReleasedWhenClosed(false);
    std::weak_ptr<Window> weak = window;
    auto host = ViewHost::create(toolkit.runtime(), [shown, weak] {
      Frame width;
      width.width = 360;
      return vstack({text(shown.title).font(Font::textStyle(TextStyle::headline)),
                     text(shown.message).foreground(Color::secondary),
                     hstack({spacer(), button(shown.button,
                                              [weak] {
                                                if (const auto open = weak.lock()) open->close();
                                              })
                                           .defaultAction(true)})},
                    Alignment::leading, 10)
          .padding(20)
          .frame(width);
    });
    window->setContent(host, ContentSizing::followsContent);
    open->push_back(window);
    // Closing tells the framework once; the window is let go from the main
    // queue, after the close has run.
    window->onWillClose = [&toolkit, weak, list = std::weak_ptr(open),
                           closed = std::move(closed)]() mutable {
      if (closed) std::exchange(closed, nullptr)();
      toolkit.runtime().postToMain([weak, list] {
        const auto windows = list.lock();
        const auto window = weak.lock();
        if (!windows || !window) return;
        std::erase(*windows, window);
      });
    };
    window->center();
    toolkit.application().activate();
    window->makeKeyAndOrderFront();
  };
}

}  // namespace drovane
