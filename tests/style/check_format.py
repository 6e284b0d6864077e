#!/usr/bin/env python3
"""Fails when clang-format would change a C++ file of the tree.

usage: check_format.py <source root> [clang-format]
Every .cpp and .h under the root is checked, except build folders (any
folder whose name starts with "build") and hidden ones. Prints each file that
the formatter would change, with the first lines it would change.
"""
import concurrent.futures
import difflib
import os
import shutil
import subprocess
import sys


def cxx_files(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith(("build", ".")))
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                yield os.path.join(folder, name)


def unformatted(formatter, root, path):
    """The first changed lines of path as the formatter would write it, or None."""
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        original = f.read()
    result = subprocess.run([formatter, "--style=file", "--assume-filename=" + path, path],
                            cwd=root, capture_output=True, text=True, errors="surrogateescape")
    if result.returncode != 0:
        return "clang-format failed: " + result.stderr.strip()
    if result.stdout == original:
        return None
    diff = difflib.unified_diff(original.splitlines(), result.stdout.splitlines(), lineterm="", n=0)
    return "\n".join(list(diff)[2:12])


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = os.path.abspath(argv[1])
    formatter = argv[2] if len(argv) > 2 else shutil.which("clang-format")
    if not formatter:
        print("check_format: clang-format is not installed (scripts/install-deps installs it)", file=sys.stderr)
        return 2
    if not os.path.isfile(os.path.join(root, ".clang-format")):
        print("check_format: no .clang-format in " + root, file=sys.stderr)
        return 2
    files = list(cxx_files(root))
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        results = list(pool.map(lambda p: (p, unformatted(formatter, root, p)), files))
    bad = [(p, d) for p, d in results if d is not None]
    for path, diff in bad:
        print(os.path.relpath(path, root) + " is not formatted:\n" + diff + "\n")
    print("check_format: %d of %d files not formatted" % (len(bad), len(files)))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
