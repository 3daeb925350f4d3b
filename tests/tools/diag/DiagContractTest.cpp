// The contract of the real drovane-diag binary: exit codes, one-line errors
// on stderr and the shape of the JSON on stdout, one case per row.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The exit code stays -1 when the shell could not be started or did not exit normally, so such a
// run matches neither the 0 nor the 2 that the tests expect.
struct DiagRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Single quotes switch off every special character of the shell except the quote itself. An empty
// argument becomes '' and so still reaches the binary as an argument, which the empty undo title
// row depends on.
std::string quoted(const std::string& argument) {
  std::string text = "'";
  for (const char c : argument) {
    if (c == '\'') {
      // Closes the quoted part, adds an escaped quote and opens a new part: it's becomes
      // 'it'\''s', which the shell joins back into one word.
      text += "'\\''";
    } else {
      text += c;
    }
  }
  return text + "'";
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A final newline adds no empty line at the end, and empty text gives no lines at all, so a count
// of one means that something was written.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class DiagContract : public ::testing::Test {
 protected:
  // Runs the binary with these arguments, with no Finder resources from the
  // environment, and collects what it says.
  DiagRun run(const std::vector<std::string>& arguments) const {
    std::string command = "env -u DROVANE_FINDER_RESOURCES " + quoted(DROVANE_DIAG_PATH);
    for (const auto& argument : arguments) command += " " + quoted(argument);
    const fs::path out = scratch.path() / "out";
    const fs::path err = scratch.path() / "err";
    // Every run writes to the same two files, which the shell empties first, so a run's output has
    // to be read before the next run starts. With /dev/null as its input, a binary that reads
    // stdin meets the end of file instead of waiting on a terminal.
    command += " >" + quoted(out.string()) + " 2>" + quoted(err.string()) + " </dev/null";
    const int status = std::system(command.c_str());
    DiagRun result;
    // WEXITSTATUS means something only after a normal exit, hence the two tests before it. The
    // status is the shell's, which passes on the exit code of the last command.
    if (status != -1 && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.out = contents(out);
    result.err = contents(err);
    return result;
  }

  std::string file(const std::string& name, const std::string& text) const {
    return scratch.writeFile(name, text).string();
  }

  testing::TemporaryFolder scratch;
  const std::string resources = (fs::path(DROVANE_FIXTURES_DIR) / "FinderResources").string();
};

// Checks one line of JSON on stdout.
using Shape = std::function<void(const json& value)>;

// The shape runs last, once the exit code, stderr and the parse have been checked, so it can take
// a parsed value for granted.
struct AnswerCase {
  const char* what;
  std::vector<std::string> arguments;
  Shape shape;
};

TEST_F(DiagContract, AnswersOnOneLineOfJsonAndExitsZero) {
  const AnswerCase cases[] = {
      {"strings",
       {"strings", "--resources", resources},
       [](const json& value) {
         for (const char* key : {"progress", "copy", "done", "stopping", "undo", "redo", "labels",
                                 "undoCopies", "undoGroups", "details"}) {
           // On a const json, operator[] requires the key to exist, so this has to stop the lambda
           // before the next line looks the key up.
           ASSERT_TRUE(value.contains(key)) << key;
           EXPECT_TRUE(value[key].is_array()) << key;
         }
         ASSERT_TRUE(value.contains("scales"));
         EXPECT_EQ(value["scales"]["KB"], 1000);
       }},
      {"a count label",
       {"label", "Copying 1,234 items to \u201cBackups\u201d"},
       [](const json& value) {
         EXPECT_EQ(value,
                   json::parse(R"({"countTemplate":"Copying # items to \u201cBackups\u201d",)"
                               R"("folder":"Backups","name":null,"remaining":1234})"));
       }},
      {"a single-item label",
       {"label", "Copying \u201cReport.pdf\u201d to \u201cDocuments\u201d"},
       [](const json& value) {
         EXPECT_EQ(value["name"], "Report.pdf");
         EXPECT_EQ(value["folder"], "Documents");
         EXPECT_TRUE(value["remaining"].is_null());
       }},
      {"no copy label",
       {"label", "Preparing to copy"},
       [](const json& v) { EXPECT_TRUE(v.is_null()); }},
      {"a size line",
       {"size", "12 MB of 40 MB"},
       [](const json& value) {
         // With 1000 as the step between units, 40 MB is 40 x 1,000,000 bytes. The tolerance is
         // half of the last unit shown: 0.5 MB, or 500,000 bytes.
         EXPECT_EQ(value, json::parse(R"({"bytes":40000000.0,"tolerance":500000.0})"));
       }},
      {"no size", {"size", "soon"}, [](const json& v) { EXPECT_TRUE(v.is_null()); }},
      {"an undo title naming a copy",
       {"undo", "Undo Copy of \u201cReport.pdf\u201d"},
       [](const json& value) {
         EXPECT_EQ(value, json::parse(R"({"name":"Report.pdf","state":"copy"})"));
       }},
      {"an empty undo title",
       {"undo", ""},
       [](const json& value) { EXPECT_EQ(value, json::parse(R"({"name":null,"state":null})")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DiagRun result = run(c.arguments);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    const auto lines = linesOf(result.out);
    // Guards lines[0] below; a failure here ends the whole test, so the rows after it do not run.
    ASSERT_EQ(lines.size(), 1u) << result.out;
    // Without exceptions, bad JSON comes back as a discarded value, so the next check can fail
    // with the offending line in its message.
    const json value = json::parse(lines[0], nullptr, /*allow_exceptions=*/false);
    ASSERT_FALSE(value.is_discarded()) << lines[0];
    // An ASSERT inside a shape returns from the lambda alone, so the remaining rows still run.
    c.shape(value);
  }
}

TEST_F(DiagContract, StreamsOneObjectPerLineForScansAndReplays) {
  // The first scan has a running Finder with no windows and the second has none running; that
  // change is what the last check of this test looks for.
  const std::string scans = file("scans.json", R"({"scans": [
      {"at": 0, "finder": {"running": true, "pid": 501, "windows": []}},
      {"at": 1, "finder": {"running": false}}]})");
  const std::string scenario = file("scenario.json", R"({"until": 2.0, "steps": []})");
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::string> keys;  // every line has these
    std::size_t minimumLines;
  } cases[] = {
      {"scan", {"scan", scans}, {"at", "result", "rows", "messages"}, 2},
      {"replay", {"replay", scenario}, {"t", "event"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DiagRun result = run(c.arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto lines = linesOf(result.out);
    // This is a lower bound, since a replay may print more events than its minimum. The scan's
    // exact count is checked after the loop.
    EXPECT_GE(lines.size(), c.minimumLines);
    for (const auto& line : lines) {
      const json value = json::parse(line, nullptr, /*allow_exceptions=*/false);
      // A discarded parse is not an object either, so this one check covers both broken JSON and a
      // line that holds some other kind of value.
      ASSERT_TRUE(value.is_object()) << line;
      for (const auto& key : c.keys) EXPECT_TRUE(value.contains(key)) << key << " in " << line;
    }
  }
  // The results of the loop are gone by now, so the scan runs a second time to look at its second
  // line.
  const auto scanned = linesOf(run({"scan", scans}).out);
  ASSERT_EQ(scanned.size(), 2u);
  EXPECT_EQ(json::parse(scanned[1])["result"], "finderExited");
}

TEST_F(DiagContract, RefusesBadUsageAndBadInputWithOneLineAndExitTwo) {
  const std::string notJson = file("broken.json", "{\"scans\": [");
  // This parses as JSON but departs from the scans document used above in two ways: its scan lacks
  // "at" and "running", and it has an extra key at the top.
  const std::string wrongShape = file("shape.json", R"({"scans": [{"finder": {}}], "extra": 1})");
  const std::string badScenario = file("bad-scenario.json", R"({"steps": [{"at": "soon"}]})");
  // Nothing creates this file, so the path leads nowhere inside a folder that does exist.
  const std::string missing = (scratch.path() / "missing.json").string();
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"no-such-subcommand"},
      {"label"},
      {"label", "one", "two"},
      {"size"},
      {"undo", "a", "b"},
      {"strings", "extra"},
      {"scan", missing},
      {"scan", notJson},
      {"scan", wrongShape},
      {"check", missing},
      {"check", notJson},
      {"replay", badScenario},
      {"replay", missing},
      {"label", "--resources"},
  };
  for (const auto& arguments : cases) {
    std::string what;
    // The first row has no arguments, so its trace is empty.
    for (const auto& argument : arguments) what += argument + " ";
    SCOPED_TRACE(what);
    const DiagRun result = run(arguments);
    // Asking for exactly 2 tells a deliberate refusal from a crash, which would show up as -1 or
    // as another code from the shell.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "") << "nothing on stdout";
    const auto lines = linesOf(result.err);
    ASSERT_EQ(lines.size(), 1u) << result.err;
    // With a start position of 0, rfind can match only at the very beginning, so this is a test
    // for the prefix.
    EXPECT_EQ(lines[0].rfind("drovane-diag: ", 0), 0u) << lines[0];
    // The prefix alone would pass the check above, so there must be some message after it.
    EXPECT_GT(lines[0].size(), std::string("drovane-diag: ").size());
  }
}

}  // namespace
}  // namespace drovane
