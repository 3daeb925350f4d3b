/*
 * Drives the real executables as child processes and checks how one launch affects another, what
 * survives between launches and how the application behaves in a desktop session. Tests write one
 * JSON value per line to a Process and wait for output lines that match. Processes given the same
 * Session environment share their stored state and find each other, so a test that wants a fresh
 * launch must first end the earlier process and wait for it.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

// These tests run the real executable, so they run in real time; each waits
// for a line with a generous deadline instead of sleeping.

class Process {
 public:
  // The arguments are taken by value because argv needs writable character pointers, which point
  // into these strings until the new program replaces the child. Only standard input and output
  // are piped; error output goes wherever the test's own goes.
  Process(std::vector<std::string> arguments, const std::vector<std::string>& environment,
          const char* program = DROVANE_EXECUTABLE) {
    int input[2];
    int output[2];
    EXPECT_EQ(::pipe(input), 0);
    EXPECT_EQ(::pipe(output), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(input[0], 0);
      ::dup2(output[1], 1);
      ::close(input[1]);
      ::close(output[0]);
      // putenv keeps the pointer instead of copying, which works because the strings live in the
      // child's memory until execv. Variables not listed are inherited from the test.
      for (const std::string& variable : environment) ::putenv(const_cast<char*>(variable.c_str()));
      std::vector<char*> argv;
      // By convention the first entry is the program itself, and execv needs the null pointer at
      // the end. If execv returns at all it has failed, and the child ends with 127.
      argv.push_back(const_cast<char*>(program));
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      ::execv(program, argv.data());
      ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    input_ = input[1];
    output_ = output[0];
  }
  // Kills and reaps a child that was never waited for, so a test that stops at a failed assertion
  // leaves no process behind.
  ~Process() {
    closeInput();
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(output_);
  }

  // The newline ends the command for the reader. The function returns void because ASSERT_EQ can
  // only be used in such functions.
  void send(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(::write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void closeInput() {
    if (input_ >= 0) ::close(input_);
    // Marks the pipe as closed, so the destructor can call this again without closing a descriptor
    // that has since been reused.
    input_ = -1;
  }

  // The next output line as text, within 20 seconds.
  std::optional<std::string> nextLine() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      // The buffer is searched before polling, because one read can bring several lines and the
      // rest would otherwise wait for new output.
      if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      pollfd waiting{output_, POLLIN, 0};
      // Waits at most 200 ms at a time, so the deadline is checked again even when the child stays
      // silent.
      if (::poll(&waiting, 1, 200) <= 0) continue;
      char chunk[4096];
      const ssize_t count = ::read(output_, chunk, sizeof chunk);
      // Zero means the child closed its output; text left without a newline is not returned.
      if (count <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(count));
    }
    return std::nullopt;
  }

  void terminate() {
    // After wait() the process id may belong to another process, so it is no longer signalled.
    if (pid_ > 0 && !exited_) ::kill(pid_, SIGTERM);
  }

  // The next output line for which `wanted` holds, within 20 seconds.
  std::optional<nlohmann::json> waitFor(const std::function<bool(const nlohmann::json&)>& wanted) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      std::size_t end;
      // Takes lines until one matches. Lines passed over are gone for good, while those after the
      // match stay buffered for the next call, so the order of waits must follow the order of
      // output.
      while ((end = buffer_.find('\n')) != std::string::npos) {
        // Parsing without exceptions turns a line that is not JSON into a discarded value, which
        // is skipped.
        const auto line = nlohmann::json::parse(buffer_.substr(0, end), nullptr, false);
        buffer_.erase(0, end + 1);
        if (!line.is_discarded() && wanted(line)) return line;
      }
      pollfd waiting{output_, POLLIN, 0};
      if (::poll(&waiting, 1, 200) <= 0) continue;
      char chunk[65536];
      const ssize_t count = ::read(output_, chunk, sizeof chunk);
      if (count <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(count));
    }
    return std::nullopt;
  }

  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    exited_ = true;
    // Gives -1 when a signal ended the child, so an expected 0 also proves that it ended by
    // itself.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  bool exited_ = false;
  std::string buffer_;
};

bool hasWindow(const nlohmann::json& line, std::string_view kind,
               std::optional<std::string_view> title = std::nullopt) {
  // Lines such as errors carry no screen, and indexing a constant JSON value with a missing key is
  // not allowed.
  if (!line.contains("screen")) return false;
  for (const auto& window : line["screen"]["windows"]) {
    if (window["kind"] == kind && window["visible"] == true &&
        (!title || window["title"] == *title)) {
      return true;
    }
  }
  return false;
}

// A private set of folders for one test. It is declared before the processes that use it, so it is
// removed only after they have ended.
struct Session {
  Session() {
    // The runtime folder is limited to its owner, as the XDG convention demands.
    const auto run = folder.makeFolder("run");
    ::chmod(run.c_str(), 0700);
    environment = {
        "XDG_CONFIG_HOME=" + (folder.path() / "config").string(),
        "XDG_STATE_HOME=" + (folder.path() / "state").string(), "XDG_RUNTIME_DIR=" + run.string(),
        std::string("DROVANE_FINDER_RESOURCES=") + DROVANE_FIXTURES_DIR + "/FinderResources"};
  }
  testing::TemporaryFolder folder;
  std::vector<std::string> environment;
};

TEST(DrovaneProcess, ASecondLaunchReopensTheRunningOneAndEnds) {
  Session session;
  Process first({"--headless", "--stdio"}, session.environment);
  // A first run: the welcome window, no popover.
  ASSERT_TRUE(first.waitFor(
      [](const auto& line) { return hasWindow(line, "window", "Welcome to Drovane"); }));
  first.send(R"({"close": "Welcome to Drovane"})");

  // A launch as a login item while it runs opens nothing.
  Process atLogin({"--launched-as=login-item"}, session.environment);
  // Waiting for the exit first means the login launch has run its course before the snapshot is
  // asked for.
  EXPECT_EQ(atLogin.wait(), 0);
  first.send(R"("snapshot")");
  const auto afterLogin = first.waitFor([](const auto& line) { return line.contains("screen"); });
  ASSERT_TRUE(afterLogin);
  EXPECT_FALSE(hasWindow(*afterLogin, "popover"));

  // Runs without --headless and still ends with 0, because it hands its launch to the running copy
  // instead of showing anything itself.
  Process second({}, session.environment);
  EXPECT_EQ(second.wait(), 0);
  EXPECT_TRUE(first.waitFor([](const auto& line) { return hasWindow(line, "popover"); }));

  // The end of its input tells a --stdio process to quit, and it does so with status 0.
  first.closeInput();
  EXPECT_EQ(first.wait(), 0);
}

TEST(DrovaneProcess, LaterLaunchesOpenThePopoverOnlyWhenTheUserLaunched) {
  Session session;
  {
    Process firstRun({"--headless", "--stdio"}, session.environment);
    ASSERT_TRUE(firstRun.waitFor([](const auto& line) { return hasWindow(line, "window"); }));
    firstRun.send(R"({"close": "Welcome to Drovane"})");
    // The settings are reached as a user would reach them: the status item opens the popover,
    // whose button opens the window holding the toggles.
    firstRun.send(R"({"click": "statusItem"})");
    ASSERT_TRUE(firstRun.waitFor([](const auto& line) { return hasWindow(line, "popover"); }));
    firstRun.send(R"({"tap": "Settings…"})");
    ASSERT_TRUE(firstRun.waitFor(
        [](const auto& line) { return hasWindow(line, "window", "Drovane Settings"); }));
    firstRun.send(R"({"toggle": {"Hide icon when idle": true}})");
    firstRun.send(R"({"tap": "Open Drovane at login"})");  // not a button: an error line
    // Waiting for the error also discards the screens printed before it, so the next wait cannot
    // match one of those.
    ASSERT_TRUE(firstRun.waitFor([](const auto& line) { return line.contains("error"); }));
    firstRun.send(R"({"toggle": {"Open Drovane at login": true}})");
    firstRun.send(R"("snapshot")");
    ASSERT_TRUE(firstRun.waitFor([](const auto& line) { return line.contains("screen"); }));
    // The first copy must be gone before the next launch, which would otherwise be passed on to it
    // instead of starting afresh.
    firstRun.closeInput();
    EXPECT_EQ(firstRun.wait(), 0);
  }
  // The login item is a real autostart entry now.
  EXPECT_TRUE(std::filesystem::exists(session.folder.path() / "config" / "autostart" /
                                      "com.drovane.Drovane.desktop"));

  {
    Process atLogin({"--headless", "--stdio", "--launched-as=login-item"}, session.environment);
    // Lets the launch's first screen go by; the check is made on a later one, when a popover would
    // have had time to show.
    atLogin.waitFor([](const auto& line) { return line.contains("screen"); });
    atLogin.send(R"("snapshot")");
    const auto later = atLogin.waitFor([](const auto& line) { return line.contains("screen"); });
    ASSERT_TRUE(later);
    EXPECT_FALSE(hasWindow(*later, "popover"));
    atLogin.closeInput();
    EXPECT_EQ(atLogin.wait(), 0);
  }
  {
    // The same stored preferences without the login-item mark: the hidden icon now makes the
    // launch itself open the popover, with no click sent.
    Process byHand({"--headless", "--stdio"}, session.environment);
    EXPECT_TRUE(byHand.waitFor([](const auto& line) { return hasWindow(line, "popover"); }));
    byHand.closeInput();
    EXPECT_EQ(byHand.wait(), 0);
  }
}

#ifdef DROVANE_DESKTOP_EXECUTABLE
// The session's own control command, answering one JSON reply.
std::optional<nlohmann::json> control(const std::vector<std::string>& environment,
                                      std::vector<std::string> arguments) {
  // The desktop executable takes "ctl" as its first argument, ahead of the request.
  arguments.insert(arguments.begin(), "ctl");
  Process ctl(std::move(arguments), environment, DROVANE_DESKTOP_EXECUTABLE);
  ctl.closeInput();
  // The reply may span several lines. They are joined without their newlines, which JSON does not
  // need between tokens, until the output ends or a line takes longer than 20 seconds.
  std::string text;
  while (auto line = ctl.nextLine()) text += *line;
  ctl.wait();
  const auto reply = nlohmann::json::parse(text, nullptr, false);
  if (reply.is_discarded()) return std::nullopt;
  return reply;
}

TEST(DrovaneProcess, InADesktopSessionTheScreenAndFinderAreTheSessions) {
  Session session;
  session.folder.makeFolder("home");
  Process desktop(
      {"--trust", "com.drovane.Drovane", "--home", (session.folder.path() / "home").string()},
      session.environment, DROVANE_DESKTOP_EXECUTABLE);
  // The first line is already in NAME=value form, so it can be added unchanged to the environment
  // of the processes that should join this session.
  const auto announced = desktop.nextLine();
  ASSERT_TRUE(announced);
  ASSERT_TRUE(announced->starts_with("DROVANE_DESKTOP_SOCKET=")) << *announced;
  std::vector<std::string> environment = session.environment;
  environment.push_back(*announced);

  Process drovane({}, environment);
  // The first-run window reaches the session's window server.
  bool welcomed = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The control command answers only when asked, so the state is requested again every 100 ms
  // until the window shows up or the time is over.
  while (!welcomed && std::chrono::steady_clock::now() < deadline) {
    const auto reply = control(environment, {"state"});
    ASSERT_TRUE(reply);
    for (const auto& screen : (*reply)["state"]["screens"]) {
      for (const auto& window : screen["screen"]["windows"]) {
        // Once true it stays true, whatever windows follow in the list.
        welcomed = welcomed || window["title"] == "Welcome to Drovane";
      }
    }
    if (!welcomed) ::usleep(100 * 1000);
  }
  EXPECT_TRUE(welcomed);
  // The preferences live under the session's configuration folder.
  EXPECT_TRUE(std::filesystem::exists(session.folder.path() / "home" / ".config" / "drovane"));

  // The application ends first, while its session still exists. A status of 0 after SIGTERM means
  // it handled the signal and quit in order, since death by the signal would give -1.
  drovane.terminate();
  EXPECT_EQ(drovane.wait(), 0);
  desktop.terminate();
  desktop.wait();
}
#endif

}  // namespace
}  // namespace drovane
