// drovane-desktop: runs a simulated desktop session, or (`ctl`) scripts one.
#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "desktop/session/ControlClient.h"
#include "desktop/session/CtlCommand.h"
#include "desktop/session/Session.h"
#include "desktop/web/WebFrontEnd.h"
#include "platform/log/StderrLogSink.h"
#include "platform/runtime/SignalWaiter.h"
#include "platform/runtime/ThreadedRuntime.h"
#include "platform/session/SessionConnection.h"

namespace {

using drovane::desktop::ControlClient;
using nlohmann::json;

constexpr const char* kUsage =
    "usage: drovane-desktop [--home DIR] [--language CODE] [--resources DIR] [--socket PATH]\n"
    "                       [--copy-rate BYTES_PER_SECOND] [--row-delay SECONDS] [--no-samples]\n"
    "                       [--trust BUNDLE_ID]... [--screens WxH[,WxH...]] [--port N | --no-web]\n"
    "       drovane-desktop ctl [--socket PATH] COMMAND [ARGS]   (see docs/desktop.md)\n";

// Returns 2 so that callers can write `return fail(...)`. For ctl this keeps a request that got no
// answer apart from exit code 1, a reply without a true "ok".
int fail(const std::string& message) {
  std::fprintf(stderr, "drovane-desktop: %s\n", message.c_str());
  return 2;
}

// Takes its own copy of the arguments because it strips a leading --socket pair before ctlRequest
// sees the rest. The request is built before connecting, so a mistyped command is reported without
// touching the socket.
int runCtl(std::vector<std::string> arguments) {
  std::filesystem::path socket;
  // The pair counts only ahead of the command name; further on, the words belong to the command.
  // The environment is asked only when the pair is not there.
  if (arguments.size() >= 2 && arguments[0] == "--socket") {
    socket = arguments[1];
    arguments.erase(arguments.begin(), arguments.begin() + 2);
  } else if (auto named = drovane::SessionConnection::socketFromEnvironment()) {
    socket = *named;
  }
  if (socket.empty()) return fail("no session: pass --socket or set DROVANE_DESKTOP_SOCKET");
  std::string error;
  auto request = drovane::desktop::ctlRequest(arguments, error);
  if (!request) return fail(error + "\n" + kUsage);
  auto client = ControlClient::connect(socket, error);
  if (!client) return fail(error);
  auto reply = client->request(*request, error);
  if (!reply) return fail(error);
  std::cout << reply->dump(2) << std::endl;
  // Decided by the request's op and not by the command word, so `raw '{"op": "subscribe"}'` goes
  // on printing events just as `watch` does.
  if ((*request)["op"] == "subscribe") {
    // watch: one state event per line until the session ends.
    while (auto event = client->nextEvent(3600)) std::cout << event->dump() << std::endl;
    return 0;
  }
  return reply->value("ok", false) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!arguments.empty() && arguments[0] == "ctl") {
    return runCtl(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
  }

  drovane::desktop::SessionOptions options;
  // The browser front end: on an ephemeral loopback port unless told.
  bool web = true;
  // --port refuses 0, so only leaving the option out keeps this value.
  int webPort = 0;
  // An empty variable counts as unset. This runs before the arguments are read, so --resources
  // replaces either choice.
  if (const char* resources = std::getenv("DROVANE_FINDER_RESOURCES"); resources && resources[0]) {
    options.finderResources = resources;
  } else {
    options.finderResources = DROVANE_DEFAULT_FINDER_RESOURCES;
  }
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    // Tested together with each option that takes a value: one left as the last word falls through
    // to "unknown argument", and value() never reads past the end.
    const bool hasValue = index + 1 < arguments.size();
    // Moves index on to the value, so the loop's own step then passes over it. Call it once per
    // option: a second call would take the next word as well.
    const auto value = [&]() -> std::string { return arguments[++index]; };
    try {
      if (argument == "--home" && hasValue) {
        options.home = value();
      } else if (argument == "--language" && hasValue) {
        options.language = value();
      } else if (argument == "--resources" && hasValue) {
        options.finderResources = value();
      } else if (argument == "--socket" && hasValue) {
        options.socketPath = value();
      } else if (argument == "--copy-rate" && hasValue) {
        options.copyBytesPerSecond = std::stod(value());
      } else if (argument == "--row-delay" && hasValue) {
        options.rowDelay = std::stod(value());
      } else if (argument == "--screens" && hasValue) {
        std::string problem;
        auto displays = drovane::desktop::Displays::parse(value(), problem);
        if (!displays) return fail(problem);
        options.displays = *displays;
      } else if (argument == "--trust" && hasValue) {
        options.trusted.push_back(value());
      } else if (argument == "--port" && hasValue) {
        webPort = std::stoi(value());
        if (webPort <= 0 || webPort > 65535) return fail("a port is 1 to 65535");
      } else if (argument == "--no-web") {
        web = false;
      } else if (argument == "--no-samples") {
        options.samples = false;
      } else {
        return fail(std::string("unknown argument: ") + argument + "\n" + kUsage);
      }
    } catch (const std::exception&) {
      // std::stod and std::stoi throw on text that starts with no number and on numbers out of
      // range. value() has already moved index, so `--port abc` reports abc and not --port.
      return fail("not a number: " + arguments[index] + "\n" + kUsage);
    }
  }
  // A copy rate of 0 is refused, while a row delay of 0 is accepted.
  if (options.copyBytesPerSecond <= 0 || options.rowDelay < 0)
    return fail("rates and delays must be positive");
  if (options.home.empty()) {
    // mkdtemp fills in the six X's in place, so this has to be a writable array; afterwards it
    // holds the real folder name.
    char pattern[] = "/tmp/drovane-home-XXXXXX";
    if (!::mkdtemp(pattern)) return fail("cannot make a home folder");
    options.home = pattern;
  }

