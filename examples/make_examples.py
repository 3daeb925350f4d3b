#!/usr/bin/env python3
"""Writes the example replay scenarios in this folder (see docs/replay.md).

Finder trees are verbose; the scenarios are generated from a few builders so
that every step's tree stays consistent with the others. Run it after
changing a builder: python3 examples/make_examples.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
LQ, RQ = "\u201c", "\u201d"
FINDER_PID = 501


def menu_bar(undo="Undo", undo_enabled=False, progress_enabled=False):
    def top(ident, title, items):
        return {"id": ident, "role": "AXMenuBarItem", "title": title,
                "children": [{"id": ident + ".menu", "role": "AXMenu", "children": items}]}

    def item(ident, title, enabled):
        return {"id": ident, "role": "AXMenuItem", "title": title, "enabled": enabled}

    return {"id": "menubar", "role": "AXMenuBar", "children": [
        top("apple", "Apple", [item("apple.about", "About This Mac", True)]),
        top("finder", "Finder", [item("finder.about", "About Finder", True)]),
        top("file", "File", [item("file.new", "New Finder Window", True)]),
        top("edit", "Edit", [item("edit.undo", undo, undo_enabled),
                             item("edit.redo", "Redo", False)]),
        top("view", "View", [item("view.icons", "as Icons", True)]),
        top("window", "Window", [item("window.minimize", "Minimize", True),
                                 item("window.progress", "Show Progress Window",
                                      progress_enabled)]),
        top("help", "Help", [item("help.search", "Search", True)]),
    ]}


def row(ident, primary, value, secondary, stop_refuses=False):
    """One row of Finder's progress window: label, bar, stop button, size line."""
    stop = {"id": ident + ".stop", "role": "AXButton"}
    if stop_refuses:
        stop["press"] = "fail"
    children = [{"id": ident + ".primary", "role": "AXStaticText", "value": primary},
                {"id": ident + ".bar", "role": "AXProgressIndicator", "value": value,
                 "min": 0, "max": 100},
                stop]
    if secondary is not None:
        children.append({"id": ident + ".size", "role": "AXStaticText", "value": secondary})
    return {"id": ident, "role": "AXGroup", "children": children}


def progress_window(rows):
    return {"id": "progress", "role": "AXWindow", "title": "Copy", "children": rows}


def browser(ident, folder, icons=(), selected=None):
    """A browser window showing $ROOT/<folder>, its icons and one selection."""
    # Finder's icon view holds one section whose items each carry an image
    # with the item's URL.
    items = [{"id": f"{ident}.icon.{name}", "role": "AXGroup", "children": [
        {"id": f"{ident}.icon.{name}.image", "role": "AXImage",
         "url": f"file://$ROOT/{folder}/{name}"}]} for name in icons]
    icon_view = {"id": ident + ".icons", "role": "AXList", "identifier": "IconView",
                 "children": [{"id": ident + ".section", "role": "AXGroup", "children": items}]}
    if selected is not None:
        icon_view["selected"] = [f"{ident}.icon.{selected}"]
    return {"id": ident, "role": "AXWindow", "identifier": "FinderWindow",
            "title": folder, "document": f"file://$ROOT/{folder}/",
            "children": [{"id": ident + ".split", "role": "AXSplitGroup", "children": [
                {"id": ident + ".content", "role": "AXScrollArea", "children": [icon_view]}]}]}


def finder(windows, pid=FINDER_PID, answer_delay=0, **menu):
    state = {"running": True, "pid": pid, "windows": windows, "menuBar": menu_bar(**menu)}
    if answer_delay:
        state["answerDelay"] = answer_delay
    return state


def copying(name, folder):
    return f"Copying {LQ}{name}{RQ} to {LQ}{folder}{RQ}"


def copying_items(count, folder):
    return f"Copying {count} items to {LQ}{folder}{RQ}"


def size_line(done_mb, total, left):
    return f"{done_mb} MB of {total} \u2013 {left}"


def progress_steps(start, end, rows_at, step=0.5):
    """Finder states every `step` seconds from start to end; rows_at(f) gives
    the rows for progress f in [0, 1]."""
    steps = []
    count = int(round((end - start) / step))
    for index in range(count + 1):
        fraction = index / count
        steps.append((round(start + index * step, 3), rows_at(fraction)))
    return steps


