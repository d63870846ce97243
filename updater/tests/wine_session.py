"""A Wine session that can show windows, for the updater's tests that open them.

The inherited Wine environment is used when a probe window can be made in it. Otherwise a private prefix
is used, whose background services start after a display of its own exists. Sessions on the private
prefix take turns through a lock file, since each one ends the prefix's Wine server when it stops.
"""

import fcntl
import os
import signal
import subprocess
import time

WINE64 = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"


def winpath(path):
    """The path as Windows programs under Wine see it: drive Z: is the root of the Linux file system."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class WineSession:
    """Runs Windows programs of the build. Uses the inherited Wine environment when it can show windows;
    otherwise a private prefix (made on first use) whose background services start after its own display.
    """

    def __init__(self, bin_dir, private_prefix):
        self.bin_dir = os.path.abspath(bin_dir)
        self.private_prefix = os.path.abspath(private_prefix)
        self.env = dict(os.environ)
        self.env.setdefault("WINEDEBUG", "-all")
        self.env["WINEDLLOVERRIDES"] = "mscoree,mshtml="
        self._xvfb = None
        self._lock = None

    def start(self):
        if self.env.get("DISPLAY") and self.env.get("WINEPREFIX") and self._can_show_windows():
            return
        os.makedirs(os.path.dirname(self.private_prefix), exist_ok=True)
        self._lock = open(self.private_prefix + ".lock", "w")
        fcntl.flock(self._lock, fcntl.LOCK_EX)
        self.env["WINEPREFIX"] = self.private_prefix
        self._start_display()
        if not os.path.exists(os.path.join(self.private_prefix, "system.reg")):
            self._make_prefix()
        # One server for the whole session, so programs started together never race to start it. It
        # detaches once it accepts connections.
        quiet = dict(env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([WINESERVER, "-p"], timeout=30, **quiet)
        # Wine's background services start with the first program and inherit its output: started here,
        # they hold no pipe of ours open.
        subprocess.run([WINE64, "cmd", "/c", "exit"], timeout=60, **quiet)
        if not self._can_show_windows():
            raise RuntimeError("no Wine display could be set up")

    def stop(self):
        if self._lock:
            subprocess.run([WINESERVER, "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            subprocess.run([WINESERVER, "-w"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=30)
        if self._xvfb:
            self._xvfb.send_signal(signal.SIGTERM)
            self._xvfb.wait(timeout=10)
        if self._lock:
            self._lock.close()
            self._lock = None

    def _make_prefix(self):
        os.makedirs(self.private_prefix, exist_ok=True)
        quiet = dict(env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([WINE64, "wineboot", "-i"], timeout=120, **quiet)
        subprocess.run([WINESERVER, "-w"], timeout=60, **quiet)

    def _start_display(self):
        for n in range(79, 69, -1):
            if os.path.exists("/tmp/.X%d-lock" % n):
                continue
            proc = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.5)
            if proc.poll() is None:
                self._xvfb = proc
                self.env["DISPLAY"] = ":%d" % n
                return
        raise RuntimeError("no free X display")

    def _can_show_windows(self):
        # No pipes: should this start Wine's background services, they must not hold our output open.
        probe = [WINE64, os.path.join(self.bin_dir, "updater_e2e_dialog_probe.exe"), "-", "display"]
        return subprocess.run(probe, env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=120).returncode == 0

    def run_test_program(self, exe, *args, timeout=240):
        """Runs a test program of the build with its output passed through; returns its exit code."""
        return subprocess.run([WINE64, os.path.join(self.bin_dir, exe)] + list(args), env=self.env,
                              stdin=subprocess.DEVNULL, cwd=self.bin_dir, timeout=timeout).returncode

    def run_tool(self, exe, *args, timeout=60):
        return subprocess.run([WINE64, os.path.join(self.bin_dir, exe)] + list(args), env=self.env,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)

    def start_program(self, path, *args):
        return subprocess.Popen([WINE64, path] + list(args), env=self.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def screenshot(self, target):
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run(["import", "-display", self.env["DISPLAY"], "-window", "root", target],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30, check=True)


