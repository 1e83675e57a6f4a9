#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
"""scripts/test's verdict, with its stages' commands replaced by stand-ins
(stand_in_stages.sh): a stage of any lane that fails, is killed, runs past its
bound or waits past its bound fails the run and is named; a stage that checked
nothing is named as skipped and fails the run under CI; SIGINT to the process
group (as Ctrl+C sends it) or SIGTERM ends every stage and every process they
started; and the page's test files are found by their names.

    /usr/bin/python3 tests/scripts/verdict_test.py
"""
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
import uuid
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
STAND_INS = ROOT / 'tests' / 'scripts' / 'stand_in_stages.sh'
# Bounds that only catch a hang of what is tested.
RUN_BOUND = 120
READER_BOUND = 60


def processes_carrying(token):
    """The processes whose environment holds VERDICT_RUN=token (a zombie's is empty)."""
    found = []
    for entry in Path('/proc').iterdir():
        if not entry.name.isdigit():
            continue
        try:
            environment = (entry / 'environ').read_bytes()
        except OSError:
            continue
        if f'VERDICT_RUN={token}'.encode() in environment.split(b'\0'):
            found.append(int(entry.name))
    return found


class Run:
    """One run of scripts/test with stand-in stages, in a folder of its own."""

    def __init__(self, plans=None, ci=False, bounds=None, script=ROOT / 'scripts' / 'test'):
        self.control = Path(tempfile.mkdtemp(prefix='verdict-'))
        self.token = uuid.uuid4().hex
        (self.control / 'plan').mkdir()
        (self.control / 'fifo').mkdir()
        for stage, plan in (plans or {}).items():
            (self.control / 'plan' / stage).write_text(plan)
            if plan == 'block':
                os.mkfifo(self.control / 'fifo' / stage)
                os.mkfifo(self.control / 'fifo' / f'{stage}.escaped')
        for name, seconds in (bounds or {}).items():
            (self.control / name).write_text(str(seconds))
        environment = {k: v for k, v in os.environ.items() if k != 'CI'}
        environment.update(POISSON_TEST_STAND_INS=str(STAND_INS), VERDICT_CONTROL=str(self.control),
                           VERDICT_RUN=self.token)
        if ci:
            environment['CI'] = 'true'
        # Started as from a terminal: a group of its own, SIGINT not ignored
        # whatever the caller ignores.
        # Its output goes to a file, which nothing it leaves behind can hold
        # open as it could a pipe.
        self.log = self.control / 'output'
        with open(self.log, 'w') as log:
            self.process = subprocess.Popen(
                [str(script)], env=environment, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                start_new_session=True, preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
        self.writers = []

    def hold(self, stage):
        """Returns once the blocking stage's two readers are there, and keeps them waiting."""
        for name in (stage, f'{stage}.escaped'):
            deadline = time.monotonic() + READER_BOUND
            while True:
                try:
                    self.writers.append(os.open(self.control / 'fifo' / name, os.O_WRONLY | os.O_NONBLOCK))
                    break
                except OSError:  # no reader yet
                    if time.monotonic() > deadline or self.process.poll() is not None:
                        raise AssertionError(f'stage {stage} never started to read {name}')
                    time.sleep(0.05)

    def finish(self):
        """Waits for scripts/test to end, and notes what it left running."""
        self.process.wait(timeout=RUN_BOUND)
        self.survivors = processes_carrying(self.token)
        for writer in self.writers:
            os.close(writer)
        self.output = self.log.read_text()
        ran = self.control / 'ran'
        self.ran = ran.read_text().split() if ran.exists() else []
        return self

    def close(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        for pid in processes_carrying(self.token):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.control, ignore_errors=True)


def run(**options):
    started = Run(**options)
    try:
        return started.finish()
    finally:
        started.close()


def stage_lines(output):
    """{stage: (lane, what followed its name)} from the lines a stage reports."""
    lines = {}
    for line in output.splitlines():
        match = re.match(r'(\S+) +(\S+) +(ok in|skipped:|FAILED after)', line)
        if match:
            lines[match[2]] = (match[1], line)
    return lines


class Verdict(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        passed = run()
        cls.passed = passed
        cls.stages = stage_lines(passed.output)

    def test_every_stage_passing_passes_the_run(self):
        self.assertEqual(self.passed.process.returncode, 0, self.passed.output)
        self.assertIn('scripts/test: every stage passed', self.passed.output)
        self.assertEqual(sorted(self.passed.ran), sorted(self.stages))
        # The stages ran in the first part and in five lanes beside it.
        self.assertEqual(len({lane for lane, _ in self.stages.values()}), 6, self.passed.output)

    def test_a_stage_that_fails_fails_the_run_and_is_named(self):
        for stage, (lane, _) in self.stages.items():
            for plan, why in (('fail', 'exit status 1'), ('kill', 'killed by SIGKILL')):
                with self.subTest(stage=stage, plan=plan):
                    failed = run(plans={stage: plan})
                    self.assertNotEqual(failed.process.returncode, 0, failed.output)
                    reported = stage_lines(failed.output)
                    self.assertIn(stage, reported, failed.output)
                    self.assertRegex(reported[stage][1], rf'^{lane} +{stage} +FAILED after \d+ s \({why}\)')
                    if plan == 'fail':
                        self.assertIn(f'stand-in {stage} failed', failed.output)
                    self.assertIn('scripts/test: FAILED', failed.output)

    def test_a_stage_past_its_bound_is_ended_and_fails_the_run(self):
        stage = next(name for name, (lane, _) in self.stages.items() if lane != 'first')
        for plan, bound, why in (('block', 'stage_bound', 'still running after 1 s, ended'),
                                 ('await', 'await_bound', "exit status 1")):
            with self.subTest(plan=plan):
                failed = run(plans={stage: plan}, bounds={bound: 1})
                self.assertEqual(failed.process.returncode, 1, failed.output)
                self.assertIn(f'({why})', stage_lines(failed.output)[stage][1])
                if plan == 'await':
                    self.assertIn("waited 1 s for 'never-reached'", failed.output)
                self.assertEqual(failed.survivors, [], failed.output)

    def test_what_a_stage_leaves_running_ends_with_it(self):
        stage = next(name for name, (lane, _) in self.stages.items() if lane != 'first')
        left = run(plans={stage: 'leave'})
        self.assertEqual(left.process.returncode, 0, left.output)
        self.assertEqual(left.survivors, [], left.output)

    def test_a_stage_that_checked_nothing_is_named_and_fails_under_ci(self):
        stage = next(name for name, (lane, _) in self.stages.items() if lane != 'first')
        for ci in (False, True):
            with self.subTest(ci=ci):
                skipped = run(plans={stage: 'skip'}, ci=ci)
                line = stage_lines(skipped.output)[stage][1]
                if ci:
                    self.assertEqual(skipped.process.returncode, 1, skipped.output)
                    self.assertIn('FAILED after', line)
                    self.assertIn('checked nothing, which fails under CI', line)
                else:
                    self.assertEqual(skipped.process.returncode, 0, skipped.output)
                    self.assertIn('skipped: the stand-in had nothing to check', line)
                    self.assertIn(f'passed, but these stages checked nothing: {stage}', skipped.output)

    def test_the_licences_outside_a_git_work_tree_are_skipped(self):
        # scripts/test and what it sources, copied where no git work tree is.
        with tempfile.TemporaryDirectory() as copy:
            (Path(copy) / 'scripts').mkdir()
            for name in ('test', 'lanes'):
                shutil.copy2(ROOT / 'scripts' / name, Path(copy) / 'scripts' / name)
            for ci in (False, True):
                with self.subTest(ci=ci):
                    skipped = run(plans={'licences': 'real'}, ci=ci, script=Path(copy) / 'scripts' / 'test')
                    line = stage_lines(skipped.output)['licences'][1]
                    self.assertIn('not a git work tree', line)
                    self.assertEqual(skipped.process.returncode, 1 if ci else 0, skipped.output)


class Interruption(unittest.TestCase):
    """Every lane's first stage (or the first part's) holds; then the run is
    interrupted, and nothing it started may be left."""

    def interrupt(self, held, send):
        started = Run(plans={stage: 'block' for stage in held})
        try:
            for stage in held:
                started.hold(stage)
            send(started.process.pid)
            started.finish()
            self.assertEqual(started.survivors, [], started.output)
            return started
        finally:
            started.close()

    def test_sigint_or_sigterm_ends_every_stage_and_what_it_started(self):
        passed = run()
        first_in_lane = {}
        for stage, (lane, _) in stage_lines(passed.output).items():
            first_in_lane.setdefault(lane, stage)
        lanes = [stage for lane, stage in first_in_lane.items() if lane != 'first']
        cases = (
            ('Ctrl+C in the lanes', lanes, lambda pid: os.killpg(pid, signal.SIGINT), 130, 'SIGINT'),
            ('SIGTERM in the lanes', lanes, lambda pid: os.kill(pid, signal.SIGTERM), 143, 'SIGTERM'),
            ('Ctrl+C in the first part', [first_in_lane['first']], lambda pid: os.killpg(pid, signal.SIGINT),
             130, 'SIGINT'),
        )
        for name, held, send, status, signal_name in cases:
            with self.subTest(name):
                stopped = self.interrupt(held, send)
                self.assertEqual(stopped.process.returncode, status, stopped.output)
                self.assertIn(f'scripts/test: stopped by {signal_name}', stopped.output)


class TestDiscovery(unittest.TestCase):
    """The page's test files are found by their names: *_browser_test.mjs in
    the browsers, every other *_test.mjs under Node."""

    def find(self, kind, folder):
        return subprocess.run([str(ROOT / 'scripts' / 'find-web-tests'), kind, str(folder)],
                              capture_output=True, text=True)

    def test_kinds_told_apart_by_name(self):
        uses_tests = "import { it } from 'node:test';\n"
        cases = (
            # files, node tests, browser tests (None: the lister fails)
            ({'a_test.mjs': uses_tests, 'b_browser_test.mjs': uses_tests, 'helper.mjs': 'export {};\n'},
             ['a_test.mjs'], ['b_browser_test.mjs']),
            ({'a_test.mjs': uses_tests, 'b_browser_test.mjs': uses_tests, 'new_test.mjs': uses_tests},
             ['a_test.mjs', 'new_test.mjs'], ['b_browser_test.mjs']),
            ({'a_test.mjs': uses_tests}, ['a_test.mjs'], None),
            ({'b_browser_test.mjs': uses_tests}, None, ['b_browser_test.mjs']),
            ({'a_test.mjs': uses_tests, 'b_browser_test.mjs': uses_tests, 'c.test.mjs': uses_tests}, None, None),
        )
        for files, node, browser in cases:
            with self.subTest(files=sorted(files)), tempfile.TemporaryDirectory() as folder:
                for name, text in files.items():
                    (Path(folder) / name).write_text(text)
                for kind, expected in (('node', node), ('browser', browser)):
                    found = self.find(kind, folder)
                    if expected is None:
                        self.assertEqual(found.returncode, 1, found.stdout)
                        self.assertRegex(found.stderr, r'c\.test\.mjs|no \w+ tests')
                    else:
                        self.assertEqual(found.returncode, 0, found.stderr)
                        self.assertEqual([Path(p).name for p in found.stdout.split()], expected)

    def test_the_page_tests_are_all_found(self):
        for kind in ('node', 'browser'):
            with self.subTest(kind=kind):
                found = self.find(kind, ROOT / 'web' / 'tests')
                self.assertEqual(found.returncode, 0, found.stderr)


if __name__ == '__main__':
    unittest.main(verbosity=2)
