#!/usr/bin/env python3
"""scripts/skipped-tests.py on small result files: which skips fail a CI run,
which the list allows, and what a run outside CI only prints."""
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "skipped-tests.py"


def result_file(*cases):
    """A GoogleTest XML result with the test cases given as (name, attributes)."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<testsuites>",
             '<testsuite name="SaverTest">']
    for name, attributes, inner in cases:
        lines.append(f'<testcase name="{name}" classname="SaverTest" {attributes}>{inner}</testcase>')
    return "\n".join(lines + ["</testsuite>", "</testsuites>"])


RAN = ("Plain", 'status="run" result="completed"', "")
SKIPPED = ("FullDrive", 'status="run" result="skipped"', '<skipped message="no drive Q:"/>')
DISABLED = ("DISABLED_Old", 'status="notrun" result="suppressed"', "")

# name, result files (file name: contents), allowed list, CI, exit code, words printed
CASES = [
    ("nothing skipped", {"ui_saver_test.xml": result_file(RAN)}, "", True, 0, []),
    ("a skip in CI", {"ui_saver_test.xml": result_file(RAN, SKIPPED)}, "", True, 1,
     ["skipped: ui.saver_test SaverTest.FullDrive (no drive Q:)", "so the run fails"]),
    ("a skip outside CI", {"ui_saver_test.xml": result_file(SKIPPED)}, "", False, 0,
     ["skipped: ui.saver_test SaverTest.FullDrive (no drive Q:)"]),
    ("a disabled test in CI", {"ui_saver_test.xml": result_file(DISABLED)}, "", True, 1,
     ["SaverTest.DISABLED_Old (disabled)"]),
    ("a skip on the list",
     {"ui_saver_test.xml": result_file(SKIPPED)},
     "ui.saver_test SaverTest.Full* -- no tmpfs in this container\n", True, 0, ["allowed by"]),
    ("the list names another program",
     {"ui_saver_test.xml": result_file(SKIPPED)},
     "ui.noteio_test SaverTest.FullDrive -- no tmpfs in this container\n", True, 1,
     ["so the run fails"]),
    ("a line of the list without a reason",
     {"ui_saver_test.xml": result_file(SKIPPED)}, "ui.saver_test SaverTest.FullDrive\n", False, 1,
     ["not 'PROGRAM TEST -- why it cannot run here'"]),
    ("a result file that cannot be read in CI", {"ui_saver_test.xml": "<testsuites"}, "", True, 1,
     ["cannot be read"]),
]


class SkippedTests(unittest.TestCase):
    def test_cases(self):
        for name, files, allowed, ci, status, printed in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                results = pathlib.Path(folder) / "results"
                results.mkdir()
                for file_name, contents in files.items():
                    (results / file_name).write_text(contents)
                allowed_file = pathlib.Path(folder) / "allowed.txt"
                allowed_file.write_text("# a comment\n\n" + allowed)
                environment = dict(os.environ)
                environment.pop("CI", None)
                if ci:
                    environment["CI"] = "true"
                run = subprocess.run(
                    [sys.executable, str(SCRIPT), "--allowed", str(allowed_file), str(results)],
                    capture_output=True, text=True, env=environment, check=False)
                self.assertEqual(run.returncode, status, run.stdout + run.stderr)
                for words in printed:
                    self.assertIn(words, run.stdout)

    def test_the_repository_list_is_well_formed(self):
        with tempfile.TemporaryDirectory() as folder:
            run = subprocess.run([sys.executable, str(SCRIPT), folder], capture_output=True,
                                 text=True, env={**os.environ, "CI": "true"}, check=False)
            self.assertEqual((run.returncode, run.stdout), (0, ""))


if __name__ == "__main__":
    unittest.main()
