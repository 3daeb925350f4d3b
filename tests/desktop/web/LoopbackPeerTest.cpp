/*
 * Hands fixed text in the layout of Linux's /proc/net/tcp and /proc/net/tcp6 to socketOwnerInTable
 * and compares the user id it finds, so no real connection is needed.
 */
#include <gtest/gtest.h>

#include "desktop/web/LoopbackPeer.h"

namespace drovane {
namespace {

// Rows 63 and 64 are the two ends of one connection, with the ends swapped and different users, 0
// and 65534. Row 65 has a user id that is not a number, and row 66 stops before that column.
constexpr const char* kTable =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout "
    "inode\n"
    "   0: 0100007F:CA19 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 "
    "502617 1 000000008fed7f73 100 0 0 10 0\n"
    "  63: 0100007F:CA19 0100007F:906E 01 00000000:00000000 00:00000000 00000000     0        0 "
    "502618 1 000000008f47eb2b 20 0 0 10 -1\n"
    "  64: 0100007F:906E 0100007F:CA19 01 00000000:00000000 00:00000000 00000000 65534        0 "
    "502619 2 0000000021582d2e 20 0 0 10 -1\n"
    "  65: 0100007F:9070 0100007F:CA19 01 00000000:00000000 00:00000000 00000000 12x4\n"
    "  66: 0100007F:9072 0100007F:CA19 01\n";

// The same pair of ports with IPv4 addresses mapped into IPv6, 32 hex digits each, owned by user
// 1000.
constexpr const char* kTable6 =
    "  sl  local_address                         remote_address                        st "
    "tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0000000000000000FFFF00000100007F:906E 0000000000000000FFFF00000100007F:CA19 01 "
    "00000000:00000000 00:00000000 00000000  1000        0 6001 1 0 20 4 30 10 -1\n";

TEST(LoopbackPeer, TheOwnerIsTheUserOfTheRowWhoseLocalEndIsTheClient) {
  struct Case {
    const char* name;
    const char* table;
    LoopbackEnds ends;
    // Empty when no owner can be told, which keeps a failed lookup distinct from user 0.
    std::optional<uid_t> owner;
  };
  // The ends are given client first, then ours. Swapping them selects row 63 instead of row 64 and
  // so yields 0 instead of 65534.
  const Case cases[] = {
      {"the client's row", kTable, {"0100007F:906E", "0100007F:CA19"}, 65534},
      {"our own end is not the client", kTable, {"0100007F:CA19", "0100007F:906E"}, 0},
      {"no such connection", kTable, {"0100007F:1234", "0100007F:CA19"}, std::nullopt},
      {"a uid that is no number", kTable, {"0100007F:9070", "0100007F:CA19"}, std::nullopt},
      {"a row cut short", kTable, {"0100007F:9072", "0100007F:CA19"}, std::nullopt},
      {"an IPv4-mapped client",
       kTable6,
       {"0000000000000000FFFF00000100007F:906E", "0000000000000000FFFF00000100007F:CA19"},
       1000},
      {"an empty table", "", {"0100007F:906E", "0100007F:CA19"}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(socketOwnerInTable(c.table, c.ends), c.owner) << c.name;
  }
}

}  // namespace
}  // namespace drovane
