"""Runs the build's Windows programs for the updater's end-to-end runs, in the Wine session that the test
harness set up (WINEPREFIX, DISPLAY and the Wine server are inherited from it)."""

import os
import subprocess
import tempfile
import time


def winpath(path):
    """The path as Windows programs under Wine see it: drive Z: is the root of the Linux file system."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class WineSession:
    """Starts programs of the build folder bin_dir through Wine's 64-bit loader wine64 (the one the build
    found), and takes screenshots of the session's display."""

    def __init__(self, wine64, bin_dir):
        self.wine64 = wine64
        self.bin_dir = os.path.abspath(bin_dir)
        self.env = dict(os.environ)
        self.env.setdefault("WINEDEBUG", "-all")
        self.env.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml=")

    def start(self):
        """Fails clearly when the session cannot show windows: every run below needs the dialog."""
        if not self.env.get("DISPLAY") or not self.env.get("WINEPREFIX"):
            raise RuntimeError("no Wine session: run under scripts/wine-env.sh (WINEPREFIX and DISPLAY unset)")
        probe = self.run_tool("updater_e2e_dialog_probe.exe", "-", "display", timeout=120)
        if probe.returncode != 0:
            raise RuntimeError("the Wine session on display %s cannot show windows" % self.env["DISPLAY"])

    def stop(self):
        """Nothing to end: the session belongs to the harness."""

    def run_tool(self, exe, *args, timeout=60):
        """Runs a tool to its end and returns its exit code and output. The output goes through files, not
        pipes: a Wine background process that the tool happens to start (the desktop's explorer.exe, for
        one) inherits its handles and would keep a pipe open long after the tool has ended."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            result = subprocess.run([self.wine64, os.path.join(self.bin_dir, exe)] + list(args),
                                    env=self.env, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                    timeout=timeout)
            out.seek(0)
            err.seek(0)
            result.stdout = out.read()
            result.stderr = err.read()
        return result

    def start_program(self, path, *args):
        return subprocess.Popen([self.wine64, path] + list(args), env=self.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def screenshot(self, target):
        # A window that has just changed may not have painted all its controls yet.
        time.sleep(0.3)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run(["import", "-display", self.env["DISPLAY"], "-window", "root", target],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30, check=True)