  // SIGINT and SIGTERM are taken by one thread that stops the main loop, so
  // the session always ends through its destructor and removes its socket.
  drovane::SignalWaiter stopSignals({SIGINT, SIGTERM});

  drovane::ThreadedRuntime runtime;
  options.log =
      drovane::Logger("drovane-desktop", "Session", {std::make_shared<drovane::StderrLogSink>()});
  std::string error;
  auto session = drovane::desktop::Session::start(runtime, options, error);
  if (!session) return fail(error);
  std::printf("DROVANE_DESKTOP_SOCKET=%s\n", session->socketPath().c_str());

  // Declared after the session so that an early return destroys it first, while the control its
  // link refers to still exists.
  std::unique_ptr<drovane::WebFrontEnd> frontEnd;
  drovane::desktop::SessionControl::ObserverToken observer = 0;
  if (web) {
    drovane::WebServerOptions webOptions;
    const char* page = std::getenv("DROVANE_WEB_PAGE");
    webOptions.pageFolder = page && page[0] ? page : DROVANE_WEB_PAGE_DIR;
    webOptions.port = webPort;
    webOptions.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    drovane::desktop::SessionControl& control = session->control();
    drovane::SessionLink link{
        [&control] { return control.state(); },
        [&control](const json& request) { return control.handle(request); },
        [&runtime](std::function<void()> work) { runtime.postToMain(std::move(work)); }};
    auto started =
        drovane::WebFrontEnd::start(std::move(webOptions), std::move(link), session->home().root());
    if (!started.frontEnd) return fail(started.error);
    frontEnd = std::move(started.frontEnd);
    // The lambda holds the frontEnd variable by reference, so it is registered only once the
    // pointer is set.
    observer = control.observe([&frontEnd](std::uint64_t) { frontEnd->sessionChanged(); });
    // The token is in this line: it admits whoever opens it, so it goes only
    // to this terminal, never to a log.
    std::printf("DROVANE_DESKTOP_URL=%s\n", frontEnd->url().c_str());
  }
  std::printf("home: %s  language: %s\n", session->home().root().c_str(), options.language.c_str());
  // Stdout to a pipe is usually buffered in full; without the flush, a script waiting for the
  // socket line could wait for as long as the loop runs.
  std::fflush(stdout);

  stopSignals.start([&runtime](int) { runtime.stop(); });
  runtime.run();
  if (frontEnd) {
    // The order matters: the observer goes first, as it would call through an emptied pointer,
    // then the front end, whose link uses the session's control, and the session last.
    session->control().removeObserver(observer);
    frontEnd.reset();
  }
  session.reset();
  // The loop may have stopped another way: the waiter is still waiting.
  stopSignals.stop();
  return 0;
}
