#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
"""The structure check on a small tree laid out like the repository: it must
find each object's own source or stop, take the build's arithmetic.h, and see
a circle that runs through an object in an arithmetic's folder."""
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dependency_graph  # noqa: E402

TREE = {
    "platform/include/platform/form.h": "",
    "platform/form.cpp": '#include "platform/form.h"\n',
    "software_arithmetic/add.cpp": "",
    "table/include/table/floating_point.h": "",
    "table/floating_point.cpp": '#include "table/floating_point.h"\n',
    "table/run_table.cpp": '#include "arithmetic.h"\n',
    "table/arithmetic/software/arithmetic.h": "",
    "table/arithmetic/software/environment.cpp": '#include "table/floating_point.h"\n',
    "table/arithmetic/x87/arithmetic.h": "",
    "table/arithmetic/x87/environment.cpp": '#include "table/floating_point.h"\n',
    "table/arithmetic/x87/include/table/extended.h": "",
}

# floating_point.cpp calls a function that the x87's environment.cpp defines.
OBJECTS = ["build/table/CMakeFiles/table.dir/floating_point.cpp.o",
           "build/table/CMakeFiles/table.dir/arithmetic/x87/environment.cpp.o"]
LISTING = (f"{OBJECTS[0]}:                 U ClearFlags\n"
           f"{OBJECTS[1]}:0000000000000010 T ClearFlags\n")


def write_tree(root, tree):
    for path, text in tree.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as file:
            file.write(text)


class DependencyGraphTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.root = folder.name
        write_tree(self.root, TREE)

    def test_part_of(self):
        for path, part in [
            ("platform/include/platform/form.h", "platform/form"),
            ("platform/form.cpp", "platform/form"),
            ("table/arithmetic/x87/include/table/extended.h", "table/arithmetic/x87/extended"),
        ]:
            with self.subTest(path):
                self.assertEqual(dependency_graph.part_of(path), part)

    def test_object_to_source(self):
        files = list(dependency_graph.repository_files(self.root, "x87"))
        for obj, source in [
            ("build/table/CMakeFiles/table.dir/arithmetic/x87/environment.cpp.o", "table/arithmetic/x87/environment.cpp"),
            ("/home/b/platform/CMakeFiles/platform.dir/form.cpp.o", "platform/form.cpp"),
            ("b/software_arithmetic/CMakeFiles/software_arithmetic.dir/add.cpp.o", "software_arithmetic/add.cpp"),
            ("build/table/CMakeFiles/table.dir/arithmetic/software/environment.cpp.o", None),  # not this build's
            ("build/tests/CMakeFiles/tests.dir/form.cpp.o", None),  # a form.cpp, but platform's
            ("build/table/CMakeFiles/table.dir/generated.cpp.o", None),
        ]:
            with self.subTest(obj):
                if source is None:
                    with self.assertRaises(dependency_graph.GraphError):
                        dependency_graph.source_of(obj, files)
                else:
                    self.assertEqual(dependency_graph.source_of(obj, files), source)

    def test_arithmetic_h_is_the_builds(self):
        for arithmetic in ["x87", "software"]:
            with self.subTest(arithmetic):
                graph, _ = dependency_graph.dependency_graph(self.root, arithmetic)
                self.assertEqual(graph["table/run_table"], {f"table/arithmetic/{arithmetic}/arithmetic"})

    def test_include_of_a_name_in_two_folders_stops(self):
        write_tree(self.root, {"tests/a/support.h": "", "tests/b/support.h": "",
                               "tools/tool.cpp": '#include "support.h"\n'})
        with self.assertRaisesRegex(dependency_graph.GraphError, "tests/a/support.h, tests/b/support.h"):
            dependency_graph.dependency_graph(self.root, "x87")

    def test_circle_through_an_arithmetic_object(self):
        graph, _ = dependency_graph.dependency_graph(self.root, "x87", OBJECTS, LISTING)
        self.assertEqual(dependency_graph.find_circle(graph),
                         ["table/arithmetic/x87/environment", "table/floating_point", "table/arithmetic/x87/environment"])


if __name__ == "__main__":
    unittest.main()
