#pragma once

#include <cstddef>

namespace drovane::desktop {

// What the session keeps of, and takes from, its clients, so that no client
// can make it stall, grow without end, or build a state larger than a frame
// can carry (docs/desktop-protocol.md, "Bounds", lists them for clients).

// JSON nesting in anything a client sends; deeper values are refused before
// anything copies, compares or prints them (all of which recurse).
inline constexpr int kMaxJSONDepth = 100;

// Text members: identifiers (bundle identifiers, names, ids, tokens) and
// paths; longer values answer an error.
inline constexpr std::size_t kMaxNameBytes = 256;
inline constexpr std::size_t kMaxPathBytes = 4096;
inline constexpr std::size_t kMaxURLBytes = 2048;
inline constexpr std::size_t kMaxListCount = 1024;  // sources, ids

// Notifications: one is refused past these sizes; past the total, the
// oldest delivered ones go, as the system's centre drops old ones.
inline constexpr std::size_t kMaxNotificationTitleBytes = 256;
inline constexpr std::size_t kMaxNotificationBodyBytes = 2048;
inline constexpr std::size_t kMaxDeliveredNotifications = 64;

// Screens, as encoded: one application's, and all of them together.
inline constexpr std::size_t kMaxScreenBytes = std::size_t{256} << 10;
inline constexpr std::size_t kMaxScreensBytes = std::size_t{512} << 10;

// Entries the control surface can add by naming a bundle (trust list,
// notification permissions).
inline constexpr std::size_t kMaxBundleEntries = 256;

// Connections: how many are served at once, how long one may stay without a
// hello, how many of its requests (and bytes of them) may wait for the main
// thread before it is no longer read from, and how many of its
// accessibility replies a slow Finder may hold back.
inline constexpr std::size_t kMaxConnections = 64;
inline constexpr double kHelloSeconds = 5.0;
inline constexpr std::size_t kMaxQueuedRequests = 64;
inline constexpr std::size_t kMaxQueuedBytes = std::size_t{4} << 20;
inline constexpr std::size_t kMaxHeldReplies = 64;
// Presses Finder has accepted but not yet acted on, over all connections.
inline constexpr std::size_t kMaxPendingPresses = 64;

}  // namespace drovane::desktop
