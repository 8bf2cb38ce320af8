#!/usr/bin/env python3
"""Fails when a source file includes against the layering:
app, cli -> editors -> pictures -> qvdib -> platform. Each folder may include
only its own headers and those of the folders below it; Qt only in app/, the
PNG library only in pictures/, the command-line parser only in the one file
that builds vxr's command line (and its test).

    layering_test.py SOURCE_ROOT
"""
import pathlib
import re
import sys

BELOW = {
    "platform": [],
    "qvdib": ["platform"],
    "pictures": ["qvdib", "platform"],
    "editors": ["pictures", "qvdib", "platform"],
    "cli": ["editors", "pictures", "qvdib", "platform"],
    "app": ["editors", "pictures", "qvdib", "platform"],
}


def in_window_code(path):
    """The window, its tests and the benchmarks of the window's own code."""
    return path.parts[0] == "app" or path.parts[:2] == ("tests", "app") or \
        (path.parts[0] == "bench" and path.name in ("PreviewBench.cpp", "CharacterEditorBench.cpp", "EmptyWindow.cpp"))


# Third-party headers that belong to one place only.
OWNED = [
    (re.compile(r"^Q[A-Za-z]*(/|$)|^Qt"), in_window_code, "Qt"),
    (re.compile(r"^spng\.h$"), lambda path: path.parts[0] == "pictures", "libspng"),
    (re.compile(r"^CLI/"), lambda path: str(path) in ("cli/CommandLine.cpp", "tests/cli/CommandLineTest.cpp"),
     "CLI11"),
]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def faults(root):
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root)
        if relative.parts[0] == "build" or path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        layer = relative.parts[0]
        for kind, name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            folder = name.split("/", 1)[0]
            if kind == '"' and layer in BELOW and folder in BELOW and folder != layer and folder not in BELOW[layer]:
                yield f"{relative}: includes {name}, from a layer above {layer}/"
            for pattern, allowed, what in OWNED:
                if pattern.search(name) and not allowed(relative):
                    yield f"{relative}: includes {name}; {what} belongs elsewhere"


def main():
    found = list(faults(pathlib.Path(sys.argv[1])))
    for fault in found:
        print(fault)
    print(f"layering: {len(found)} upward or misplaced includes")
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
