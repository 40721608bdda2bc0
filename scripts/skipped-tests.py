#!/usr/bin/env python3
"""Prints one line for each test that GoogleTest skipped or did not run
(disabled), from the XML results the test programs wrote
(GTEST_OUTPUT=xml:FOLDER/) into the folders given:
    skipped: ui.saver_test SaverTest.FullDrive (why it skipped)
and judges them: with CI=true in the environment, a skip that
tests/allowed-skips.txt does not name, or a result file that cannot be read,
makes the exit code 1; elsewhere the lines are printed and the exit code is 0
(but for a line of the list that says no reason).
    scripts/skipped-tests.py [--allowed FILE] FOLDER..."""
import fnmatch
import os
import pathlib
import sys
import xml.etree.ElementTree as ElementTree

DEFAULT_ALLOWED = pathlib.Path(__file__).resolve().parent.parent / "tests" / "allowed-skips.txt"


def read_allowed(path):
    """The allowed skips: (program, test pattern) pairs, each with its reason.
    A line that gives no reason is refused: the list says why, or it is no list."""
    allowed, faults = [], []
    for number, line in enumerate(path.read_text().splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        names, _, reason = line.partition(" -- ")
        fields = names.split()
        if len(fields) != 2 or not reason.strip():
            faults.append(f"{path}:{number}: not 'PROGRAM TEST -- why it cannot run here'")
            continue
        allowed.append((fields[0], fields[1]))
    return allowed, faults


def skipped_tests(result_file):
    """(program, test, line) for each test of the result file that did not run."""
    program = result_file.stem.replace("_", ".", 1)
    for case in ElementTree.parse(result_file).iter("testcase"):
        if case.get("result") not in ("skipped", "suppressed") and case.get("status") != "notrun":
            continue
        reason = " ".join(
            " ".join((skipped.get("message") or skipped.text or "").split())
            for skipped in case.iter("skipped")
        )
        if case.get("result") == "suppressed" or case.get("status") == "notrun":
            reason = reason or "disabled"
        test = f"{case.get('classname')}.{case.get('name')}"
        line = f"skipped: {program} {test}"
        yield program, test, f"{line} ({reason})" if reason else line


def main(arguments):
    allowed_file = DEFAULT_ALLOWED
    if arguments[:1] == ["--allowed"]:
        allowed_file = pathlib.Path(arguments[1])
        arguments = arguments[2:]
    judged = os.environ.get("CI") == "true"
    allowed, faults = read_allowed(allowed_file)
    for fault in faults:
        print(f"skipped-tests: {fault}")
    failed = bool(faults)
    for folder in arguments:
        for result_file in sorted(pathlib.Path(folder).glob("*.xml")):
            try:
                skips = list(skipped_tests(result_file))
            except ElementTree.ParseError as error:
                print(f"skipped-tests: {result_file} cannot be read: {error}")
                failed = True
                continue
            for program, test, line in skips:
                if any(program == p and fnmatch.fnmatchcase(test, t) for p, t in allowed):
                    print(f"{line}, allowed by {allowed_file.name}")
                    continue
                print(line if not judged else f"{line}: not in {allowed_file}, so the run fails")
                failed = True
    return 1 if faults or (failed and judged) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
