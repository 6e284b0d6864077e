#!/usr/bin/env python3
"""Checks that every #include of the runtime's folders runs down the layers.

The layers are written once, in the CMake lists: each library's allowed
dependencies are the libraries its kaveno_library(... DEPS ...) and
target_link_libraries(...) name. This script reads those lists and the
includes of every source file (no build needed) and fails on

  - an include of a file of another library that the including library does
    not depend on (what its lists name, and what those name in turn, as
    CMake hands them on);
  - a cycle between libraries in the CMake lists;
  - a cycle between top-level folders, in the lists or in the includes;
  - an include of an operating-system header (POSIX, Linux) or of SDL
    outside the floors that the README names for them;
  - a file of platform/ that names the runtime's controls.

Each finding names the file and line. --order prints the folders, lowest
first, as the lists declare them.
"""
import argparse
import os
import re
import sys
from collections import defaultdict

SOURCE_EXTENSIONS = ('.h', '.hpp', '.cpp', '.c', '.inl')
# Folders that hold no runtime library: tests, benchmarks, build outputs.
SKIPPED_FOLDERS = {'tests', 'bench', 'cmake', 'scripts', 'build'}

# The floors that may reach the operating system directly, as the README's
# "Layout" names them; SDL is the GUI kit's alone.
OS_FLOORS = ('platform', 'utility', 'rpc')
SDL_FLOORS = ('platform',)
OS_HEADER = re.compile(r'^\s*#\s*include\s*<((?:sys|netinet|arpa|net|linux)/[^>]+|'
                       r'(?:unistd|fcntl|poll|pthread|dlfcn|dirent|signal|spawn|semaphore|termios|netdb|'
                       r'ifaddrs|sched|pwd|grp|syslog|mqueue)\.h)>')
SDL_HEADER = re.compile(r'^\s*#\s*include\s*[<"](SDL2?/[^">]+|SDL\.h)[">]')
CONTROLS_NAME = re.compile(r'\bKPN::Controls\b|\bnamespace\s+Controls\b')

