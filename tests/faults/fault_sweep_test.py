#!/usr/bin/python3
"""Makes each file-system call of vxr's writing verbs fail in turn, and checks
that a failure never costs the user a file.

Usage: /usr/bin/python3 tests/faults/fault_sweep_test.py BUILD_DIR

For every case below a clean run under fail_nth_call.c (built here with cc)
tells how many calls K the verb makes and what it writes. Then the verb runs
again on a fresh copy of its files with call N failing, for N from 1 to K
(sampled when K is large, its first and last calls always included), and:

  * it ends by exit with status 0 or 1, never by a signal;
  * on status 1, standard error is lines "vxr: ..." that name a file of the
    command and give the system's reason in words;
  * every file it writes is byte for byte as before or as the clean run wrote
    it, and one that was there is still there; on status 0 every one is new;
  * a new backup beside a game file holds the game file as it was before,
    and one that was there already stays as it was;
  * no other file changes, and nothing new is left in the folder (a temporary
    file only when the call that would have removed it was failed too, which
    is listed as a note).

A shortened read or write (mode short) is no failure, so there the verb must
end with status 0.
"""

import concurrent.futures
import dataclasses
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SHIM_SOURCE = os.path.join(HERE, "fail_nth_call.c")

WORKERS = 2
RUN_TIMEOUT = 20
# Verbs of more calls than this are sampled.
FULL_SWEEP_LIMIT = 150
TRANSFERS = {"read", "write", "pread", "pread64", "pwrite", "pwrite64"}
REMOVALS = {"unlink", "unlinkat"}
TEMPORARY = re.compile(r"(^|/)\.[^/]+\.vxr-\d+-\d+\.tmp$")
BACKUP = re.compile(r"^(.+)(\.bak|\.~\d+~)$")
# What the C library says for each error: the reason a refusal must give.
REASONS = {os.strerror(number) for number in range(1, 134) if not os.strerror(number).startswith("Unknown error")}


@dataclasses.dataclass
class Case:
    name: str
    args: list  # vxr's arguments, run in the case's folder
    files: dict  # the folder before the run: relative name -> bytes
    targets: list  # the files the verb writes
    bins: list = dataclasses.field(default_factory=list)  # game files saved over, with a backup beside
    new_backup: bool = False  # each save adds a backup (numbered ones)
    links: list = dataclasses.field(default_factory=list)  # (existing, second name) hard links
    on_disk: bool = False  # in the ordinary temporary folder rather than in memory
    sample: int = FULL_SWEEP_LIMIT
    calls: int = 0  # K, from the clean run
    trace: list = dataclasses.field(default_factory=list)  # the name of each call
    new: dict = dataclasses.field(default_factory=dict)  # the clean run's targets

    def before(self):
        contents = dict(self.files)
        for existing, name in self.links:
            contents[name] = contents[existing]
        return contents

    def mentioned(self):
        """The names a refusal may give: every file and folder of the command."""
        names = set(self.targets) | set(self.files) | {name for _, name in self.links}
        names |= {bin + ".bak" for bin in self.bins}
        names |= {os.path.dirname(name) for name in names if os.path.dirname(name)}
        return {name for name in names if name}

    def names_a_file(self, text):
        return any(re.search(r"(?<![\w.-])" + re.escape(name) + r"(?![\w-])", text) for name in self.mentioned())


@dataclasses.dataclass
class Run:
    case: Case
    n: int
    errno: str
    mode: str


@dataclasses.dataclass
class Outcome:
    run: Run
    status: int  # None when it hung
    problems: list  # (kind, detail)
    notes: list
    stderr: str


def fail(message):
    print(f"fault sweep: {message}", file=sys.stderr)
    sys.exit(1)


def vxr(binary, args, cwd):
    result = subprocess.run([binary, *args], cwd=cwd, capture_output=True, timeout=RUN_TIMEOUT)
    if result.returncode != 0:
        fail(f"vxr {' '.join(args)} failed while making the fixture: {result.stderr.decode(errors='replace')}")


def read_tree(folder):
    contents = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as file:
                contents[os.path.relpath(path, folder)] = file.read()
    return contents


def lay_out(case, folder):
    for name, data in case.files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as file:
            file.write(data)
    for existing, name in case.links:
        os.link(os.path.join(folder, existing), os.path.join(folder, name))


def fast_folder():
    """A folder in memory when there is one: a disk flushes each save, which
    takes the sweep's time."""
    shm = "/dev/shm"
    if os.path.isdir(shm) and os.access(shm, os.W_OK | os.X_OK):
        return shm
    return None


