#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
"""Draws which part of the code depends on which, and fails on a circle.

A part is a header together with the source of the same name (form.h and
form.cpp are one part). Part A depends on part B when a file of A includes B's
header, or, given the compiled objects, when A's object uses a symbol that
B's object defines: a function declared in one header but defined in the
source of another part shows up that way.

Usage: dependency_graph.py REPOSITORY [--objects OBJ;OBJ;...] [--dot]
  --dot prints the graph for Graphviz; otherwise one line per part.
Exits 1 and prints the circle when there is one.
"""
import argparse
import os
import re
import subprocess
import sys

SOURCE_FOLDERS = ["app", "bench", "error_text", "fuzz", "platform", "table", "tests", "tools"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def part_of(path):
    """platform/include/platform/form.h and platform/form.cpp are platform/form."""
    folder, name = os.path.split(os.path.splitext(path)[0])
    parts = folder.split("/")
    if len(parts) >= 3 and parts[1] == "include" and parts[2] == parts[0]:
        folder = "/".join([parts[0]] + parts[3:])
    return f"{folder}/{name}"


def repository_files(root):
    for folder in SOURCE_FOLDERS:
        for directory, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if name.endswith((".h", ".cpp", ".c")):
                    yield os.path.relpath(os.path.join(directory, name), root)


def include_edges(root, files):
    include_roots = sorted({os.path.dirname(f) for f in files} |
                           {f.split("/include/")[0] + "/include" for f in files if "/include/" in f})
    known = set(files)
    for path in files:
        with open(os.path.join(root, path), encoding="utf-8") as source:
            text = source.read()
        for included in INCLUDE.findall(text):
            candidates = [os.path.normpath(os.path.join(os.path.dirname(path), included))]
            candidates += [os.path.normpath(os.path.join(r, included)) for r in include_roots]
            target = next((c for c in candidates if c in known), None)
            if target is not None:
                yield path, target, "includes"


def symbol_edges(files, objects):
    """Edges from an object that uses a symbol to the object that defines it."""
    if not objects:
        return
    listing = subprocess.run(["nm", "-g", "-p", "-A"] + objects, capture_output=True, text=True, check=True).stdout
    defined, used = {}, {}
    for line in listing.splitlines():
        obj, _, rest = line.partition(":")
        fields = rest.split()
        # Objects are named after their source: .../CMakeFiles/platform.dir/form.cpp.o
        source = os.path.basename(obj).removesuffix(".o")
        built_in = obj.split("/CMakeFiles/")[0]
        owner = next((f for f in files if f.endswith("/" + source) and built_in.endswith(os.path.dirname(f))), source)
        if len(fields) == 2 and fields[0] == "U":
            used.setdefault(owner, set()).add(fields[1])
        elif len(fields) == 3 and fields[1] in "TDBR":  # strong definitions only
            defined.setdefault(fields[2], owner)
    for owner, symbols in used.items():
        for symbol in symbols:
            if symbol in defined and defined[symbol] != owner:
                yield owner, defined[symbol], "uses " + symbol


def demangled(text):
    return subprocess.run(["c++filt"], input=text, capture_output=True, text=True).stdout.strip() or text


def find_circle(graph):
    state, stack = {}, []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for successor in sorted(graph.get(node, ())):
            if state.get(successor) == "open":
                return stack[stack.index(successor):] + [successor]
            if successor not in state:
                circle = visit(successor)
                if circle:
                    return circle
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            circle = visit(node)
            if circle:
                return circle
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("repository")
    parser.add_argument("--objects", default="")
    parser.add_argument("--dot", action="store_true")
    arguments = parser.parse_args()
    root = arguments.repository
    files = sorted(repository_files(root))
    objects = [o for o in arguments.objects.split(";") if o]

    graph, why = {}, {}
    for source, target, reason in list(include_edges(root, files)) + list(symbol_edges(files, objects)):
        a, b = part_of(source), part_of(target)
        if a == b:
            continue
        graph.setdefault(a, set()).add(b)
        why.setdefault((a, b), f"{source} {reason} {target}")
    for f in files:
        graph.setdefault(part_of(f), set())

    if arguments.dot:
        print("digraph parts {")
        for a in sorted(graph):
            for b in sorted(graph[a]):
                print(f'  "{a}" -> "{b}";')
        print("}")
    else:
        for a in sorted(graph):
            print(f"{a} -> {', '.join(sorted(graph[a])) or '(nothing)'}")

    circle = find_circle(graph)
    if circle:
        print("\ncircle: " + " -> ".join(circle), file=sys.stderr)
        for a, b in zip(circle, circle[1:]):
            print(f"  {demangled(why[(a, b)])}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
