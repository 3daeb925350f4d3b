#!/usr/bin/env bash
# Compiles every Objective-C++ source under src/ with clang, syntax only,
# against checks/macos-api-surface: our own declarations of exactly the
# Apple interfaces the code uses, written from Apple's documentation. A call
# the surface does not declare fails the check, so the macOS layer stays
# compile-checked where there is no macOS SDK. The real build never puts the
# surface on its include path.
#
#   checks/macos-compile-check.sh [FILE.mm...]   (default: every .mm under src/ and tests/)
set -euo pipefail
cd "$(dirname "$0")/.."

compiler=${DROVANE_CHECK_CLANG:-}
if [ -z "$compiler" ]; then
  for candidate in clang++-14 clang++; do
    if command -v "$candidate" >/dev/null 2>&1; then compiler=$candidate; break; fi
  done
fi
[ -n "$compiler" ] || { echo "macos-compile-check: no clang++ found (./dev setup installs clang-14)" >&2; exit 1; }

sources=("$@")
if [ ${#sources[@]} -eq 0 ]; then
  mapfile -t sources < <(find src tests -name '*.mm' | sort)
fi
if [ ${#sources[@]} -eq 0 ]; then
  echo "macos-compile-check: no Objective-C++ sources under src/" >&2
  exit 1
fi

# The host's C++ standard library serves the portable headers; the
# Objective-C runtime is declared as Apple's, so ARC, weak references and
# blocks parse as they do on the Mac. Warnings are the real build's, as
# errors.
flags=(-x objective-c++ -std=c++20 -fsyntax-only -fobjc-arc -fblocks
  -fobjc-runtime=macosx-14.0 -isystem checks/macos-api-surface -Isrc -Itests
  -Wall -Wextra -Werror)

# On a Mac the test framework and JSON headers come from Homebrew, after the
# surface (which must win over the SDK's frameworks).
if [ "$(uname)" = Darwin ] && command -v brew >/dev/null 2>&1; then
  flags+=(-isystem "$(brew --prefix)/include")
fi

# The check itself: a call the surface does not declare must be rejected, or
# a flag added later has made the check toothless.
if printf '#import <Foundation/Foundation.h>\nvoid probe(void) { [NSBundle.mainBundle undeclaredProbeSelector]; }\n' |
  "$compiler" "${flags[@]}" - >/dev/null 2>&1; then
  echo "macos-compile-check: an undeclared call compiled: the check would accept anything" >&2
  exit 1
fi

failed=0
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for source in "${sources[@]}"; do
  (
    if "$compiler" "${flags[@]}" "$source" >"$results/$(echo "$source" | tr / _).log" 2>&1; then
      exit 0
    fi
    exit 1
  ) &
done
for job in $(jobs -p); do wait "$job" || failed=1; done
for log in "$results"/*.log; do [ -s "$log" ] && cat "$log" >&2; done
if [ "$failed" -ne 0 ]; then
  echo "macos-compile-check: FAILED (see above)" >&2
  exit 1
fi
echo "macos-compile-check: ${#sources[@]} Objective-C++ sources compile against the declared macOS API"