def write(name, scenario):
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as out:
        json.dump(scenario, out, ensure_ascii=False, indent=1)
        out.write("\n")


def large_copy():
    browsers = [browser("backups", "Backups"), browser("docs", "Docs", ["Movie.mov"], "Movie.mov")]
    label = copying("Movie.mov", "Backups")
    steps = [{"at": 0.0, "finder": finder(browsers)},
             {"at": 1.0, "finder": finder([progress_window([row("r1", "Preparing to copy\u2026", 0, None)])] + browsers,
                                          progress_enabled=True)}]
    for at, fraction in [(t, f) for t, f in
                         ((1.5 + i * 0.5, min(1.0, i * 0.05)) for i in range(21))]:
        value = round(fraction * 100)
        rows = [row("r1", label, value, size_line(value * 20, "2 GB", "About 10 seconds"))]
        steps.append({"at": at, "finder": finder([progress_window(rows)] + browsers,
                                                 progress_enabled=True)})
    steps.append({"at": 11.5, "fs": [{"op": "write", "path": "Backups/Movie.mov", "size": 2000000000}],
                  "finder": finder([browser("backups", "Backups", ["Movie.mov"])] + browsers[1:])})
    write("large-copy.json", {
        "fs": [{"op": "mkdir", "path": "Backups"},
               {"op": "write", "path": "Docs/Movie.mov", "size": 2000000000}],
        "until": 20.0, "steps": steps})


def copy_steps(start, seconds, rows_for, browsers, step=0.5):
    """Finder states every `step` seconds while copies run; rows_for(f) gives
    the rows at progress f (0 to 1)."""
    steps = []
    count = int(round(seconds / step))
    for index in range(count + 1):
        rows = rows_for(index / count)
        steps.append({"at": round(start + index * step, 3),
                      "finder": finder([progress_window(rows)] + browsers, progress_enabled=True)})
    return steps


