"""Pieces of the updater's end-to-end runs: an HTTP server on loopback that serves update descriptions and
packages, and a sample installation with stand-in client programs, run in a WineSession."""

import http.server
import os
import shutil
import subprocess
import threading
import time

from wine_session import WineSession, winpath  # noqa: F401  (WineSession is passed on to the scripts)


class UpdateServer:
    """HTTP on 127.0.0.1 only. Each route is bytes (served whole) or a Stall (half the body, then the rest
    once released). Unknown paths get 404. Stops by itself after `lifetime` seconds at the latest."""

    class Stall:
        def __init__(self, body):
            self.body = body
            self.release = threading.Event()

    def __init__(self, lifetime=120):
        self.routes = {}
        self.requests = []
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_GET(self):
                server.requests.append(self.path)
                route = server.routes.get(self.path)
                if route is None:
                    self.send_response(404)
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                body = route.body if isinstance(route, UpdateServer.Stall) else route
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if isinstance(route, UpdateServer.Stall):
                    half = len(body) // 2
                    self.wfile.write(body[:half])
                    self.wfile.flush()
                    route.release.wait(30)
                    body = body[half:]
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self._httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self._httpd.daemon_threads = True
        self.port = self._httpd.server_address[1]
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)
        self._timer = threading.Timer(lifetime, self.stop)
        self._timer.daemon = True

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def __enter__(self):
        self._thread.start()
        self._timer.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        self._timer.cancel()
        for route in self.routes.values():
            if isinstance(route, UpdateServer.Stall):
                route.release.set()
        self._httpd.shutdown()
        self._httpd.server_close()


def description(ver, next_url, uris, note=""):
    files = "".join('<file name="pkg" crc="0" uri="%s"/>' % u for u in uris)
    return ('<?xml version="1.0" encoding="utf-8"?>\n<version ver="%s" next="%s">'
            '<note>%s</note><files base="">%s</files></version>' % (ver, next_url, note, files)).encode("utf-8")


class Installation:
    """A sample installation: root/version2 (the version store), root/updater/update.exe, and stand-in
    clients. Client processes that the test starts stay alive while root's keep-running file exists."""

    def __init__(self, wine, root):
        self.wine = wine
        self.root = os.path.abspath(root)
        self.updater = os.path.join(self.root, "updater", "update.exe")
        self._clients = []
        shutil.rmtree(self.root, ignore_errors=True)
        os.makedirs(os.path.dirname(self.updater))
        shutil.copy(os.path.join(wine.bin_dir, "update.exe"), self.updater)

    def make_store(self, store_path, items):
        """items: {name: bytes}. The store is written by the store engine of the build."""
        staging = store_path + ".items"
        os.makedirs(staging, exist_ok=True)
        args = []
        for i, (name, content) in enumerate(items.items()):
            source = os.path.join(staging, str(i))
            with open(source, "wb") as f:
                f.write(content)
            args += [name, source]
        result = self.wine.run_tool("updater_e2e_make_store.exe", "write", winpath(store_path),
                                    *[a if i % 2 == 0 else winpath(a) for i, a in enumerate(args)])
        shutil.rmtree(staging)
        if result.returncode != 0:
            raise RuntimeError("store not written: %s" % result.stderr)

    def package_bytes(self, items):
        path = os.path.join(os.path.dirname(self.root), "package-%d.store" % id(items))
        self.make_store(path, items)
        with open(path, "rb") as f:
            data = f.read()
        os.remove(path)
        return data

    def write_version(self, ver, next_url):
        xml = '<?xml version="1.0" encoding="utf-8"?>\n<version ver="%s" next="%s">\n\t<files base=""/>\n</version>\n'
        self.make_store(os.path.join(self.root, "version2"), {"update.xml": (xml % (ver, next_url)).encode()})

    def read_version(self):
        result = self.wine.run_tool("updater_e2e_make_store.exe", "read",
                                    winpath(os.path.join(self.root, "version2")), "update.xml")
        return result.stdout.decode("utf-8") if result.returncode == 0 else None

    def place_client(self, relative):
        target = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy(os.path.join(self.wine.bin_dir, "updater_stand_in_client.exe"), target)
        open(os.path.join(os.path.dirname(target), "keep-running"), "w").close()
        return target

    def start_client(self, relative):
        path = os.path.join(self.root, relative)
        if not os.path.exists(path):
            self.place_client(relative)
        before = self.started_count(relative)
        proc = self.wine.start_program(path)
        self._clients.append(proc)
        deadline = time.time() + 20
        while time.time() < deadline:
            if self.started_count(relative) > before:
                return proc
            time.sleep(0.05)
        raise RuntimeError("client did not start: %s" % relative)

    def started_count(self, relative):
        """How often the stand-in at relative has started, by its own log."""
        log = os.path.join(self.root, os.path.dirname(relative), "started.log")
        if not os.path.exists(log):
            return 0
        name = os.path.basename(relative).lower()
        with open(log, encoding="utf-8", errors="replace") as f:
            return sum(1 for line in f if line.strip().lower().endswith("\\" + name))

    def release_clients(self):
        for folder, _, files in os.walk(self.root):
            if "keep-running" in files:
                os.remove(os.path.join(folder, "keep-running"))
        for proc in self._clients:
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()

    def files(self):
        """Every file below root, as relative paths, without the updater's own folder."""
        found = set()
        for folder, _, names in os.walk(self.root):
            rel = os.path.relpath(folder, self.root)
            if rel == "updater" or rel.startswith("updater" + os.sep):
                continue
            for n in names:
                found.add(os.path.normpath(os.path.join(rel, n)))
        return found

    def tmp_files(self):
        tmp = os.path.join(self.root, "updater", "tmp")
        return sorted(os.listdir(tmp)) if os.path.isdir(tmp) else []

    def run_update(self, *args):
        return self.wine.start_program(self.updater, *args)

    def probe(self, *args, timeout=60):
        result = self.wine.run_tool("updater_e2e_dialog_probe.exe", winpath(self.updater), *args, timeout=timeout)
        return result.returncode, result.stdout.decode("utf-8", errors="replace")
