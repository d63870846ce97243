"""The main-job demonstration: a sample installation at version 1.0, a chain of three updates served on
loopback, update.exe run under Wine, and a report of what changed and where the dialog screenshot is.

    python3 demo.py --wine WINE64 --bin BUILD/bin --work FOLDER
"""

import argparse
import hashlib
import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import Installation, UpdateServer, WineSession, description  # noqa: E402


def snapshot(root):
    state = {}
    for folder, _, names in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel.split(os.sep)[0] == "updater":
            continue
        for n in names:
            if n in ("keep-running", "started.log"):
                continue
            path = os.path.join(folder, n)
            with open(path, "rb") as f:
                state[os.path.normpath(os.path.join(rel, n))] = hashlib.sha256(f.read()).hexdigest()
    return state


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True)
    parser.add_argument("--bin", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    work = os.path.abspath(args.work)

    wine = WineSession(args.wine, args.bin)
    wine.start()
    try:
        with UpdateServer() as server:
            inst = Installation(wine, os.path.join(work, "installation"))
            url = server.url
            inst.write_version("1.0", url("/updates/1.1.xml"))
            with open(os.path.join(inst.root, "readme.txt"), "w") as f:
                f.write("Pravik 1.0\n")
            server.routes["/updates/1.1.xml"] = description(
                "1.1", url("/updates/1.2.xml"), [url("/packages/1.1.store")], "Faster start-up.")
            server.routes["/updates/1.2.xml"] = description(
                "1.2", url("/updates/2.0.xml"), [url("/packages/1.2.store")], "New spell checker.")
            server.routes["/updates/2.0.xml"] = description(
                "2.0", url("/updates/2.1.xml"), [url("/packages/2.0.store")], "Mail categories and filters.")
            server.routes["/packages/1.1.store"] = inst.package_bytes(
                {"readme.txt": b"Pravik 1.1\n", "bin/engine.dll": b"engine 1.1"})
            server.routes["/packages/1.2.store"] = inst.package_bytes(
                {"readme.txt": b"Pravik 1.2\n", "dict/en.dic": b"hello\nworld\n"})
            stall = UpdateServer.Stall(inst.package_bytes(
                {"readme.txt": b"Pravik 2.0\n", "bin/engine.dll": b"engine 2.0", "plugins/Quiddle.dll": os.urandom(300000)}))
            server.routes["/packages/2.0.store"] = stall

            client = inst.start_client("Pravik.exe")
            before = snapshot(inst.root)
            version_before = inst.read_version()

            print("Installation: %s" % inst.root)
            print("Serving the update chain on %s" % url("/"))
            started = time.time()
            update = inst.run_update()
            code, _ = inst.probe("progress", "40", "30")
            shot = os.path.join(work, "update-dialog.png")
            if code == 0:
                wine.screenshot(shot)
            stall.release.set()
            exit_code = update.wait(60)
            elapsed = time.time() - started
            after = snapshot(inst.root)
            client_ended = client.poll() is not None
            restarted = inst.started_count("Pravik.exe") >= 2
            inst.release_clients()

        print("\nupdate.exe finished with exit code %d after %.1f s" % (exit_code, elapsed))
        print("Requests served, in order:\n  " + "\n  ".join(server.requests))
        print("\nChanged files in the installation:")
        for name in sorted(set(before) | set(after)):
            if name not in before:
                print("  added    %s" % name)
            elif name not in after:
                print("  removed  %s" % name)
            elif before[name] != after[name]:
                print("  changed  %s" % name)
        print("\nVersion file (version2@update.xml) before:\n%s" % version_before.strip())
        print("after:\n%s" % inst.read_version().strip())
        print("\nRunning client Pravik.exe was ended: %s; started again after the update: %s"
              % ("yes" if client_ended else "no", "yes" if restarted else "no"))
        with open(os.path.join(inst.root, "readme.txt")) as f:
            print("readme.txt now reads: %s" % f.read().strip())
        print("\nDialog screenshot: %s" % (shot if os.path.exists(shot) else "(not taken)"))
        return 0 if exit_code == 0 else 1
    finally:
        wine.stop()


if __name__ == "__main__":
    sys.exit(main())
