#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
"""Draws which part of the code depends on which, and fails on a circle.

A part is a header together with the source of the same name (form.h and
form.cpp are one part). Part A depends on part B when a file of A includes B's
header, or, given the compiled objects, when A's object uses a symbol that
B's object defines: a function declared in one header but defined in the
source of another part shows up that way.

The graph is one build's: of the arithmetics under table/arithmetic/ only the
chosen one is read, as only its folders are on that build's include path.

Usage: dependency_graph.py REPOSITORY [--arithmetic NAME] [--objects OBJ;OBJ;...] [--dot]
  --arithmetic is the build's POISSON_ARITHMETIC (x87 unless told);
  --dot prints the graph for Graphviz; otherwise one line per part.
Exits 1 and prints the circle when there is one. Stops with a message when
the graph would be a guess: an object whose source is not in the repository,
or an include that could be several files.
"""
import argparse
import os
import re
import subprocess
import sys

SOURCE_FOLDERS = ["app", "bench", "command_line", "error_text", "exception_flags", "fuzz", "platform", "software_arithmetic", "table", "tests",
                  "tools", "web/layout", "web/wasm"]
# One folder per arithmetic; a build compiles and includes the chosen one only.
ARITHMETICS = "table/arithmetic"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


class GraphError(Exception):
    pass


def part_of(path):
    """platform/include/platform/form.h and platform/form.cpp are platform/form;
    table/arithmetic/x87/include/table/extended.h is table/arithmetic/x87/extended."""
    folder, name = os.path.split(os.path.splitext(path)[0])
    folder = re.sub(r"/include/[^/]+(?=/|$)", "", folder, count=1)
    return f"{folder}/{name}"


def repository_files(root, arithmetic):
    """The C++ files of the folders the graph reads, of one arithmetic only."""
    chosen = f"{ARITHMETICS}/{arithmetic}/"
    if not os.path.isdir(os.path.join(root, chosen)):
        raise GraphError(f"no arithmetic {arithmetic} in {ARITHMETICS}/")
    for folder in SOURCE_FOLDERS:
        for directory, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                path = os.path.relpath(os.path.join(directory, name), root)
                if path.startswith(ARITHMETICS + "/") and not path.startswith(chosen):
                    continue
                if name.endswith((".h", ".cpp", ".c")):
                    yield path


def include_edges(root, files):
    """A quoted include is looked up beside the including file first, then in
    every folder that could be on an include path; it must name one file."""
    include_roots = sorted({os.path.dirname(f) for f in files} |
                           {f.split("/include/")[0] + "/include" for f in files if "/include/" in f})
    known = set(files)
    for path in files:
        with open(os.path.join(root, path), encoding="utf-8") as source:
            text = source.read()
        for included in INCLUDE.findall(text):
            beside = os.path.normpath(os.path.join(os.path.dirname(path), included))
            if beside in known:
                yield path, beside, "includes"
                continue
            targets = sorted({c for c in (os.path.normpath(os.path.join(r, included)) for r in include_roots)
                              if c in known})
            if len(targets) > 1:
                raise GraphError(f'{path}: "{included}" could be any of {", ".join(targets)}')
            if targets:
                yield path, targets[0], "includes"


def source_of(obj, files):
    """The file an object was compiled from. CMake names an object after its
    source's path below the target's folder, in the build folder's copy of
    that folder: build/table/CMakeFiles/table.dir/arithmetic/x87/environment.cpp.o
    is table/arithmetic/x87/environment.cpp."""
    built_in, _, below = obj.partition("/CMakeFiles/")
    source = below.partition(".dir/")[2].removesuffix(".o")
    matches = [f for f in files
               if ("/" + f).endswith("/" + source) and ("/" + built_in + "/").endswith("/" + f[:len(f) - len(source)])]
    if not matches:
        raise GraphError(f"{obj}: its source is none of the files the graph reads")
    if len(matches) > 1:
        raise GraphError(f"{obj}: its source could be any of {', '.join(matches)}")
    return matches[0]


def object_listing(objects):
    if not objects:
        return ""
    return subprocess.run(["nm", "-g", "-p", "-A"] + objects, capture_output=True, text=True, check=True).stdout


def symbol_edges(sources, listing):
    """Edges from an object's source that uses a symbol to the source whose
    object defines it, from nm's listing of the objects."""
    defined, used = {}, {}
    for line in listing.splitlines():
        obj, _, rest = line.partition(":")
        fields = rest.split()
        owner = sources[obj]
        if len(fields) == 2 and fields[0] == "U":
            used.setdefault(owner, set()).add(fields[1])
        elif len(fields) == 3 and fields[1] in "TDBR":  # strong definitions only
            defined.setdefault(fields[2], owner)
    for owner, symbols in used.items():
        for symbol in symbols:
            if symbol in defined and defined[symbol] != owner:
                yield owner, defined[symbol], "uses " + symbol


def dependency_graph(root, arithmetic, objects=(), listing=""):
    """The parts, each with the parts it depends on, and for each edge the
    first reason found for it."""
    files = sorted(repository_files(root, arithmetic))
    sources = {obj: source_of(obj, files) for obj in objects}
    graph, why = {}, {}
    for source, target, reason in list(include_edges(root, files)) + list(symbol_edges(sources, listing)):
        a, b = part_of(source), part_of(target)
        if a == b:
            continue
        graph.setdefault(a, set()).add(b)
        why.setdefault((a, b), f"{source} {reason} {target}")
    for f in files:
        graph.setdefault(part_of(f), set())
    return graph, why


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
    parser.add_argument("--arithmetic", default="x87")
    parser.add_argument("--objects", default="")
    parser.add_argument("--dot", action="store_true")
    arguments = parser.parse_args()
    objects = [o for o in arguments.objects.split(";") if o]
    try:
        graph, why = dependency_graph(arguments.repository, arguments.arithmetic, objects, object_listing(objects))
    except GraphError as error:
        print(f"dependency_graph.py: {error}", file=sys.stderr)
        return 2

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
