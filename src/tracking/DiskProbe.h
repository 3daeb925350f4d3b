#pragma once

#include <cstdint>
#include <optional>

#include "finder/vocabulary/CopyLabel.h"
#include "finder/vocabulary/FinderStrings.h"
#include "model/CopyDestination.h"
#include "model/Transfer.h"
#include "platform/foundation/FileURL.h"
#include "platform/runtime/Clock.h"
#include "tracking/CheckResult.h"

namespace drovane {

// The disk checks of a finished transfer and of a quick copy: they compare
// what Finder's labels announced with what lies at the destination (and at
// the source, when known).
//
// Every function here blocks on the file system and runs on the checks
// queue, never on the main thread. They read only their arguments and the
// disk (file status and directory listings, never following a symbolic link,
// never opening a file) and keep no state. Deadlines are uptime on `clock`;
// every loop checks the deadline before each item and gives up once it has
// passed.

// How much older than the copy a destination item may change status and
// still count as written by it, in seconds.
inline constexpr double kChangeTimeSlack = 15;
// The pause between the two looks of a root search, in seconds.
inline constexpr double kSettlePause = 0.25;
// A root search lists at most this many entries of the destination folder.
inline constexpr std::size_t kMaxRootCandidates = 4096;

// The wall-clock time of an uptime instant, as the clock maps them now.
double wallTimeOf(double uptime, const Clock& clock);

// Checks a finished transfer that has a destination: a proof (an outcome,
// no miss) or no proof with its reason. Sleeps `kSettlePause` on `clock`
// once in a root search.
CheckResult checkFinished(const Transfer& transfer, double deadline,
                          const CopyDestination& destination, Clock& clock,
                          const FinderStrings& strings);

// Whether a quick copy is confirmed on disk: its target changed status
// between 0 and 10 whole seconds before `now` (wall-clock seconds since the
// epoch) and holds everything its source holds.
bool checkQuickCopy(double now, double deadline, const CopyDestination& destination,
                    const Clock& clock);

// The one item inside the destination folder (`destination.target`) that
// changed status at or after `cutoff` (wall-clock) and is a directory; absent
// when there is none, more than one, a recent item that is no directory, or
// the candidates cannot be read in time.
std::optional<FileURL> findRoot(const CopyDestination& destination, double deadline, double cutoff,
                                const Clock& clock);

// The bytes of the tree at `url` when it holds at least `minimumCount` items
// (itself included) and its size matches `size` within the tolerance, in
// time; else absent.
std::optional<std::int64_t> measure(const FileURL& url, std::int64_t minimumCount,
                                    const TotalSize& size, double deadline, const Clock& clock);

}  // namespace drovane
