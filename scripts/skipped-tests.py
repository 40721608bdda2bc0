#!/usr/bin/env python3
"""Prints one line for each test that GoogleTest skipped, from the XML results
the test programs wrote (GTEST_OUTPUT=xml:FOLDER/) into the folders given:
    skipped: ui.saver_test SaverTest.FullDrive (why it skipped)
A result file that cannot be read is said too; the exit code is always 0."""
import pathlib
import sys
import xml.etree.ElementTree as ElementTree


def skipped_tests(result_file):
    program = result_file.stem.replace("_", ".", 1)
    for case in ElementTree.parse(result_file).iter("testcase"):
        if case.get("result") != "skipped":
            continue
        reason = " ".join(
            " ".join((skipped.get("message") or skipped.text or "").split())
            for skipped in case.iter("skipped")
        )
        line = f"skipped: {program} {case.get('classname')}.{case.get('name')}"
        yield f"{line} ({reason})" if reason else line


for folder in sys.argv[1:]:
    for result_file in sorted(pathlib.Path(folder).glob("*.xml")):
        try:
            for line in skipped_tests(result_file):
                print(line)
        except ElementTree.ParseError as error:
            print(f"skipped-tests: {result_file} cannot be read: {error}")