COMMAND = re.compile(r'\b(kaveno_library|target_link_libraries|add_library|add_executable)\s*\(([^)]*)\)',
                     re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')


def strip_cmake_comments(text):
    return '\n'.join(line.split('#', 1)[0] for line in text.splitlines())


def top_folders(root):
    return sorted(d for d in os.listdir(root)
                  if os.path.isdir(os.path.join(root, d)) and not d.startswith('.')
                  and d not in SKIPPED_FOLDERS and not d.startswith('build'))


class Layers:
    def __init__(self, root):
        self.root = root
        self.folders = top_folders(root)
        self.library_dir = {}           # target -> folder relative to root
        self.deps = defaultdict(set)    # target -> named kaveno targets
        self.deps_where = {}            # (target, dep) -> "CMakeLists.txt:line"
        self.errors = []
        self._reach = {}
        self._read_lists()

    def _read_lists(self):
        for folder in self.folders:
            for dirpath, dirnames, filenames in os.walk(os.path.join(self.root, folder)):
                dirnames.sort()
                if 'CMakeLists.txt' not in filenames:
                    continue
                path = os.path.join(dirpath, 'CMakeLists.txt')
                rel_dir = os.path.relpath(dirpath, self.root)
                with open(path, encoding='utf-8') as f:
                    text = strip_cmake_comments(f.read())
                for m in COMMAND.finditer(text):
                    line = text.count('\n', 0, m.start()) + 1
                    words = m.group(2).split()
                    if not words:
                        continue
                    target = words[0]
                    where = '%s:%d' % (os.path.join(rel_dir, 'CMakeLists.txt'), line)
                    if m.group(1) in ('kaveno_library', 'add_library', 'add_executable'):
                        self.library_dir.setdefault(target, rel_dir)
                    if m.group(1) in ('kaveno_library', 'target_link_libraries'):
                        for dep in words[1:]:
                            if dep.startswith('kaveno_') and dep != target:
                                self.deps[target].add(dep)
                                self.deps_where.setdefault((target, dep), where)
        # An executable in a library's folder (tagprobe beside kaveno_tool)
        # is not the owner of that folder's files.
        self.dir_library = {}
        for target, d in sorted(self.library_dir.items()):
            if target.startswith('kaveno_') or d not in self.dir_library:
                self.dir_library[d] = target
        for target in list(self.deps):
            for dep in self.deps[target]:
                if dep not in self.library_dir:
                    self.errors.append('%s: %s names %s, which no folder builds'
                                       % (self.deps_where[(target, dep)], target, dep))

    def reach(self, target):
        """Every library that target names, and what those name in turn:
        CMake hands a library's dependencies on to its users."""
        if target not in self._reach:
            seen, todo = set(), list(self.deps.get(target, ()))
            while todo:
                dep = todo.pop()
                if dep not in seen:
                    seen.add(dep)
                    todo.extend(self.deps.get(dep, ()))
            self._reach[target] = seen
        return self._reach[target]

    def library_of(self, rel_path):
        d = os.path.dirname(rel_path)
        while d:
            if d in self.dir_library:
                return self.dir_library[d]
            d = os.path.dirname(d)
        return None

    @staticmethod
    def top(rel_path):
        return rel_path.split('/', 1)[0]

    def sources(self):
        for folder in self.folders:
            for dirpath, dirnames, filenames in os.walk(os.path.join(self.root, folder)):
                dirnames.sort()
                for name in sorted(filenames):
                    if name.endswith(SOURCE_EXTENSIONS):
                        yield os.path.relpath(os.path.join(dirpath, name), self.root)

    def includes(self):
        """(file, line, included path) of every include of a file of the tree."""
        for rel in self.sources():
            with open(os.path.join(self.root, rel), encoding='utf-8', errors='replace') as f:
                for number, text in enumerate(f, 1):
                    m = INCLUDE.match(text)
                    if not m:
                        continue
                    target = m.group(1)
                    if os.path.isfile(os.path.join(self.root, target)):
                        yield rel, number, os.path.normpath(target)
                    else:
                        local = os.path.normpath(os.path.join(os.path.dirname(rel), target))
                        if os.path.isfile(os.path.join(self.root, local)):
                            yield rel, number, local

    def system_findings(self):
        """Includes of the operating system or of SDL outside their floors,
        and files of platform/ that name the controls."""
        findings = []
        for rel in self.sources():
            folder = self.top(rel)
            with open(os.path.join(self.root, rel), encoding='utf-8', errors='replace') as f:
                for number, text in enumerate(f, 1):
                    os_header = OS_HEADER.match(text)
                    sdl_header = SDL_HEADER.match(text)
                    if os_header and folder not in OS_FLOORS:
                        findings.append('%s:%d: includes the system header %s, which only %s may'
                                        % (rel, number, os_header.group(1),
                                           ', '.join(f + '/' for f in OS_FLOORS)))
                    if sdl_header and folder not in SDL_FLOORS:
                        findings.append('%s:%d: includes %s, which only %s may'
                                        % (rel, number, sdl_header.group(1),
                                           ', '.join(f + '/' for f in SDL_FLOORS)))
                    if folder == 'platform' and CONTROLS_NAME.search(text.split('//', 1)[0]):
                        findings.append('%s:%d: platform/ names the runtime\'s controls' % (rel, number))
        return findings

    def folder_deps(self):
        """Top-level folder -> folders its libraries name, with where they do."""
        result = defaultdict(dict)
        for target, deps in self.deps.items():
            if target not in self.library_dir:
                continue
            a = self.top(self.library_dir[target])
            for dep in deps:
                if dep in self.library_dir:
                    b = self.top(self.library_dir[dep])
                    if a != b:
                        result[a].setdefault(b, self.deps_where[(target, dep)])
        return result

    def check(self):
        errors = list(self.errors)
        for cycle in find_cycles({t: set(d) for t, d in self.deps.items()}):
            errors.append('library cycle in the CMake lists: %s (%s)' % (
                ' -> '.join(cycle),
                ', '.join(self.deps_where[(a, b)] for a, b in zip(cycle, cycle[1:]))))
        declared = self.folder_deps()
        for cycle in find_cycles({a: set(b) for a, b in declared.items()}):
            errors.append('folder cycle in the CMake lists: %s (%s)' % (
                ' -> '.join(cycle),
                ', '.join(declared[a][b] for a, b in zip(cycle, cycle[1:]))))
        for rel in self.sources():
            if self.library_of(rel) is None:
                errors.append('%s: belongs to no library (no CMakeLists.txt builds its folder)' % rel)
        included = defaultdict(dict)
        for rel, number, target in self.includes():
            a, b = self.library_of(rel), self.library_of(target)
            if a is None or b is None:
                continue
            if a != b and b not in self.reach(a):
                errors.append('%s:%d: includes %s of %s, which %s does not depend on'
                              % (rel, number, target, b, a))
            fa, fb = self.top(rel), self.top(target)
            if fa != fb:
                included[fa].setdefault(fb, '%s:%d' % (rel, number))
        for cycle in find_cycles({a: set(b) for a, b in included.items()}):
            errors.append('folder cycle in the includes: %s (%s)' % (
                ' -> '.join(cycle),
                ', '.join('%s includes %s' % (included[a][b], b)
                          for a, b in zip(cycle, cycle[1:]))))
        errors.extend(self.system_findings())
        return errors

    def order(self):
        """Folders, lowest first: each after every folder it depends on."""
        declared = self.folder_deps()
        placed, result = set(), []
        while len(placed) < len(self.folders):
            ready = [f for f in self.folders if f not in placed
                     and all(d in placed for d in declared.get(f, {}))]
            if not ready:
                return None
            # One level at a time: folders of one level do not depend on each other.
            result.append(ready)
            placed.update(ready)
        return result


def find_cycles(graph):
    """One cycle (a list closing on its first node) per strongly connected
    component of more than one node."""
    index, low, stack, on_stack, components = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                components.append(set(component))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    cycles = []
    for component in components:
        start = min(component)
        # Shortest way back to start inside the component.
        paths, frontier = {start: [start]}, [start]
        found = None
        while frontier and not found:
            nxt = []
            for v in frontier:
                for w in sorted(graph.get(v, ())):
                    if w == start:
                        found = paths[v] + [start]
                        break
                    if w in component and w not in paths:
                        paths[w] = paths[v] + [w]
                        nxt.append(w)
                if found:
                    break
            frontier = nxt
        cycles.append(found)
    return sorted(cycles)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('root', nargs='?', default=os.path.join(os.path.dirname(__file__), '..', '..'))
    parser.add_argument('--order', action='store_true', help='print the declared folder order')
    args = parser.parse_args(argv)
    layers = Layers(os.path.abspath(args.root))
    if args.order:
        levels = layers.order()
        if levels is None:
            print('the folders depend on each other in a cycle', file=sys.stderr)
            return 1
        for n, level in enumerate(levels, 1):
            print('%d. %s' % (n, ' '.join(level)))
        return 0
    errors = layers.check()
    for e in errors:
        print(e)
    if errors:
        print('%d finding(s)' % len(errors))
        return 1
    print('layers hold: %d folders, %d libraries' % (len(layers.folders), len(layers.library_dir)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
