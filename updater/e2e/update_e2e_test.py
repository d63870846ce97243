"""update.exe end to end under Wine: a sample installation, a chain of updates served on loopback, stand-in
client programs, and the progress dialog watched through a probe. A screenshot of the dialog during a run
is saved in the work folder.

    python3 update_e2e_test.py --wine WINE64 --bin BUILD/bin --work FOLDER
"""

import argparse
import os
import re
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import Installation, UpdateServer, WineSession, description  # noqa: E402

ARGS = None
SESSION = None

# What a captive portal, a proxy or a misconfigured server answers with 200 for any URL.
NOT_FOUND_PAGE = (b"<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head>"
                  b"<body><h1>Not Found</h1></body></html>\n")


def setUpModule():
    global SESSION
    SESSION = WineSession(ARGS.wine, ARGS.bin)
    SESSION.start()


def tearDownModule():
    if SESSION:
        SESSION.stop()


class UpdateRun(unittest.TestCase):
    def setUp(self):
        self.server = UpdateServer().__enter__()
        self.inst = Installation(SESSION, os.path.join(ARGS.work, self.id().split(".")[-1], "inst"))
        self.inst.write_version("1.0", self.server.url("/v2.xml"))
        self.original_version = self.inst.read_version()
        self.update = None

    def tearDown(self):
        self.end_update()
        self.inst.release_clients()
        self.server.stop()

    def finish(self, timeout=60):
        return self.update.wait(timeout)

    def end_update(self):
        if self.update and self.update.poll() is None:
            self.update.kill()
            self.update.wait(10)

    def assert_untouched(self):
        self.assertEqual(self.inst.files(), {"version2"})
        self.assertEqual(self.inst.read_version(), self.original_version)

    def test_nothing_new_quits_at_once(self):
        self.update = self.inst.run_update()
        self.assertEqual(self.finish(), 0)
        self.assertEqual(self.server.requests, ["/v2.xml"])
        self.assert_untouched()
        self.assertEqual(self.inst.tmp_files(), [])

    def test_too_deeply_nested_description_ends_the_chain(self):
        # A quote in the element name once hid the nesting from the depth check.
        self.server.routes["/v2.xml"] = b'<version"><x>' + b"<a>" * 100000
        self.update = self.inst.run_update()
        self.assertEqual(self.finish(), 0)
        self.assertEqual(self.server.requests, ["/v2.xml"])
        self.assert_untouched()

    def test_too_deeply_nested_version_file_ends_the_run(self):
        # The internal subset of a DOCTYPE once hid end tags from the depth check.
        head = b'<version next="%s">' % self.server.url("/v2.xml").encode()
        deep = b"<!DOCTYPE x [ " + b"</a>" * 100000 + b" ]>" + head + b"<a>" * 100000
        self.inst.make_store(os.path.join(self.inst.root, "version2"), {"update.xml": deep})
        self.update = self.inst.run_update()
        self.assertEqual(self.finish(), 0)
        self.assertEqual(self.server.requests, [])
        self.assertEqual(self.inst.files(), {"version2"})
        self.assertEqual(self.inst.read_version().encode(), deep)

    def test_chain_of_three_is_applied_in_order(self):
        url = self.server.url
        routes = self.server.routes
        routes["/v2.xml"] = description("2.0", url("/v3.xml"), [url("/p2.store")], "Zwei \u00e4")
        routes["/v3.xml"] = description("3.0", url("/v4.xml"), [url("/p3.store")], "Drei")
        routes["/v4.xml"] = description("4.0", url("/v5.xml"), [url("/p4.store")], "Vier")
        routes["/p2.store"] = self.inst.package_bytes({"readme.txt": b"v2", "bin/app.dll": b"app2"})
        routes["/p3.store"] = self.inst.package_bytes({"readme.txt": b"v3"})
        # The last package stalls halfway, so the dialog can be seen at work.
        stall = UpdateServer.Stall(self.inst.package_bytes({"data/big.bin": os.urandom(400000)}))
        routes["/p4.store"] = stall

        first = self.inst.start_client("Pravik.exe")
        second = self.inst.start_client("Pravik.exe")
        other_client = self.inst.start_client("Fenwarick.exe")
        namesake = self.inst.start_client(os.path.join("elsewhere", "Pravik.exe"))

        self.update = self.inst.run_update()
        code, state = self.inst.probe("progress", "40", "30")
        self.assertEqual(code, 0, state)
        shot = os.path.join(ARGS.work, "screenshots", "update-dialog.png")
        SESSION.screenshot(shot)
        stall.release.set()
        self.assertEqual(self.finish(), 0)
        print("\ndialog screenshot: %s" % shot, file=sys.stderr)

        self.assertIn("notes=2.0:", state)
        self.assertLess(state.index("2.0:"), state.index("3.0:"))
        self.assertLess(state.index("3.0:"), state.index("4.0:"))
        self.assertIn("Zwei \u00e4", state)
        self.assertEqual(self.server.requests,
                         ["/v2.xml", "/v3.xml", "/v4.xml", "/v5.xml", "/p2.store", "/p3.store", "/p4.store"])
        root = self.inst.root
        with open(os.path.join(root, "readme.txt"), "rb") as f:
            self.assertEqual(f.read(), b"v3")
        with open(os.path.join(root, "bin", "app.dll"), "rb") as f:
            self.assertEqual(f.read(), b"app2")
        self.assertEqual(os.path.getsize(os.path.join(root, "data", "big.bin")), 400000)
        self.assertEqual(self.inst.tmp_files(), [])
        version = self.inst.read_version()
        self.assertRegex(version, r'<version ver="4\.0" next="%s"' % re.escape(url("/v5.xml")))
        # Both instances of the client and the other listed program were ended; the namesake elsewhere
        # was not; the client was started again after the update.
        for proc in (first, second, other_client):
            self.assertEqual(proc.wait(10), 0)
        self.assertIsNone(namesake.poll())
        self.assertEqual(self.inst.started_count("Pravik.exe"), 3)

    def test_first_answer_that_is_no_version_changes_nothing(self):
        # The page, and versions whose text names no file Windows can make for their package.
        package = [self.server.url("/p.store")]
        self.server.routes["/p.store"] = self.inst.package_bytes({"evil.txt": b"x"})
        answers = [NOT_FOUND_PAGE] + [description(ver, "", package)
                                      for ver in ("&#9;9.3&#9;", "9.3?", "9.3|a", "9.3&lt;", "CON.txt", "..")]
        client = self.inst.start_client("Pravik.exe")
        for answer in answers:
            with self.subTest(answer=answer[:80]):
                self.end_update()  # one that failed before, so that each answer is tried alone
                self.server.routes["/v2.xml"] = answer
                del self.server.requests[:]
                self.update = self.inst.run_update()
                # Once, the page was taken for a version: the client was ended, and the version file lost its
                # next; such a version text ended the client and failed with "Copy File Error." at every start.
                self.assertEqual(self.finish(30), 0)
                self.assertEqual(self.server.requests, ["/v2.xml"])
                self.assertEqual(self.inst.files(), {"version2", "Pravik.exe", "keep-running", "started.log"})
                self.assertEqual(sorted(os.listdir(os.path.dirname(self.inst.updater))), ["tmp", "update.exe"])
                self.assertEqual(self.inst.read_version(), self.original_version)
                self.assertEqual(self.inst.tmp_files(), [])
                self.assertIsNone(client.poll())
                self.assertEqual(self.inst.started_count("Pravik.exe"), 1)

    def test_answer_that_is_no_description_after_a_version_keeps_its_next(self):
        url = self.server.url
        self.server.routes["/v2.xml"] = description("2.0", url("/v3.xml"), [url("/p2.store")], "Zwei")
        self.server.routes["/p2.store"] = self.inst.package_bytes({"readme.txt": b"v2"})
        self.server.routes["/v3.xml"] = b""
        self.update = self.inst.run_update()
        self.assertEqual(self.finish(30), 0)
        self.assertEqual(self.server.requests, ["/v2.xml", "/v3.xml", "/p2.store"])
        with open(os.path.join(self.inst.root, "readme.txt"), "rb") as f:
            self.assertEqual(f.read(), b"v2")
        self.assertEqual(self.inst.tmp_files(), [])
        # The next run asks at the same address again.
        version = self.inst.read_version()
        self.assertRegex(version, r'<version ver="2\.0" next="%s"' % re.escape(url("/v3.xml")))

    def test_chain_of_notes_only_finishes(self):
        url = self.server.url
        self.server.routes["/v2.xml"] = description("2.0", url("/v3.xml"), [], "Nur Hinweise")
        self.server.routes["/v3.xml"] = description("3.0", url("/v4.xml"), [], "Noch mehr")
        client = self.inst.start_client("Pravik.exe")
        self.update = self.inst.run_update()
        # Once, no download was started and the dialog waited for ever.
        self.assertEqual(self.finish(30), 0)
        self.assertEqual(self.server.requests, ["/v2.xml", "/v3.xml", "/v4.xml"])
        version = self.inst.read_version()
        self.assertRegex(version, r'<version ver="3\.0" next="%s"' % re.escape(url("/v4.xml")))
        self.assertEqual(self.inst.tmp_files(), [])
        # The client was ended, and started again after the update.
        self.assertEqual(client.wait(10), 0)
        self.assertEqual(self.inst.started_count("Pravik.exe"), 2)

    def test_version_with_notes_only_between_versions_with_files(self):
        url = self.server.url
        routes = self.server.routes
        routes["/v2.xml"] = description("2.0", url("/v3.xml"), [url("/p2.store")], "Zwei")
        routes["/v3.xml"] = description("3.0", url("/v4.xml"), [], "Nur Hinweise")
        routes["/v4.xml"] = description("4.0", url("/v5.xml"), [url("/p4.store")], "Vier")
        routes["/p2.store"] = self.inst.package_bytes({"readme.txt": b"v2", "bin/app.dll": b"app2"})
        routes["/p4.store"] = self.inst.package_bytes({"readme.txt": b"v4"})
        self.update = self.inst.run_update()
        # Once, the package of version 3.0 was looked for, and the dialog waited with "Copy File Error.".
        self.assertEqual(self.finish(30), 0)
        self.assertEqual(self.server.requests,
                         ["/v2.xml", "/v3.xml", "/v4.xml", "/v5.xml", "/p2.store", "/p4.store"])
        with open(os.path.join(self.inst.root, "readme.txt"), "rb") as f:
            self.assertEqual(f.read(), b"v4")
        with open(os.path.join(self.inst.root, "bin", "app.dll"), "rb") as f:
            self.assertEqual(f.read(), b"app2")
        self.assertEqual(self.inst.tmp_files(), [])
        version = self.inst.read_version()
        self.assertRegex(version, r'<version ver="4\.0" next="%s"' % re.escape(url("/v5.xml")))

    def test_failed_package_download_shows_error_3_until_cancelled(self):
        url = self.server.url
        self.server.routes["/v2.xml"] = description("2.0", "", [url("/p2.store"), url("/missing.store")])
        self.server.routes["/p2.store"] = self.inst.package_bytes({"readme.txt": b"v2"})
        self.update = self.inst.run_update()
        code, state = self.inst.probe("status", "Download File Error.", "30")
        self.assertEqual(code, 0, state)
        self.assertIsNone(self.update.poll())  # the dialog stays until the user closes it
        self.assert_untouched()
        self.assertEqual(self.inst.tmp_files(), ["2.0"])
        self.assertEqual(self.inst.probe("close", "cancel")[0], 0)
        self.assertEqual(self.finish(), 2)

    def test_bad_package_shows_error_1(self):
        self.server.routes["/v2.xml"] = description("2.0", "", [self.server.url("/bad.store")])
        self.server.routes["/bad.store"] = b"this is not a store"
        self.update = self.inst.run_update("--run=../Pravik.exe")
        code, state = self.inst.probe("status", "Copy File Error.", "30")
        self.assertEqual(code, 0, state)
        self.assert_untouched()
        self.assertEqual(self.inst.probe("close", "ok")[0], 0)
        self.assertEqual(self.finish(), 1)

    def test_version_whose_package_would_share_a_file_is_left_to_the_next_run(self):
        url = self.server.url
        routes = self.server.routes
        # Windows opens one file for both texts: the second package once replaced the first before it was
        # extracted, and every start ended the client and failed with "Copy File Error.".
        routes["/v2.xml"] = description("9.3", url("/v3.xml"), [url("/p2.store")], "Erste")
        routes["/v3.xml"] = description("9.3.", url("/v4.xml"), [url("/p3.store")], "Zweite")
        routes["/p2.store"] = self.inst.package_bytes({"readme.txt": b"first", "one.txt": b"1"})
        routes["/p3.store"] = self.inst.package_bytes({"readme.txt": b"second"})
        client = self.inst.start_client("Pravik.exe")
        self.update = self.inst.run_update()
        self.assertEqual(self.finish(30), 0)
        self.assertEqual(self.server.requests, ["/v2.xml", "/v3.xml", "/p2.store"])
        with open(os.path.join(self.inst.root, "readme.txt"), "rb") as f:
            self.assertEqual(f.read(), b"first")
        self.assertRegex(self.inst.read_version(), r'<version ver="9\.3" next="%s"' % re.escape(url("/v3.xml")))
        self.assertEqual(client.wait(10), 0)
        self.assertEqual(self.inst.started_count("Pravik.exe"), 2)

        # The next start begins at the version left out, and applies it.
        del self.server.requests[:]
        self.update = self.inst.run_update()
        self.assertEqual(self.finish(30), 0)
        self.assertEqual(self.server.requests, ["/v3.xml", "/v4.xml", "/p3.store"])
        with open(os.path.join(self.inst.root, "readme.txt"), "rb") as f:
            self.assertEqual(f.read(), b"second")
        self.assertTrue(os.path.exists(os.path.join(self.inst.root, "one.txt")))
        self.assertRegex(self.inst.read_version(), r'<version ver="9\.3\." next="%s"' % re.escape(url("/v4.xml")))
        self.assertEqual(self.inst.tmp_files(), [])

if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True)
    parser.add_argument("--bin", required=True)
    parser.add_argument("--work", required=True)
    ARGS, rest = parser.parse_known_args()
    os.makedirs(ARGS.work, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
