#include "desktop/web/WebFrontEnd.h"

#include <future>
#include <mutex>

namespace drovane {

// What the input workers and the main thread share. The page's own state is
// touched only on the main thread; `server` is set once it exists and
// cleared before it goes (under the mutex), so late main-thread work from a
// worker's input never publishes to a stopped server.
struct WebFrontEnd::Shared {
  SessionLink link;
  HomeReader home;
  PageLocalState local;
  std::mutex mutex;
  WebServer* server = nullptr;
  // Main thread: something changed while no page was watching.
  bool stale = false;

  nlohmann::json pageState() {
    nlohmann::json session = link.state();
    followSettingsURL(session, local);
    return pageStateOf(session, local, home);
  }

  // Main thread. Building and diffing the page's state costs as much as the
  // rest of the session's work together, so with no page watching it is only
  // noted, and built when a page comes to look.
  void publish() {
    {
      std::lock_guard lock(mutex);
      if (!server) return;
      if (!server->watched()) {
        stale = true;
        return;
      }
    }
    stale = false;
    nlohmann::json page = pageState();
    std::lock_guard lock(mutex);
    if (server) server->publish(std::move(page));
  }

  // Main thread.
  void publishIfStale() {
    if (!stale) return;
    stale = false;
    nlohmann::json page = pageState();
    std::lock_guard lock(mutex);
    if (server) server->publish(std::move(page));
  }

  // Main thread.
  InputVerdict apply(const nlohmann::json& input) {
    PageInput translated = translatePageInput(input, link.state(), local);
    if (translated.refusal) return {*translated.refusal, translated.message, {}};
    if (translated.localChanged) {
      publish();
      return {InputOutcome::accepted, {}, {{"ok", true}}};
    }
    return verdictOfReply(link.handle(*translated.request));
  }
};

WebFrontEnd::Started WebFrontEnd::start(WebServerOptions options, SessionLink link,
                                        std::filesystem::path home) {
  auto shared = std::make_shared<Shared>();
  shared->link = std::move(link);
  shared->home = homeReaderOf(std::move(home));
  options.initialState = shared->pageState();

  // Workers hold the shared part weakly: after the front end is gone an input
  // is simply unavailable.
  std::weak_ptr<Shared> weak = shared;
  InputSink sink = [weak](const nlohmann::json& input) -> InputVerdict {
    std::shared_ptr<Shared> strong = weak.lock();
    if (!strong) return {InputOutcome::unavailable, "the session is ending", {}};
    auto answer = std::make_shared<std::promise<InputVerdict>>();
    std::future<InputVerdict> verdict = answer->get_future();
    strong->link.postToMain([weak, input, answer] {
      std::shared_ptr<Shared> alive = weak.lock();
      answer->set_value(alive
                            ? alive->apply(input)
                            : InputVerdict{InputOutcome::unavailable, "the session is ending", {}});
    });
    strong.reset();
    if (verdict.wait_for(kInputWait) != std::future_status::ready) {
      return {InputOutcome::unavailable, "the session did not answer in time", {}};
    }
    return verdict.get();
  };

  options.beforeWatch = [weak, link = shared->link] {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> current = done->get_future();
    link.postToMain([weak, done] {
      if (std::shared_ptr<Shared> alive = weak.lock()) alive->publishIfStale();
      done->set_value();
    });
    // A busy or ending session serves what it last published.
    current.wait_for(kInputWait);
  };

  WebServer::Started started = WebServer::start(std::move(options), std::move(sink));
  if (!started.server) return {nullptr, started.error};
  {
    std::lock_guard lock(shared->mutex);
    shared->server = started.server.get();
  }
  return {std::unique_ptr<WebFrontEnd>(new WebFrontEnd(shared, std::move(started.server))), {}};
}

WebFrontEnd::WebFrontEnd(std::shared_ptr<Shared> shared, std::unique_ptr<WebServer> server)
    : shared_(std::move(shared)), server_(std::move(server)) {}

WebFrontEnd::~WebFrontEnd() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->server = nullptr;
  }
  server_->stop();
}

void WebFrontEnd::sessionChanged() { shared_->publish(); }

}  // namespace drovane
