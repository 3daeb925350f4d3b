#!/usr/bin/env python3
"""Writes the example UI scenarios in this folder (see docs/ui.md).

They reuse the Finder builders of ../make_examples.py, so the trees match the
replay examples. Run it after changing a builder:
python3 examples/ui/make_ui_examples.py
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from make_examples import (browser, copying, copy_steps, finder, progress_window,  # noqa: E402
                           row, size_line)


def write(name, scenario):
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as out:
        json.dump(scenario, out, ensure_ascii=False, indent=1)
        out.write("\n")


def movie_rows(fraction, name="Movie.mov", ident="r1"):
    value = round(fraction * 100)
    return [row(ident, copying(name, "Backups"), value,
                size_line(value * 20, "2 GB", "About 10 seconds"))]


def one_copy_steps(name="Movie.mov", start=1.0, seconds=4.0):
    """A copy of Docs/<name> into Backups from `start`, done `seconds` later;
    Finder's row goes away half a second after it reaches 100 %."""
    browsers = [browser("backups", "Backups"), browser("docs", "Docs", [name], name)]
    steps = [{"at": 0.0, "finder": finder(browsers)}]
    steps += copy_steps(start, seconds, lambda f: movie_rows(f, name), browsers)
    steps.append({"at": round(start + seconds + 0.5, 3),
                  "fs": [{"op": "write", "path": f"Backups/{name}", "size": 2000000000}],
                  "finder": finder([browser("backups", "Backups", [name])] + browsers[1:])})
    return steps


def snapshots(*times):
    return [{"at": t, "snapshot": True} for t in times]


def sorted_steps(steps):
    return sorted(steps, key=lambda step: step["at"])


def movie_files(*names):
    return [{"op": "mkdir", "path": "Backups"}] + [
        {"op": "write", "path": f"Docs/{n}", "size": 2000000000} for n in names]


def copy_in_mode(mode):
    """One copy from start to finish: the start notice, the status item in
    this display mode while it runs, then the finish notice."""
    write(f"copy-{mode}.json", {
        "defaults": {"displayMode": mode},
        "fs": movie_files("Movie.mov"),
        "until": 16.0,
        "steps": sorted_steps(one_copy_steps() + snapshots(0.5, 1.6, 3.1, 8.0, 14.0))})