def multi_item_copy():
    browsers = [browser("backups", "Backups"), browser("docs", "Docs", ["Photos"], "Photos")]
    label = copying_items(3, "Backups")

    def rows(fraction):
        remaining = 3 - int(fraction * 3) if fraction < 1 else 0
        value = round(fraction * 100)
        return [row("r1", copying_items(max(remaining, 1), "Backups") if remaining else label,
                    value, size_line(value * 3 // 10, "30 MB", "About 5 seconds"))]

    steps = [{"at": 0.0, "finder": finder(browsers)}]
    steps += copy_steps(1.0, 4.0, rows, browsers)
    steps.append({"at": 5.5,
                  "fs": [{"op": "write", "path": f"Backups/Photos/{n}.jpg", "size": 10000000}
                         for n in ("a", "b", "c")],
                  "finder": finder([browser("backups", "Backups", ["Photos"])] + browsers[1:])})
    write("multi-item-copy.json", {
        "fs": [{"op": "mkdir", "path": "Backups"}] +
              [{"op": "write", "path": f"Docs/Photos/{n}.jpg", "size": 10000000}
               for n in ("a", "b", "c")],
        "until": 12.0, "steps": steps})


def quick_copy():
    """A copy too quick for a progress row: only the undo item tells."""
    browsers = [browser("backups", "Backups"), browser("docs", "Docs", ["notes.txt"], "notes.txt")]
    copied = [browser("backups", "Backups", ["notes.txt"]), browsers[1]]
    steps = [{"at": 0.0, "finder": finder(browsers, undo="Undo", undo_enabled=False)},
             {"at": 3.0, "fs": [{"op": "write", "path": "Backups/notes.txt", "size": 1200}],
              "finder": finder(copied, undo=f"Undo Copy of {LQ}notes.txt{RQ}", undo_enabled=True)}]
    write("quick-copy.json", {
        "fs": [{"op": "mkdir", "path": "Backups"},
               {"op": "write", "path": "Docs/notes.txt", "size": 1200}],
        "until": 12.0, "steps": steps})


def cancelled_copy():
    """The user stops a copy from the popover: Finder is brought forward, its
    stop button pressed, and the application that was in front comes back."""
    browsers = [browser("backups", "Backups"), browser("docs", "Docs", ["Disk.img"], "Disk.img")]
    label = copying("Disk.img", "Backups")

    def rows(fraction):
        value = round(fraction * 30)
        return [row("r1", label, value, size_line(value * 40, "4 GB", "About a minute"))]

    steps = [{"at": 0.0, "finder": finder(browsers)}]
    steps += copy_steps(1.0, 3.0, rows, browsers)
    steps.append({"at": 4.2, "cancel": 0})
    steps.append({"at": 4.5, "finder": finder(
        [progress_window([row("r1", "Stopping\u2026", 30, None)])] + browsers, progress_enabled=True)})
    steps.append({"at": 5.0, "finder": finder(browsers)})
    write("cancelled-copy.json", {
        "frontmost": 77,
        "fs": [{"op": "mkdir", "path": "Backups"},
               {"op": "write", "path": "Docs/Disk.img", "size": 4000000000}],
        "until": 12.0, "steps": steps})


def batch_all():
    """With the "all" timing, a copy that completes and one that leaves
    nothing behind finish together and are announced once."""
    browsers = [browser("backups", "Backups"), browser("docs", "Docs", ["a.zip", "b.zip"], "a.zip")]

    def rows(fraction):
        value = round(fraction * 100)
        return [row("r1", copying("a.zip", "Backups"), value, size_line(value // 10, "10 MB", "About 5 seconds")),
                row("r2", copying("b.zip", "Backups"), value, size_line(value // 10, "10 MB", "About 5 seconds"))]

    steps = [{"at": 0.0, "finder": finder(browsers)}]
    steps += copy_steps(1.0, 3.0, rows, browsers)
    steps.append({"at": 4.5, "fs": [{"op": "write", "path": "Backups/a.zip", "size": 10000000}],
                  "finder": finder([browser("backups", "Backups", ["a.zip"])] + browsers[1:])})
    write("batch-all.json", {
        "defaults": {"finishTiming": "all"},
        "fs": [{"op": "mkdir", "path": "Backups"},
               {"op": "write", "path": "Docs/a.zip", "size": 10000000},
               {"op": "write", "path": "Docs/b.zip", "size": 10000000}],
        "until": 12.0, "steps": steps})


def finder_relaunch():
    """Finder quits and comes back under a new process mid-copy: the copy is
    forgotten without a finish report."""
    browsers = [browser("backups", "Backups"), browser("docs", "Docs", ["Movie.mov"], "Movie.mov")]
    label = copying("Movie.mov", "Backups")

    def rows(fraction):
        value = round(fraction * 40)
        return [row("r1", label, value, size_line(value * 20, "2 GB", "About 20 seconds"))]

    steps = [{"at": 0.0, "finder": finder(browsers)}]
    steps += copy_steps(1.0, 3.0, rows, browsers)
    steps.append({"at": 4.5, "finder": {"running": False}})
    steps.append({"at": 6.0, "finder": finder([browser("backups", "Backups")], pid=612)})
    write("finder-relaunch.json", {
        "fs": [{"op": "mkdir", "path": "Backups"},
               {"op": "write", "path": "Docs/Movie.mov", "size": 2000000000}],
        "until": 16.0, "steps": steps})


def permission_flip():
    """Accessibility permission is withdrawn mid-copy and granted again: the
    list empties meanwhile, and the running copy comes back without a second
    start notice."""
    browsers = [browser("backups", "Backups"), browser("docs", "Docs", ["Movie.mov"], "Movie.mov")]
    label = copying("Movie.mov", "Backups")

    def rows(fraction):
        value = round(fraction * 100)
        return [row("r1", label, value, size_line(value * 20, "2 GB", "About 10 seconds"))]

    steps = [{"at": 0.0, "finder": finder(browsers)}]
    steps += copy_steps(1.0, 9.0, rows, browsers)
    steps.append({"at": 3.2, "trusted": False})
    steps.append({"at": 6.2, "trusted": True})
    steps.append({"at": 10.5, "fs": [{"op": "write", "path": "Backups/Movie.mov", "size": 2000000000}],
                  "finder": finder([browser("backups", "Backups", ["Movie.mov"])] + browsers[1:])})
    steps.sort(key=lambda step: step["at"])
    write("permission-flip.json", {
        "fs": [{"op": "mkdir", "path": "Backups"},
               {"op": "write", "path": "Docs/Movie.mov", "size": 2000000000}],
        "until": 18.0, "steps": steps})


def slow_finder():
    """Every answer of Finder comes 50 ms late: the copy still appears, moves
    and finishes within a few scans of Finder's own change."""
    delay = 0.05
    browsers = [browser("backups", "Backups")] + [
        browser(f"folder{index}", f"Folder {index}") for index in range(1, 5)]
    browsers.append(browser("docs", "Docs", ["Movie.mov"], "Movie.mov"))
    label = copying("Movie.mov", "Backups")
    steps = [{"at": 0.0, "finder": finder(browsers, answer_delay=delay)}]
    for index in range(21):
        value = index * 5
        rows = [row("r1", label, value, size_line(value * 20, "2 GB", "About 10 seconds"))]
        steps.append({"at": round(1.0 + index * 0.5, 3),
                      "finder": finder([progress_window(rows)] + browsers, answer_delay=delay,
                                       progress_enabled=True)})
    steps.append({"at": 11.5, "fs": [{"op": "write", "path": "Backups/Movie.mov", "size": 2000000000}],
                  "finder": finder([browser("backups", "Backups", ["Movie.mov"])] + browsers[1:],
                                   answer_delay=delay)})
    write("slow-finder.json", {
        "fs": [{"op": "mkdir", "path": "Backups"},
               {"op": "write", "path": "Docs/Movie.mov", "size": 2000000000}],
        "until": 40.0, "steps": steps})


def hung_finder():
    """Finder hangs mid-copy: after five seconds without an answer the store
    says so instead of showing the stale percentage as live, and the first
    answer after the hang brings the truth back (here: the copy has ended)."""
    browsers = [browser("backups", "Backups"), browser("docs", "Docs", ["Movie.mov"], "Movie.mov")]
    label = copying("Movie.mov", "Backups")
    steps = [{"at": 0.0, "finder": finder(browsers)}]
    for index in range(5):
        value = 45 + index * 3
        rows = [row("r1", label, value, size_line(value * 20, "2 GB", "About 10 seconds"))]
        steps.append({"at": round(1.0 + index * 0.5, 3),
                      "finder": finder([progress_window(rows)] + browsers, progress_enabled=True)})
    hung = finder([progress_window([row("r1", label, 57, size_line(1140, "2 GB", "About 10 seconds"))])]
                  + browsers, progress_enabled=True)
    hung["hung"] = True
    steps.append({"at": 3.5, "finder": hung})
    steps.append({"at": 20.0, "fs": [{"op": "write", "path": "Backups/Movie.mov", "size": 2000000000}],
                  "finder": finder([browser("backups", "Backups", ["Movie.mov"])] + browsers[1:])})
    write("hung-finder.json", {
        "fs": [{"op": "mkdir", "path": "Backups"},
               {"op": "write", "path": "Docs/Movie.mov", "size": 2000000000}],
        "until": 30.0, "steps": steps})


def stop_refused():
    """Finder refuses the first press of a row's stop button: the row says so
    at once, and a second press stops the copy."""
    browsers = [browser("backups", "Backups"), browser("docs", "Docs", ["Disk.img"], "Disk.img")]
    label = copying("Disk.img", "Backups")

    def rows(fraction, refuses=False):
        value = round(fraction * 30)
        return [row("r1", label, value, size_line(value * 40, "4 GB", "About a minute"), refuses)]

    steps = [{"at": 0.0, "finder": finder(browsers)}]
    steps += copy_steps(1.0, 2.0, lambda f: rows(f, True), browsers)
    steps.append({"at": 3.2, "cancel": 0})
    steps.append({"at": 4.0, "finder": finder([progress_window(rows(1.0))] + browsers,
                                              progress_enabled=True)})
    steps.append({"at": 4.2, "cancel": 0})
    steps.append({"at": 4.5, "finder": finder(
        [progress_window([row("r1", "Stopping\u2026", 30, None)])] + browsers, progress_enabled=True)})
    steps.append({"at": 5.0, "finder": finder(browsers)})
    write("stop-refused.json", {
        "frontmost": 77,
        "fs": [{"op": "mkdir", "path": "Backups"},
               {"op": "write", "path": "Docs/Disk.img", "size": 4000000000}],
        "until": 12.0, "steps": steps})


def main():
    slow_finder()
    hung_finder()
    stop_refused()
    large_copy()
    multi_item_copy()
    quick_copy()
    cancelled_copy()
    batch_all()
    finder_relaunch()
    permission_flip()


if __name__ == "__main__":
    main()
