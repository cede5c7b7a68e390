#!/usr/bin/env python3
"""The arrows between the suite's folders, checked on every #include "...".

Each folder is one library, and a library includes only itself and the
libraries below it:

    programs -> audit, groups, editors, export, viewer -> scan, params -> dos -> common

os/ is the Linux side of common's seam and may include dos/ and common/.
Only the mains (programs/), the tests (tests/support/, tests/*.cc, fuzz/)
and unit tests (*_test.cc) include os/, the test support or the builders of
fixtures/. export and viewer may read the record layouts (headers) of audit
and groups.

    layout_test.py ROOT            checks the tree at ROOT, then shows on a
                                   copy of it that a broken arrow is caught
    layout_test.py --check ROOT    only checks the tree at ROOT

Each include that breaks an arrow is one line: the file, the line, the
include and the rule. The status is 1 when there is any.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

BOTTOM = {"dos", "common"}
SHARED = {"scan", "params"} | BOTTOM
# What each library folder may include besides itself.
BELOW = {
    "common": set(),
    "dos": {"common"},
    "scan": set(BOTTOM),
    "params": set(BOTTOM),
    "audit": set(SHARED),
    "groups": set(SHARED),
    "editors": set(SHARED),
    "export": set(SHARED),
    "viewer": set(SHARED),
    # The station tools to come sit beside export and viewer; web shows
    # what those make.
    "history": set(SHARED),
    "web": SHARED | {"export", "history", "viewer"},
    "os": set(BOTTOM),
    "fixtures": set(BOTTOM),
}
# Record layouts that the station tools read from the report programs.
LAYOUTS_OF = {"audit", "groups"}
LAYOUT_READERS = {"export", "viewer", "history", "web"}
# What only the mains and the tests build on.
TEST_SIDE = {"os", "tests/support", "fixtures"}
TEST_FOLDERS = {"tests/support", "tests", "fuzz"}
EVERY_FOLDER = set(BELOW) | {"programs"} | TEST_FOLDERS

# Includes that break an arrow and are known: their files are being
# reshaped. An entry that no longer matches a broken arrow fails the check,
# so that it is taken out with the fix.
KNOWN = set()

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
BUILD_MARK = "CMakeCache.txt"


def folder_of(path):
    """The folder (library) a path relative to the root belongs to."""
    parts = path.split("/")
    if parts[0] == "tests":
        return "tests/support" if len(parts) > 2 and parts[1] == "support" else "tests"
    return parts[0] if len(parts) > 1 else ""


def sources(root):
    """The .cc and .h files of the tree, relative to it, build folders left out."""
    found = []
    for top, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs
                         if not d.startswith(".") and not os.path.exists(os.path.join(top, d, BUILD_MARK)))
        for name in sorted(files):
            if name.endswith((".cc", ".h")):
                found.append(os.path.relpath(os.path.join(top, name), root).replace(os.sep, "/"))
    return found


def target_of(root, source, name):
    """The path an include names: beside the including file when it is there
    (the compiler looks there first), else below the root."""
    beside = os.path.normpath(os.path.join(os.path.dirname(source), name)).replace(os.sep, "/")
    if os.path.exists(os.path.join(root, beside)):
        return beside
    return os.path.normpath(name).replace(os.sep, "/")


def allowed(source, target):
    """None when source may include target, else the rule it breaks."""
    have, want = folder_of(source), folder_of(target)
    if target.startswith("../"):
        return "includes from outside the tree"
    if have not in EVERY_FOLDER:
        return f"{have or 'the top folder'}/ has no place in the layout"
    if want == have or have in TEST_FOLDERS:
        return None
    if want in TEST_SIDE:
        if have == "programs" or source.endswith("_test.cc"):
            return None
        return f"only the mains and the tests include {want}/"
    if have == "programs":
        return None if want in BELOW else f"programs may not include {want or 'the top folder'}/"
    if want in BELOW[have]:
        return None
    if have in LAYOUT_READERS and want in LAYOUTS_OF and target.endswith(".h"):
        return None
    return f"{have} may not include {want or 'the top folder'}/ (it may include {', '.join(sorted(BELOW[have])) or 'only itself'})"


def check(root):
    """Every include that breaks an arrow: (file, line, include, rule)."""
    broken = []
    for source in sources(root):
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                rule = allowed(source, target_of(root, source, m.group(1)))
                if rule:
                    broken.append((source, number, m.group(1), rule))
    return broken


def report(root):
    """Prints the broken arrows of the tree at root; True when there is none."""
    broken = check(root)
    met = set()
    clean = True
    for source, number, name, rule in broken:
        if (source, name) in KNOWN:
            met.add((source, name))
            continue
        print(f'{source}:{number}: #include "{name}": {rule}')
        clean = False
    for source, name in sorted(KNOWN - met):
        print(f'{source}: #include "{name}" is listed as known in {os.path.basename(__file__)} '
              "but breaks no arrow now: take it off the list")
        clean = False
    return clean


def copy_sources(root, copy):
    for source in sources(root):
        os.makedirs(os.path.join(copy, os.path.dirname(source)), exist_ok=True)
        shutil.copyfile(os.path.join(root, source), os.path.join(copy, source))


def add_include(copy, source, name):
    """Puts `#include "name"` after the first include of source; its line."""
    path = os.path.join(copy, source)
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    at = next(i for i, line in enumerate(lines) if INCLUDE.match(line)) + 1
    lines.insert(at, f'#include "{name}"\n')
    with open(path, "w", encoding="utf-8") as f:
        f.writelines(lines)
    return at + 1


# Arrows broken by hand on a copy of the tree, and ones that hold: the file,
# the include added to it, and whether the check must catch it.
CASES = [
    ("viewer/preview_files.cc", "os/atomic_file.h", True),        # the seam's Linux side
    ("common/record_file.cc", "audit/talsen.h", True),            # below includes above
    ("dos/dos_path.cc", "scan/queue.h", True),
    ("audit/talsen.cc", "groups/plu_list.h", True),               # a neighbour
    ("scan/queue.cc", "params/parameters.h", True),
    ("audit/talsen.cc", "tests/support/fakes.h", True),           # test support in a library
    ("params/parameters.cc", "fixtures/sample.h", True),
    ("groups/variants.cc", "programs/talsen2.cc", True),
    ("export/talcsv.cc", "../outside.h", True),
    ("audit/talsen.cc", "scan/queue.h", False),                   # one level down
    ("programs/talsen.cc", "dos/dos_path.h", False),              # two levels down
    ("export/work_exports.cc", "groups/variants.h", False),        # a record layout
    ("audit/sales_test.cc", "tests/support/fakes.h", False),      # a unit test
    ("os/terminal.cc", "dos/dos_path.h", False),
    ("dos/dos_path.cc", "common/cp437.h", False),
    ("groups/variants.cc", "variants.h", False),                  # beside itself
]


def self_test(root):
    """True when every case is judged as it should be on a copy of the tree."""
    failures = []
    with tempfile.TemporaryDirectory() as copy:
        copy_sources(root, copy)
        for source, name, caught in CASES:
            if not os.path.exists(os.path.join(copy, source)):
                failures.append(f"{source} is gone: pick another file for this case")
                continue
            saved = open(os.path.join(copy, source), encoding="utf-8").read()
            line = add_include(copy, source, name)
            found = [b for b in check(copy) if b[:3] == (source, line, name)]
            if caught and not found:
                failures.append(f'#include "{name}" added to {source}:{line} was not reported as broken')
            if not caught and found:
                failures.append(f'#include "{name}" added to {source}:{line} was reported: {found[0][3]}')
            with open(os.path.join(copy, source), "w", encoding="utf-8") as f:
                f.write(saved)
        # The command line itself: the broken tree ends with status 1 and
        # names the file, the line and the include.
        line = add_include(copy, "viewer/page_painter.cc", "os/terminal.h")
        run = subprocess.run([sys.executable, os.path.abspath(__file__), "--check", copy],
                             capture_output=True, text=True)
        expected = f'viewer/page_painter.cc:{line}: #include "os/terminal.h": '
        if run.returncode != 1 or expected not in run.stdout:
            failures.append(f"--check on a broken copy ended with {run.returncode} and said:\n{run.stdout}")
    for failure in failures:
        print("self-test:", failure)
    return not failures


def main(argv):
    if len(argv) == 3 and argv[1] == "--check":
        return 0 if report(argv[2]) else 1
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = os.path.abspath(argv[1])
    clean = report(root)
    checked = self_test(root)
    return 0 if clean and checked else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
