/*
 * Decides from the disk whether a copy finished, was stopped or cannot be judged. checkFinished
 * first holds the transfer's labels against the destination, then picks one of three probes: a
 * search for the copied root folder, a walk against the known source, or a look at a single file.
 * checkQuickCopy has no labels to go by and relies on the target's age and a walk. Deadlines are
 * in uptime while file times are wall-clock, so wallTimeOf converts before the two are compared.
 * Running out of time never yields a proof.
 */
#include "tracking/DiskProbe.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>

#include "platform/filesystem/DirectoryListing.h"
#include "platform/filesystem/FileStatus.h"
#include "platform/text/TextSet.h"
#include "tracking/DiskWalk.h"

namespace drovane {
namespace {

// The largest age of a quick copy's target, in whole seconds.
constexpr double kQuickCopyMaxAge = 10;

// Reaching the deadline exactly counts as passed.
bool hasPassed(double deadline, const Clock& clock) { return clock.uptime() >= deadline; }

// Both ends are inclusive: for 1000 bytes with a tolerance of 50, sizes from 950 to 1050 match.
bool withinTolerance(std::int64_t bytes, const TotalSize& size) {
  return std::abs(static_cast<double>(bytes) - size.bytes) <= size.tolerance;
}

// File names are compared as Finder shows them: canonically equivalent
// spellings are one name.
bool sameName(std::string_view a, std::string_view b) { return canonicallyEqual(a, b); }

// Puts lack of time ahead of the given reason, since a probe cut short by the deadline says
// nothing about the disk.
CheckResult unprovenForTime(CheckMiss otherwise, double deadline, const Clock& clock) {
  return CheckResult::unproven(hasPassed(deadline, clock) ? CheckMiss::deadline : otherwise);
}

// Prefers the icon URLs when the search has them and lists the target folder otherwise. Absent
// means the listing failed, which differs from an empty list. Dereferences `rootSearch`, so the
// caller must have checked it, as findRoot does.
std::optional<std::vector<FileURL>> rootCandidates(const CopyDestination& destination,
                                                   double deadline, const Clock& clock) {
  if (const auto* icons = destination.rootSearch->iconURLs()) return *icons;
  const auto names = listDirectory(destination.target.path(), HiddenEntries::skip,
                                   kMaxRootCandidates, clock, deadline);
  if (!names) return std::nullopt;
  std::vector<FileURL> candidates;
  candidates.reserve(names->size());
  for (const auto& name : *names) {
    // A listed name is a single component, so this cannot fail; skipping
    // keeps it safe all the same.
    if (auto url = destination.target.appending(name)) candidates.push_back(std::move(*url));
  }
  return candidates;
}

CheckResult checkRoot(const CopyDestination& destination, const TotalSize& size,
                      std::int64_t minimumCount, double deadline, Clock& clock) {
  // Computed once so that both looks below judge recency against the same moment.
  const double cutoff = wallTimeOf(destination.firstSeen, clock) - kChangeTimeSlack;
  const auto fallback = [&] { return unprovenForTime(CheckMiss::noSource, deadline, clock); };

  const auto root = findRoot(destination, deadline, cutoff, clock);
  if (!root) return fallback();
  const auto bytes = measure(*root, minimumCount, size, deadline, clock);
  if (!bytes) return fallback();
  // Without time for the pause there can be no second look, and one look alone is not accepted as
  // proof.
  if (deadline <= clock.uptime() + kSettlePause) return CheckResult::unproven(CheckMiss::deadline);

  // A second look after a pause: a tree that is still growing is no proof.
  clock.sleepFor(kSettlePause);
  const auto rootAgain = findRoot(destination, deadline, cutoff, clock);
  // The second total must equal the first to the byte; being within tolerance twice is not enough.
  // If 980 bytes become 990 of an expected 1000, the tree is still changing and the result is
  // unproven.
  if (rootAgain == root && measure(*root, minimumCount, size, deadline, clock) == bytes) {
    return CheckResult::proof(TransferOutcome::complete);
  }
  return fallback();
}

CheckResult checkAgainstSource(const FileURL& source, const CopyDestination& destination,
                               const CopyLabel& label, const TotalSize& size, double deadline,
                               const Clock& clock) {
  const FileURL& target = destination.target;
  if (source == target || !sameName(source.lastPathComponent(), target.lastPathComponent())) {
    return CheckResult::unproven(CheckMiss::sourceName);
  }
  WalkState state(deadline);
  if (!walk(source, target, 0, state, clock)) {
    return unprovenForTime(CheckMiss::sourceWalk, deadline, clock);
  }
  // A walk that counts fewer items than the label announces cannot cover the whole copy, even if
  // the sizes happen to agree.
  if (label.remaining && state.count < *label.remaining) {
    return CheckResult::unproven(CheckMiss::total);
  }
  if (!withinTolerance(state.total, size)) return CheckResult::unproven(CheckMiss::total);
  // The label's total is already matched here, so an incomplete walk is proof that the copy
  // stopped early, not a miss.
  return CheckResult::proof(state.incomplete ? TransferOutcome::stopped
                                             : TransferOutcome::complete);
}

CheckResult checkSingleItem(const CopyDestination& destination, const TotalSize& size,
                            const Clock& clock) {
  const FileURL& target = destination.target;
  int error = 0;
  const auto status = linkStatus(target.path(), &error);
  if (!status) {
    // Gone while its folder is still there: the copy was abandoned and Finder
    // removed what it had written.
    if (error == ENOENT && isDirectory(target.deletingLastPathComponent().path())) {
      return CheckResult::proof(TransferOutcome::stopped);
    }
    return CheckResult::unproven(CheckMiss::stat);
  }
  // Tested before kind and size, so an older item already at the target is not taken for this
  // copy's result.
  if (status->changeTime < wallTimeOf(destination.firstSeen, clock) - kChangeTimeSlack) {
    return CheckResult::unproven(CheckMiss::stale);
  }
  if (status->kind != FileKind::regular) return CheckResult::unproven(CheckMiss::notFile);
  if (withinTolerance(status->size, size)) return CheckResult::proof(TransferOutcome::complete);
  // Sizes within tolerance have returned already. For 1000 bytes with a tolerance of 50, 960 is
  // complete, 900 is stopped and 1100 falls through to `larger`.
  if (static_cast<double>(status->size) < size.bytes) {
    return CheckResult::proof(TransferOutcome::stopped);
  }
  return CheckResult::unproven(CheckMiss::larger);
}

}  // namespace

// Subtracts the uptime elapsed since that moment from the current wall time: at wall time 1000 and
// uptime 50, uptime 45 becomes 995.
double wallTimeOf(double uptime, const Clock& clock) {
  return clock.wallTime() - (clock.uptime() - uptime);
}

CheckResult checkFinished(const Transfer& transfer, double deadline,
                          const CopyDestination& destination, Clock& clock,
                          const FinderStrings& strings) {
  const auto label = CopyLabel::parse(transfer.primaryLabel, strings);
  if (!label) return CheckResult::unproven(CheckMiss::label);

  const FileURL& target = destination.target;
  // In a root search the target is the destination folder itself; otherwise it is the copied item
  // and the folder is its parent.
  const FileURL folder = destination.rootSearch ? target : target.deletingLastPathComponent();
  if (!sameName(folder.lastPathComponent(), label->folder)) {
    return CheckResult::unproven(CheckMiss::folder);
  }
  if (label->name && !sameName(target.lastPathComponent(), *label->name)) {
    return CheckResult::unproven(CheckMiss::name);
  }
  const auto size = totalSize(transfer.secondaryLabel, strings);
  if (!size) return CheckResult::unproven(CheckMiss::size);
  if (hasPassed(deadline, clock)) return CheckResult::unproven(CheckMiss::deadline);

  if (destination.rootSearch) {
    if (!label->remaining) return CheckResult::unproven(CheckMiss::label);
    // The larger count is the stricter demand: with 12 and 5, the tree must hold at least 12
    // items.
    const auto minimumCount = std::max(destination.maxRemaining, *label->remaining);
    return checkRoot(destination, *size, minimumCount, deadline, clock);
  }
  if (destination.source) {
    return checkAgainstSource(*destination.source, destination, *label, *size, deadline, clock);
  }
  if (!label->name) return CheckResult::unproven(CheckMiss::noSource);
  return checkSingleItem(destination, *size, clock);
}

bool checkQuickCopy(double now, double deadline, const CopyDestination& destination,
                    const Clock& clock) {
  const auto& source = destination.source;
  const FileURL& target = destination.target;
  if (!source || *source == target) return false;
  if (!sameName(source->lastPathComponent(), target.lastPathComponent())) return false;
  const auto status = linkStatus(target.path());
  if (!status) return false;
  // Whole seconds, cut toward zero; a NaN age fails both comparisons.
  const double age = std::trunc(now - status->changeTime);
  if (!(age >= 0 && age <= kQuickCopyMaxAge)) return false;
  WalkState state(deadline);
  return walk(*source, target, 0, state, clock) && !state.incomplete;
}

// Finds the one directory in the destination changed at or after `cutoff`. Older items are
// skipped, but a candidate whose status cannot be read ends the search, since it might have been a
// second match. Absent also covers no match and no time left.
std::optional<FileURL> findRoot(const CopyDestination& destination, double deadline, double cutoff,
                                const Clock& clock) {
  if (!destination.rootSearch) return std::nullopt;
  if (!isDirectory(destination.target.path()) || hasPassed(deadline, clock)) return std::nullopt;
  const auto candidates = rootCandidates(destination, deadline, clock);
  if (!candidates) return std::nullopt;

  std::optional<FileURL> kept;
  for (const auto& candidate : *candidates) {
    if (hasPassed(deadline, clock)) return std::nullopt;
    const auto status = linkStatus(candidate.path());
    if (!status) return std::nullopt;
    if (status->changeTime < cutoff) continue;
    // A second recent item, or a recent file, leaves the root ambiguous.
    if (kept || status->kind != FileKind::directory) return std::nullopt;
    kept = candidate;
  }
  return kept;
}

// Walks one tree with no counterpart and returns its exact byte total, so that checkRoot can
// compare two looks. The deadline is tested once more at the end, so a total obtained too late is
// dropped.
std::optional<std::int64_t> measure(const FileURL& url, std::int64_t minimumCount,
                                    const TotalSize& size, double deadline, const Clock& clock) {
  WalkState state(deadline);
  if (!walk(url, std::nullopt, 0, state, clock)) return std::nullopt;
  if (state.count < minimumCount || !withinTolerance(state.total, size)) return std::nullopt;
  if (hasPassed(deadline, clock)) return std::nullopt;
  return state.total;
}

}  // namespace drovane
