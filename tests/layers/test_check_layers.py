#!/usr/bin/env python3
"""Cases of the layer check on small trees made for each case: a tree whose
includes follow its CMake lists passes; an include up the order, an include
of a library that is not named, a cycle of libraries and a cycle of folders
fail, each naming where."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w', encoding='utf-8') as f:
            f.write(text)


def run_check(files, *arguments):
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, files)
        out = io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(out):
            code = check_layers.main([root] + list(arguments))
        return code, out.getvalue()


# Three folders, lowest first: base, middle, top.
LAYERED = {
    'base/CMakeLists.txt': 'kaveno_library(kaveno_base DEPS Threads::Threads)\n',
    'base/Clock.h': '#pragma once\n#include <cstdint>\n',
    'base/Clock.cpp': '#include "base/Clock.h"\n',
    'middle/CMakeLists.txt': '# the middle layer\nkaveno_library(kaveno_middle DEPS kaveno_base)\n',
    'middle/Store.h': '#pragma once\n#include "base/Clock.h"\n',
    'middle/Store.cpp': '#include "middle/Store.h"\n',
    'top/CMakeLists.txt': 'kaveno_library(kaveno_top DEPS kaveno_middle)\n'
                          'target_link_libraries(kaveno_top PUBLIC Boost::boost)\n',
    'top/View.cpp': '#include "top/View.h"\n#include "middle/Store.h"\n#include "base/Clock.h"\n',
    'top/View.h': '#pragma once\n',
    'tests/top/ViewTest.cpp': '#include "top/View.h"\n#include "tests/fixtures/Anything.h"\n',
}


class LayerCheck(unittest.TestCase):
    def test_includes_down_the_declared_order_pass(self):
        code, out = run_check(LAYERED)
        self.assertEqual(code, 0, out)
        self.assertIn('layers hold', out)

    def test_the_order_is_printed_lowest_first(self):
        code, out = run_check(LAYERED, '--order')
        self.assertEqual(code, 0, out)
        self.assertEqual(out.split('\n')[:3], ['1. base', '2. middle', '3. top'])

    def test_failures(self):
        cases = [
            # (what, the changed files, what the finding names)
            ('an include up the order',
             {'base/Clock.cpp': '#include "base/Clock.h"\n\n#include "top/View.h"\n'},
             ['base/Clock.cpp:3: includes top/View.h of kaveno_top, which kaveno_base does not depend on']),
            ('an include in angle brackets up the order',
             {'middle/Store.h': '#pragma once\n#include <top/View.h>\n'},
             ['middle/Store.h:2: includes top/View.h of kaveno_top']),
            ('an include of a library that is not named',
             {'side/CMakeLists.txt': 'kaveno_library(kaveno_side DEPS kaveno_base)\n',
              'side/Side.h': '#pragma once\n',
              'middle/Store.cpp': '#include "middle/Store.h"\n#include "side/Side.h"\n'},
             ['middle/Store.cpp:2: includes side/Side.h of kaveno_side, which kaveno_middle does not depend on']),
            ('a cycle of libraries in the lists',
             {'base/CMakeLists.txt': 'kaveno_library(kaveno_base DEPS kaveno_top)\n'},
             ['library cycle in the CMake lists: kaveno_base -> kaveno_top -> kaveno_middle -> kaveno_base',
              'base/CMakeLists.txt:1', 'folder cycle in the CMake lists']),
            # Libraries without a cycle can still tie two folders together:
            # a library inside base's folder that builds on top.
            ('a cycle of folders through a library in a sub-folder',
             {'base/link/CMakeLists.txt': 'kaveno_library(kaveno_base_link DEPS kaveno_top)\n',
              'base/link/Link.cpp': '#include "top/View.h"\n'},
             ['folder cycle in the CMake lists: base -> top -> middle -> base',
              'folder cycle in the includes: base -> top -> base',
              'base/link/Link.cpp:1 includes top']),
            ('a source file that no library builds',
             {'loose/Loose.cpp': '#include "base/Clock.h"\n'},
             ['loose/Loose.cpp: belongs to no library']),
            ('a system header outside the floors that may reach the system',
             {'top/View.cpp': '#include "top/View.h"\n#include <string>\n#include <unistd.h>\n'},
             ['top/View.cpp:3: includes the system header unistd.h, which only platform/, utility/, rpc/ may']),
            ('a socket header outside those floors',
             {'middle/Store.cpp': '#include "middle/Store.h"\n#include <sys/socket.h>\n'},
             ['middle/Store.cpp:2: includes the system header sys/socket.h']),
            ('SDL outside the GUI kit\'s floor',
             {'utility/CMakeLists.txt': 'kaveno_library(kaveno_utility DEPS kaveno_base)\n',
              'utility/Screen.cpp': '#include <SDL2/SDL.h>\n'},
             ['utility/Screen.cpp:1: includes SDL2/SDL.h, which only platform/ may']),
            ('the bottom floor naming the controls',
             {'platform/CMakeLists.txt': 'kaveno_library(kaveno_platform DEPS Threads::Threads)\n',
              'platform/Kit.h': '#pragma once\n// A kit object.\nnamespace KPN { namespace Controls { class X; } }\n'},
             ["platform/Kit.h:3: platform/ names the runtime's controls"]),
            ('a library that names a library nobody builds',
             {'top/CMakeLists.txt': 'kaveno_library(kaveno_top DEPS kaveno_middle kaveno_gone)\n'},
             ['top/CMakeLists.txt:1: kaveno_top names kaveno_gone, which no folder builds']),
        ]
        for what, changes, findings in cases:
            with self.subTest(what):
                files = dict(LAYERED)
                files.update(changes)
                code, out = run_check(files)
                self.assertEqual(code, 1, out)
                for finding in findings:
                    self.assertIn(finding, out)

    def test_the_floors_named_for_the_system_may_reach_it(self):
        files = dict(LAYERED)
        files.update({
            'platform/CMakeLists.txt': 'kaveno_library(kaveno_platform DEPS Threads::Threads)\n',
            'platform/Files.cpp': '#include <sys/stat.h>\n#include <SDL2/SDL.h>\n#include <unistd.h>\n',
            'utility/CMakeLists.txt': 'kaveno_library(kaveno_utility DEPS kaveno_platform)\n',
            'utility/Socket.cpp': '#include <sys/socket.h>\n#include <ctime>\n#include <errno.h>\n',
            'tests/top/ProcessTest.cpp': '#include <unistd.h>\n',
        })
        code, out = run_check(files)
        self.assertEqual(code, 0, out)

    def test_includes_of_tests_and_of_missing_files_are_not_read(self):
        files = dict(LAYERED)
        files['base/Clock.cpp'] = '#include "base/Clock.h"\n#include "top/NotThere.h"\n#include <string>\n'
        code, out = run_check(files)
        self.assertEqual(code, 0, out)


if __name__ == '__main__':
    unittest.main()