def read_count(path):
    try:
        with open(path, encoding="ascii") as file:
            lines = file.read().split("\n")
        return int(lines[0]), lines[1].split() if len(lines) > 1 else []
    except (OSError, ValueError):
        return None, []


def execute(binary, library, run, scratch):
    folder = tempfile.mkdtemp(prefix="case-", dir=scratch[run.case.on_disk])
    count = folder + ".count"
    try:
        lay_out(run.case, folder)
        env = dict(os.environ, LD_PRELOAD=library, VXR_FAULT_CALL=str(run.n), VXR_FAULT_ERRNO=run.errno,
                   VXR_FAULT_MODE=run.mode, VXR_FAULT_COUNT=count)
        try:
            result = subprocess.run([binary, *run.case.args], cwd=folder, env=env, capture_output=True,
                                    timeout=RUN_TIMEOUT)
            status, stderr = result.returncode, result.stderr.decode(errors="replace")
        except subprocess.TimeoutExpired:
            status, stderr = None, ""
        _, trace = read_count(count)
        return judge(run, status, stderr, read_tree(folder), trace)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        if os.path.exists(count):
            os.unlink(count)


def judge(run, status, stderr, after, trace):
    case = run.case
    problems, notes = [], []
    if status is None:
        problems.append(("hung", f"no end within {RUN_TIMEOUT} s"))
    elif status < 0:
        problems.append(("killed by a signal", f"signal {-status}"))
    elif status not in (0, 1):
        problems.append(("exit status", f"status {status}"))
    if status == 1:
        lines = [line for line in stderr.splitlines() if line.strip()]
        if not lines:
            problems.append(("no message", "status 1 with nothing on standard error"))
        elif any(not line.startswith("vxr: ") for line in lines):
            problems.append(("message form", "a line of standard error does not start with \"vxr: \""))
        if lines and not case.names_a_file(stderr):
            problems.append(("message names no file", "standard error names no file of the command"))
        if lines and not any(reason in stderr for reason in REASONS):
            problems.append(("message gives no reason", "standard error gives no system reason"))
    if run.mode == "short" and status != 0:
        problems.append(("short transfer refused", "a shortened read or write ended the run"))

    before = case.before()
    for target in case.targets:
        old, new, now = before.get(target), case.new[target], after.get(target)
        if now is None and old is not None:
            problems.append(("target lost", f"{target} is gone"))
        elif now not in (old, new):
            problems.append(("target damaged", f"{target} is neither old nor new ({len(now)} bytes)"))
        elif status == 0 and now != new:
            problems.append(("status 0, target old", f"{target} was not written"))

    for name, data in after.items():
        backup = BACKUP.match(name)
        if backup and backup.group(1) in case.bins:
            # No change replaces a backup that is there; a new one is the game file as it was.
            if name in before and data != before[name]:
                problems.append(("old backup replaced", f"{name} changed"))
            elif name not in before and data != before[backup.group(1)]:
                problems.append(("backup wrong", f"{name} is not {backup.group(1)} as it was"))
        elif name in case.targets:
            continue
        elif name in before:
            if data != before[name]:
                problems.append(("bystander changed", f"{name} changed"))
        elif TEMPORARY.search(name):
            failed = trace[run.n - 1:] if run.mode == "sticky" else trace[run.n - 1:run.n]
            if REMOVALS & set(failed):
                notes.append(f"{name} left behind: its removal was failed too")
            else:
                problems.append(("temporary left", f"{name} left behind"))
        else:
            problems.append(("stray file", f"{name} appeared"))
    for name in before:
        if name not in after and name not in case.targets:
            problems.append(("bystander lost", f"{name} is gone"))
    if status == 0:
        for bin in case.bins:
            backups = {name for name in after if BACKUP.match(name) and BACKUP.match(name).group(1) == bin}
            if not (backups - set(before) if case.new_backup else backups):
                problems.append(("status 0, no backup", f"no {'new ' if case.new_backup else ''}backup of {bin}"))
    return Outcome(run, status, problems, notes, stderr)


