/*
 * The tests check a count of tracked transfers that is kept in a JSON file and outlives the object
 * that wrote it. Adding to the count tells the observers and rewrites the file, and a new object
 * on the same path reads the number back. A file without a valid count reads as zero and stays
 * untouched until the next add, which keeps its contents under a .corrupt name. If the file cannot
 * be written, or none is given, counting goes on in memory.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/TemporaryFolder.h"
#include "tracking/TrackedTransfers.h"

namespace drovane {
namespace {

using testing::TemporaryFolder;

std::string contentsOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TrackedTransfers, StartsAtZeroAndSurvivesARelaunch) {
  TemporaryFolder folder;
  // Nothing here creates the "state" folder, so the first write has to.
  const auto file = folder.path() / "state" / "tracked-transfers.json";
  {
    TrackedTransfers tracked(file);
    EXPECT_FALSE(tracked.any());
    int heard = 0;
    tracked.observe([&] { ++heard; });
    tracked.add();
    tracked.add(2);
    tracked.add(0);
    // Adding zero changes nothing, so three calls notify twice while the count becomes 1 + 2 = 3.
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(tracked.writeError(), std::nullopt);
  }
  EXPECT_EQ(contentsOf(file), "{\"trackedTransfers\":3}\n");
  TrackedTransfers relaunched(file);
  EXPECT_EQ(relaunched.count(), 3u);
  EXPECT_TRUE(relaunched.any());
}

TEST(TrackedTransfers, ADamagedFileReadsAsZeroAndIsKeptAsideOnTheNextWrite) {
  // The samples are text that is not JSON, a negative count, a value that is not an object, and an
  // object without the key.
  for (const std::string damaged : {"three", "{\"trackedTransfers\": -1}", "[1]", "{}"}) {
    SCOPED_TRACE(damaged);
    TemporaryFolder folder;
    const auto file = folder.writeFile("tracked-transfers.json", damaged);
    TrackedTransfers tracked(file);
    EXPECT_EQ(tracked.count(), 0u);
    EXPECT_EQ(contentsOf(file), damaged);  // nothing changes until a transfer is tracked
    tracked.add();
    EXPECT_EQ(contentsOf(file), "{\"trackedTransfers\":1}\n");
    EXPECT_EQ(contentsOf(folder.path() / "tracked-transfers.json.corrupt"), damaged);
  }
}

TEST(TrackedTransfers, ADamagedFileNeverReplacesAnOlderKeptCopy) {
  TemporaryFolder folder;
  folder.writeFile("tracked-transfers.json.corrupt", "older");
  const auto file = folder.writeFile("tracked-transfers.json", "newer damage");
  TrackedTransfers tracked(file);
  tracked.add();
  EXPECT_EQ(contentsOf(folder.path() / "tracked-transfers.json.corrupt"), "older");
  // The plain .corrupt name is taken, so the newer damage gets a numbered one.
  EXPECT_EQ(contentsOf(folder.path() / "tracked-transfers.json.corrupt-2"), "newer damage");
  EXPECT_EQ(contentsOf(file), "{\"trackedTransfers\":1}\n");
}

TEST(TrackedTransfers, AnUnwritableFolderKeepsTheCountInMemory) {
  TemporaryFolder folder;
  // A regular file in the folder's place makes the write fail without relying on permissions.
  const auto blocker = folder.writeFile("blocker", "a file where the folder should be");
  TrackedTransfers tracked(blocker / "tracked-transfers.json");
  tracked.add();
  EXPECT_TRUE(tracked.any());
  EXPECT_TRUE(tracked.writeError().has_value());
}

TEST(TrackedTransfers, WithoutAFileCountsInMemoryOnly) {
  TrackedTransfers tracked(std::nullopt);
  tracked.add(5);
  EXPECT_EQ(tracked.count(), 5u);
}

}  // namespace
}  // namespace drovane
