#!/usr/bin/env python3
"""Writes the manual page vxr.1 from the help texts the built vxr prints, so
that the manual and 'vxr help' never drift apart.

    scripts/manpage.py PATH/TO/vxr OUT.1
"""
import re
import subprocess
import sys


def run(vxr, *arguments):
    return subprocess.run([vxr, *arguments], check=True, capture_output=True, text=True).stdout


def roff(text):
    """Text as roff shows it verbatim: backslashes escaped, no line read as a request."""
    lines = []
    for line in text.rstrip("\n").split("\n"):
        line = line.replace("\\", "\\e").replace("-", "\\-")
        if line.startswith((".", "'")):
            line = "\\&" + line
        lines.append(line)
    return "\n".join(lines)


def verbs(overview):
    """The verb names listed under 'Verbs:' in vxr's own help."""
    listed = overview.split("Verbs:", 1)[1]
    return [m.group(1) for m in re.finditer(r"^  ([a-z][a-z0-9-]*)\s", listed, re.MULTILINE)]


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: manpage.py VXR OUT.1")
    vxr, out = sys.argv[1], sys.argv[2]
    version = run(vxr, "--version").strip()
    overview = run(vxr, "--help")
    # The opening sentence of vxr's help, up to its usage line.
    summary = " ".join(overview.split("Usage:", 1)[0].split()).removeprefix("vxr: ").rstrip(".")
    page = [
        f'.TH VXR 1 "" "{version}" "User Commands"',
        ".SH NAME",
        "vxr \\- " + roff(summary),
        ".SH SYNOPSIS",
        ".B vxr",
        ".I VERB",
        "[\\fIOPTIONS\\fR] [\\fIFILE\\fR...]",
        ".SH DESCRIPTION",
        "The text below is what \\fBvxr \\-\\-help\\fR and \\fBvxr help\\fR \\fIVERB\\fR print.",
        ".PP",
        ".nf",
        roff(overview),
        ".fi",
        ".SH VERBS",
    ]
    for verb in verbs(overview):
        page += [f".SS {verb}", ".nf", roff(run(vxr, "help", verb)), ".fi"]
    page += [".SH SEE ALSO", "\\fBvxr-unitwldface\\fR, the window for the same files."]
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(page) + "\n")


if __name__ == "__main__":
    main()