def sampled(case):
    """Every call when there are few; else the first and last ones, an even
    spread, and the first and last call of each kind."""
    k = case.calls
    if k <= case.sample:
        return list(range(1, k + 1))
    picked = set(range(1, 21)) | set(range(k - 29, k + 1))
    picked |= set(range(1, k + 1, max(1, k // (case.sample - 50))))
    firsts, lasts = {}, {}
    for index, name in enumerate(case.trace, start=1):
        firsts.setdefault(name, index)
        lasts[name] = index
    picked |= set(firsts.values()) | set(lasts.values())
    return sorted(n for n in picked if 1 <= n <= k)


def plan(case):
    ns = sampled(case)
    runs = [Run(case, n, errno, "once") for n in ns for errno in ("EIO", "ENOSPC")]
    rarer = ("EACCES", "EROFS", "ELOOP")
    runs += [Run(case, n, rarer[i % 3], "once") for i, n in enumerate(ns)]
    sticky = ("EIO", "ENOSPC", "EDQUOT")
    runs += [Run(case, n, sticky[i % 3], "sticky") for i, n in enumerate(ns[::3])]
    moves = [n for n in range(1, case.calls + 1) if n - 1 < len(case.trace) and case.trace[n - 1] in TRANSFERS]
    if len(moves) > 24:
        step = len(moves) // 20
        moves = sorted(set(moves[:2] + moves[-2:] + moves[::step]))
    runs += [Run(case, n, "EIO", "short") for n in moves]
    return runs


def clean_run(binary, library, case, scratch):
    folder = tempfile.mkdtemp(prefix="clean-", dir=scratch[case.on_disk])
    count = folder + ".count"
    lay_out(case, folder)
    env = dict(os.environ, LD_PRELOAD=library, VXR_FAULT_COUNT=count)
    result = subprocess.run([binary, *case.args], cwd=folder, env=env, capture_output=True, timeout=RUN_TIMEOUT)
    if result.returncode != 0:
        fail(f"{case.name}: the run without faults failed: {result.stderr.decode(errors='replace')}")
    case.calls, case.trace = read_count(count)
    if not case.calls:
        fail(f"{case.name}: the shim counted no calls; is it loaded?")
    after = read_tree(folder)
    before = case.before()
    for target in case.targets:
        if target not in after or after[target] == before.get(target):
            fail(f"{case.name}: the run without faults did not write {target} anew; the case shows nothing")
        case.new[target] = after[target]
    shutil.rmtree(folder)
    os.unlink(count)


def make_cases(binary, work):
    """The fixtures, made with vxr itself in a scratch folder."""
    base = os.path.join(work, "base")
    vxr(binary, ["demo", base, "-q"], work)
    for bin, char, name in (("UNIT.BIN", "1B", "other"), ("WLDFACE.BIN", "45", "face")):
        vxr(binary, ["export", bin, "--char", char, "--palette", "1", "--bmp", f"{name}.bmp", "--pal", f"{name}.pal",
                     "-q"], base)
    vxr(binary, ["export-all", "WLDFACE.BIN", "names", "-q"], base)
    vxr(binary, ["convert", "face.bmp", "face24.bmp", "--format", "24"], base)
    made = read_tree(base)
    unit, wldface, other, face = made["UNIT.BIN"], made["WLDFACE.BIN"], made["other.bmp"], made["face.bmp"]
    face24 = made["face24.bmp"]
    exported = sorted(name for name in made if name.startswith("names/"))

    # An export folder of old files, with every seventh missing and one file of the user's.
    old_out = {"out/notes.txt": b"kept\n"}
    for index, name in enumerate(exported):
        if index % 7 != 3:
            old_out["out/" + name[len("names/"):]] = b"old " + name.encode()

    return [
        Case("import", ["import", "UNIT.BIN", "--char", "1A", "--palette", "1", "--bmp", "other.bmp"],
             {"UNIT.BIN": unit, "other.bmp": other}, ["UNIT.BIN"], bins=["UNIT.BIN"]),
        Case("palette", ["palette", "UNIT.BIN", "--char", "1A", "--palette", "1", "--set", "3=#FF0000"],
             {"UNIT.BIN": unit}, ["UNIT.BIN"], bins=["UNIT.BIN"]),
        Case("palette, old backup", ["palette", "UNIT.BIN", "--char", "1A", "--palette", "1", "--set", "3=#FF0000"],
             {"UNIT.BIN": unit, "UNIT.BIN.bak": wldface[:65536]}, ["UNIT.BIN"], bins=["UNIT.BIN"]),
        Case("import, numbered", ["import", "UNIT.BIN", "--char", "1A", "--palette", "1", "--bmp", "other.bmp",
                                  "--backup", "numbered"],
             {"UNIT.BIN": unit, "other.bmp": other, "UNIT.BIN.~1~": wldface[:65536]}, ["UNIT.BIN"], bins=["UNIT.BIN"],
             new_backup=True),
        Case("export", ["export", "UNIT.BIN", "--char", "1A", "--palette", "1", "--bmp", "a.bmp", "--pal", "a.pal"],
             {"UNIT.BIN": unit, "a.bmp": other, "a.pal": made["other.pal"]}, ["a.bmp", "a.pal"]),
        Case("export-all", ["export-all", "WLDFACE.BIN", "out", "-q"], {"WLDFACE.BIN": wldface, **old_out},
             ["out/" + name[len("names/"):] for name in exported], sample=110),
        Case("wldface4", ["wldface4", "WLDFACE.BIN", "W4.BIN"], {"WLDFACE.BIN": wldface, "W4.BIN": unit[:32768]},
             ["W4.BIN"]),
        Case("convert", ["convert", "face.bmp", "out.bmp", "--format", "24"], {"face.bmp": face, "out.bmp": other},
             ["out.bmp"]),
        # A target with a second name is rewritten in place rather than
        # replaced; the new file is the shorter, so the old one's tail must go.
        Case("convert linked", ["convert", "face.bmp", "out.bmp"], {"face.bmp": face, "out.bmp": face24},
             ["out.bmp", "twin.bmp"], links=[("out.bmp", "twin.bmp")]),
        # Several outputs are flushed as one batch; on a journalling disk that
        # takes other calls than in memory.
        Case("convert batch", ["convert", "--output-dir", "conv", "face.bmp", "other.bmp", "--format", "8"],
             {"face.bmp": face, "other.bmp": other, "conv/face.bmp": other}, ["conv/face.bmp", "conv/other.bmp"],
             on_disk=True, sample=60),
    ]


def build_shim(work):
    library = os.path.join(work, "libfail.so")
    result = subprocess.run(["cc", "-shared", "-fPIC", "-O1", "-o", library, SHIM_SOURCE, "-ldl"],
                            capture_output=True, text=True)
    if result.returncode != 0:
        fail(f"cannot build {SHIM_SOURCE}:\n{result.stderr}")
    return library


def report(outcomes, elapsed):
    failures = [outcome for outcome in outcomes if outcome.problems]
    notes = [(outcome, note) for outcome in outcomes for note in outcome.notes]
    if notes:
        print(f"notes ({len(notes)}), temporary files left where their removal failed too:")
        for outcome, note in notes[:10]:
            run = outcome.run
            print(f"  {run.case.name} N={run.n} {run.errno} {run.mode}: {note}")
        if len(notes) > 10:
            print(f"  ... and {len(notes) - 10} more")
    if failures:
        kinds = {}
        for outcome in failures:
            for kind, _ in outcome.problems:
                key = (outcome.run.case.name, kind)
                kinds[key] = kinds.get(key, 0) + 1
        print("failures by verb and kind:")
        for (verb, kind), number in sorted(kinds.items()):
            print(f"  {verb:20} {kind:26} {number}")
        print(f"{'verb':20} {'N (call)':16} {'errno':7} {'mode':6} {'what failed':60} stderr")
        for outcome in sorted(failures, key=lambda o: (o.run.case.name, o.run.n, o.run.mode, o.run.errno)):
            run = outcome.run
            call = run.case.trace[run.n - 1] if run.n - 1 < len(run.case.trace) else "?"
            what = "; ".join(detail for _, detail in outcome.problems)
            first = next((line for line in outcome.stderr.splitlines() if line.strip()), "")
            where = f"{run.n} ({call})"
            print(f"{run.case.name:20} {where:16} {run.errno:7} {run.mode:6} {what[:60]:60} {first[:110]}")
    print(f"time: {elapsed:.1f} s")
    print(f"{len(outcomes) - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


def main():
    if len(sys.argv) != 2:
        fail("usage: fault_sweep_test.py BUILD_DIR")
    binary = os.path.join(os.path.abspath(sys.argv[1]), "cli", "vxr")
    if not os.access(binary, os.X_OK):
        fail(f"no vxr at {binary}")
    start = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="vxr-faults-") as work, \
            tempfile.TemporaryDirectory(prefix="vxr-faults-", dir=fast_folder()) as fast:
        library = build_shim(work)
        scratch = {False: fast, True: work}
        try:
            cases = make_cases(binary, work)
            for case in cases:
                clean_run(binary, library, case, scratch)
            runs = [run for case in cases for run in plan(case)]
            with concurrent.futures.ThreadPoolExecutor(max_workers=WORKERS) as pool:
                outcomes = list(pool.map(lambda run: execute(binary, library, run, scratch), runs))
        except OSError as error:  # e.g. vxr could not be started while it is being linked
            fail(f"cannot run {binary}: {error}")
    for case in cases:
        ran = [outcome for outcome in outcomes if outcome.run.case is case]
        print(f"{case.name}: {case.calls} calls, {len(ran)} runs, {sum(o.status == 1 for o in ran)} refused")
        # A sweep in which no fault reached vxr would pass without showing anything.
        if not any(outcome.status == 1 for outcome in ran):
            fail(f"{case.name}: no injected fault made vxr fail; the shim does not reach its calls")
    return report(outcomes, time.monotonic() - start)


if __name__ == "__main__":
    sys.exit(main())
