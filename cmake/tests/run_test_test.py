"""The test runner cmake/run_test.cmake passes a command only when it ended with 0 and showed, by its
verdict kind, that tests ran. Each case runs a stand-in program (a shell snippet) through it."""

import os
import subprocess
import sys
import tempfile
import unittest

RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "run_test.cmake")
CMAKE = sys.argv[1] if len(sys.argv) > 1 and not sys.argv[1].startswith("-") else "cmake"

GTEST_PASSED = "[==========] 3 tests from 1 test suite ran. (5 ms total)\r\n[  PASSED  ] 3 tests.\r\n"
UNITTEST_OK = "test_a ... ok\n\n------\nRan 2 tests in 0.5s\n\nOK\n"

# verdict, what the stand-in prints, its exit code, passes, a text the runner's output must hold
CASES = [
    ("gtest", "", 0, False, "the program did not run"),
    ("gtest", GTEST_PASSED, 0, True, "[  PASSED  ] 3 tests."),
    ("gtest", "[  PASSED  ] 1 test.\n", 0, True, ""),
    ("gtest", "[  PASSED  ] 0 tests.\n", 0, False, "the program did not run"),
    ("gtest", "Note: Google Test filter = Nothing\n[==========] 0 tests from 0 test suites ran.\n", 0, False,
     "the program did not run"),
    ("gtest", GTEST_PASSED, 1, False, "exit code: 1"),
    ("gtest", "[  FAILED  ] 1 test, listed below:\n", 1, False, "exit code: 1"),
    ("gtest", "x[  PASSED  ] 3 tests.\n", 0, False, "the program did not run"),
    ("unittest", UNITTEST_OK, 0, True, ""),
    ("unittest", "Ran 1 test in 0.1s\n\nOK (skipped=0)\n", 0, True, ""),
    ("unittest", "\nRan 0 tests in 0.000s\n\nOK\n", 0, False, "the program did not run"),
    ("unittest", "Ran 2 tests in 0.5s\n\nFAILED (failures=1)\n", 0, False, "the program did not run"),
    ("unittest", "", 0, False, "the program did not run"),
    ("wine_reg", "reg: The operation completed successfully\r\n", 0, True, ""),
    ("wine_reg", "", 0, False, "the program did not run"),
    ("no_such_kind", GTEST_PASSED, 0, False, "unknown VERDICT"),
]


class RunTestVerdicts(unittest.TestCase):
    def run_case(self, verdict, printed, code):
        with tempfile.TemporaryDirectory() as work:
            script = os.path.join(work, "stand_in.sh")
            with open(script, "w") as f:
                f.write("printf '%s' \"$1\" >&2\nexit %d\n" % ("%s", code))
            log = os.path.join(work, "out.log")
            return subprocess.run([CMAKE, "-DVERDICT=" + verdict, "-DLOG=" + log, "-P", RUNNER,
                                   "sh", script, printed],
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)

    def test_passes_only_a_program_that_showed_its_tests_ran(self):
        for verdict, printed, code, passes, shown in CASES:
            with self.subTest(verdict=verdict, printed=printed, code=code):
                result = self.run_case(verdict, printed, code)
                self.assertEqual(result.returncode == 0, passes, result.stdout + result.stderr)
                self.assertIn(shown, result.stdout + result.stderr)

    def test_arguments_reach_the_program_as_given(self):
        result = self.run_case("gtest", "[  PASSED  ] 1 test.\nC:\\a b\\X11 Driver", 0)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("C:\\a b\\X11 Driver", result.stderr)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
