"""Runs one of the updater's window-opening test programs in a Wine session that can show windows.

    python3 run_with_display.py --bin BUILD/bin --prefix PRIVATE_PREFIX PROGRAM.exe [ARGS...]
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_session import WineSession  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("program")
    parser.add_argument("args", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    session = WineSession(options.bin, options.prefix)
    session.start()
    try:
        return session.run_test_program(options.program, *options.args)
    finally:
        session.stop()


if __name__ == "__main__":
    sys.exit(main())