def merged_finishes():
    """Three copies, one after the other, end while the finish notice of the
    first is still up: one notice whose title counts them all. The third
    leaves nothing at its destination, so the merged notice turns blue."""
    names = ["a.zip", "b.zip", "c.zip"]
    browsers = [browser("backups", "Backups"), browser("docs", "Docs", names, "a.zip")]
    steps = [{"at": 0.0, "finder": finder(browsers)}]
    for index, (start, name) in enumerate(((1.0, "a.zip"), (5.0, "b.zip"), (9.0, "c.zip"))):
        ident = f"r{index + 1}"

        def rows(fraction, name=name, ident=ident):
            value = round(fraction * 100)
            return [row(ident, copying(name, "Backups"), value,
                        size_line(value // 10, "10 MB", "About 5 seconds"))]

        steps += [step for step in copy_steps(start, 1.0, rows, browsers)]
        done = {"at": start + 1.5, "finder": finder(browsers)}
        if name != "c.zip":
            done["fs"] = [{"op": "write", "path": f"Backups/{name}", "size": 10000000}]
        steps.append(done)
    write("merged-finishes.json", {
        "defaults": {"finishSeconds": 10},
        "fs": [{"op": "mkdir", "path": "Backups"}] +
              [{"op": "write", "path": f"Docs/{n}", "size": 10000000} for n in names],
        "until": 30.0,
        "steps": sorted_steps(steps + snapshots(5.0, 9.0, 13.0, 22.0, 23.0))})


def popover_during_finish():
    """The popover is open when the copy finishes: the finish notice waits,
    and gets its whole display time once the popover closes."""
    steps = one_copy_steps()
    steps += [{"at": 4.0, "ui": {"click": "statusItem"}},
              {"at": 10.0, "ui": {"click": "statusItem"}}]
    write("popover-during-finish.json", {
        "frontmost": 77,
        "fs": movie_files("Movie.mov"),
        "until": 20.0,
        "steps": sorted_steps(steps + snapshots(4.5, 9.0, 10.1, 14.9, 15.5))})


def notifications_refused():
    """Finishes go to macOS notifications while they are allowed; once the
    user turns them off in System Settings, the next finish falls back to
    the notice under the status item."""
    first = one_copy_steps("a.mov", 1.0, 3.0)
    second = [step for step in one_copy_steps("b.mov", 11.0, 3.0) if step["at"] > 0]
    steps = first + second
    steps += [{"at": 8.0, "ui": {"notification": 0}},
              {"at": 9.0, "ui": {"click": "statusItem"}},
              {"at": 10.0, "notifications": {"status": "denied"}}]
    write("notifications-refused.json", {
        "defaults": {"finishNotice": "macOS"},
        "notifications": {"status": "authorized"},
        "fs": movie_files("a.mov", "b.mov"),
        "until": 24.0,
        "steps": sorted_steps(steps + snapshots(7.5, 8.5, 18.0))})


def stopped_from_row():
    """The user stops a copy with its row's button: Finder comes forward (so
    Drovane's popover closes), its stop button is pressed, and the copy is
    announced as stopped."""
    browsers = [browser("backups", "Backups"), browser("docs", "Docs", ["Disk.img"], "Disk.img")]
    label = copying("Disk.img", "Backups")

    def rows(fraction):
        value = round(fraction * 30)
        return [row("r1", label, value, size_line(value * 40, "4 GB", "About a minute"))]

    steps = [{"at": 0.0, "finder": finder(browsers)}]
    steps += copy_steps(1.0, 3.0, rows, browsers)
    steps += [{"at": 3.0, "ui": {"click": "statusItem"}},
              {"at": 3.4, "ui": {"tap": "Cancel this transfer"}},
              {"at": 4.2, "finder": finder([progress_window([row("r1", "Stopping\u2026", 30, None)])]
                                           + browsers, progress_enabled=True)},
              {"at": 4.7, "finder": finder(browsers)}]
    write("stopped-from-row.json", {
        "frontmost": 77,
        "fs": [{"op": "mkdir", "path": "Backups"},
               {"op": "write", "path": "Docs/Disk.img", "size": 4000000000}],
        "until": 14.0,
        "steps": sorted_steps(steps + snapshots(3.2, 3.45, 7.5))})


def many_copies():
    """Twenty-five copies at once: the popover keeps its header and footer on
    screen and scrolls the list; a copy that starts while it is open shows
    no start notice over it."""
    names = [f"Part {index + 1:02}.mov" for index in range(25)]
    browsers = [browser("backups", "Backups"), browser("docs", "Docs", names, names[0])]

    def rows(count):
        return [row(f"r{index + 1}", copying(name, "Backups"), 10 + index,
                    size_line(10 + index, "2 GB", "About a minute"))
                for index, name in enumerate(names[:count])]

    steps = [{"at": 0.0, "finder": finder(browsers)},
             {"at": 1.0, "finder": finder([progress_window(rows(24))] + browsers,
                                          progress_enabled=True)},
             {"at": 4.0, "ui": {"click": "statusItem"}},
             {"at": 5.0, "finder": finder([progress_window(rows(25))] + browsers,
                                          progress_enabled=True)},
             {"at": 7.0, "ui": {"click": "statusItem"}}]
    write("many-copies.json", {
        "frontmost": 77,
        "fs": movie_files(*names),
        "until": 9.0,
        "steps": sorted_steps(steps + snapshots(6.0, 7.5))})


def main():
    for mode in ("percentage", "bar", "ring"):
        copy_in_mode(mode)
    merged_finishes()
    popover_during_finish()
    notifications_refused()
    stopped_from_row()
    many_copies()


if __name__ == "__main__":
    main()
