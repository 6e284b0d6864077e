#!/usr/bin/env python3
"""The format check itself: it finds a file the formatter would change, passes
a formatted tree, and looks into no build folder."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_format.py")
STYLE = os.path.join(HERE, "..", "..", ".clang-format")


def run(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class CheckFormat(unittest.TestCase):
    def tree(self, files):
        root = tempfile.mkdtemp()
        with open(STYLE) as f, open(os.path.join(root, ".clang-format"), "w") as out:
            out.write(f.read())
        for name, text in files.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        return root

    def test_cases(self):
        formatted = "int Twice(int x) { return 2 * x; }\n"
        cases = [
            ("formatted tree", {"a/Good.cpp": formatted}, 0, None),
            ("four-space indent", {"a/Bad.cpp": "int F() {\n    return 1;\n}\n"}, 1, "a/Bad.cpp"),
            ("header", {"a/Bad.h": "struct  S{int x;};\n"}, 1, "a/Bad.h"),
            ("build folder ignored", {"build-x/Bad.cpp": "int  F( ) {return 1;}\n", "a/Good.cpp": formatted}, 0, None),
            ("hidden folder ignored", {".git/Bad.cpp": "int  F( ) {return 1;}\n"}, 0, None),
            ("other files ignored", {"a/notes.txt": "int  F( ) {return 1;}\n"}, 0, None),
        ]
        for name, files, code, named in cases:
            with self.subTest(name):
                result = run(self.tree(files))
                self.assertEqual(result.returncode, code, result.stdout + result.stderr)
                if named:
                    self.assertIn(named + " is not formatted", result.stdout)

    def test_without_a_style_file_it_refuses(self):
        root = tempfile.mkdtemp()
        self.assertEqual(run(root).returncode, 2)


if __name__ == "__main__":
    unittest.main()
