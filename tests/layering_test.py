#!/usr/bin/env python3
"""Fails when a source file includes against the layering:
app, cli -> editors -> pictures -> qvdib -> platform, and inside editors/
page -> operations -> art, palettes -> game (cli never includes editors/page/).
Each folder may include only its own headers and those of the folders below
it; editors/ holds no source of its own outside its five folders; Qt only in
app/, the PNG library only in pictures/, the command-line parser only in the
one file that builds vxr's command line (and its test).

    layering_test.py SOURCE_ROOT
    layering_test.py --self-test   plants a tree with an upward include into
                                   each layer of editors/ and fails unless
                                   every one is found
"""
import pathlib
import re
import sys
import tempfile

LIBRARY = ["pictures", "qvdib", "platform"]
GAME = ["editors/game"] + LIBRARY
BELOW = {
    "platform": [],
    "qvdib": ["platform"],
    "pictures": ["qvdib", "platform"],
    "editors/game": LIBRARY,
    "editors/palettes": GAME,
    "editors/art": GAME,
    "editors/operations": ["editors/art", "editors/palettes"] + GAME,
    "editors/page": ["editors/operations", "editors/art", "editors/palettes"] + GAME,
    "cli": ["editors/operations", "editors/art", "editors/palettes"] + GAME,
    "app": ["editors/page", "editors/operations", "editors/art", "editors/palettes"] + GAME,
}
EDITORS = ["game", "palettes", "art", "operations", "page"]


def layer_of(parts):
    """The layer of a path given as its parts: its first folder, or the first two under editors/."""
    if parts[0] == "editors" and len(parts) > 2:
        return "editors/" + parts[1]
    return parts[0]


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
        if relative.parts[0] == "editors" and (len(relative.parts) == 2 or relative.parts[1] not in EDITORS):
            yield f"{relative}: editors/ keeps its sources in {', '.join(EDITORS)}"
            continue
        layer = layer_of(relative.parts)
        for kind, name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            folder = layer_of(pathlib.PurePosixPath(name).parts)
            if kind == '"' and layer in BELOW and folder in BELOW and folder != layer and folder not in BELOW[layer]:
                yield f"{relative}: includes {name}, from a layer above {layer}/"
            for pattern, allowed, what in OWNED:
                if pattern.search(name) and not allowed(relative):
                    yield f"{relative}: includes {name}; {what} belongs elsewhere"


# One upward include into each layer of editors/, and the one cli/ may not make.
PLANTED = {
    "editors/game/Planted.cpp": "editors/palettes/RiffPalette.h",
    "editors/palettes/Planted.cpp": "editors/art/CharacterArt.h",
    "editors/art/Planted.cpp": "editors/operations/Backups.h",
    "editors/operations/Planted.cpp": "editors/page/PageEditor.h",
    "editors/page/Planted.cpp": "app/TfrmMain.h",
    "cli/Planted.cpp": "editors/page/WindowPort.h",
    "editors/Planted.cpp": "editors/game/BinLayout.h",
}


def self_test():
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for path, include in PLANTED.items():
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            (root / path).write_text(f'#include "{include}"\n')
        (root / "editors/page/Fine.cpp").write_text('#include "editors/game/BinLayout.h"\n')
        found = list(faults(root))
    missed = [path for path in PLANTED if not any(fault.startswith(path + ":") for fault in found)]
    wrong = [fault for fault in found if not any(fault.startswith(path + ":") for path in PLANTED)]
    for path in missed:
        print(f"layering self-test: the planted include in {path} was not found")
    for fault in wrong:
        print(f"layering self-test: a fine include was flagged: {fault}")
    print(f"layering self-test: {len(PLANTED) - len(missed)} of {len(PLANTED)} planted includes found")
    sys.exit(1 if missed or wrong else 0)


def main():
    if sys.argv[1] == "--self-test":
        self_test()
    found = list(faults(pathlib.Path(sys.argv[1])))
    for fault in found:
        print(fault)
    print(f"layering: {len(found)} upward or misplaced includes")
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
