#!/usr/bin/python3
"""ruffle_run.py in the browser a CTest run shares (shared_browser.py): a movie plays there as
in a browser of its own, in a browser context of its own; plays keep their storage apart; a
tab that crashes leaves the browser to the others; a browser that died fails the plays after
it, saying so, instead of starting a browser of its own.

    shared_browser_test.py RUFFLE_FOLDER
"""

import http.server
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import ruffle_run  # noqa: E402

RUFFLE = None


def movie():
    """A 550x400 movie on a green stage whose first frame traces "hello"."""
    bits = "{:05b}".format(16) + "".join("{:016b}".format(v) for v in (0, 11000, 0, 8000))
    bits += "0" * (-len(bits) % 8)
    frame = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))

    def tag(code, data=b""):
        return struct.pack("<H", (code << 6) | len(data)) + data

    push = b"\x00hello\x00"
    actions = b"\x96" + struct.pack("<H", len(push)) + push + b"\x26\x00"  # push "hello"; trace; end
    body = frame + struct.pack("<HH", 24 << 8, 1) + tag(9, b"\x00\x80\x00") + tag(12, actions) + tag(1) + tag(0)
    return b"FWS\x08" + struct.pack("<I", 8 + len(body)) + body


class Keeper:
    """A shared browser of the test's own, as the fixture test starts one."""

    def __init__(self, work):
        self.state = os.path.join(work, "shared-browser.json")
        started = subprocess.run([sys.executable, os.path.join(HERE, "shared_browser.py"), "start", self.state, RUFFLE],
                                 capture_output=True, text=True, timeout=120)
        if started.returncode != 0:
            raise AssertionError("the shared browser did not start: " + started.stderr)
        with open(self.state) as f:
            self.info = json.load(f)

    def stop(self):
        subprocess.run([sys.executable, os.path.join(HERE, "shared_browser.py"), "stop", self.state], timeout=60)


class Watcher:
    """The targets the shared browser opens, as its own DevTools connection sees them."""

    def __init__(self, address):
        self.socket = ruffle_run.WebSocket(address)
        self.socket.sock.settimeout(None)
        self.pages = []
        self.socket.send(json.dumps({"id": 1, "method": "Target.setDiscoverTargets", "params": {"discover": True}}))
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        while True:
            try:
                message = json.loads(self.socket.receive())
            except (OSError, RuntimeError):
                return
            if message.get("method") in ("Target.targetCreated", "Target.targetInfoChanged"):
                info = message["params"]["targetInfo"]
                if info.get("type") == "page":
                    self.pages.append((info["url"], info.get("browserContextId")))

    def close(self):
        self.socket.sock.close()


def play(work, shared, *options):
    """ruffle_run.py on the test movie, in the shared browser when given its state file."""
    path = os.path.join(work, "hello.swf")
    with open(path, "wb") as f:
        f.write(movie())
    environment = {"PATH": "/usr/bin:/bin"}
    if shared:
        environment[ruffle_run.SHARED] = shared
    return subprocess.run([sys.executable, os.path.join(HERE, "ruffle_run.py"), RUFFLE, path] + list(options),
                          capture_output=True, text=True, env=environment, timeout=300)


class Site:
    """A loopback origin serving one empty page."""

    def __init__(self, work):
        folder = os.path.join(work, "site")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "index.html"), "w") as f:
            f.write("<!doctype html><title>site</title>")
        self.server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), lambda *a, **k: ruffle_run.Quiet(*a, directory=folder, **k))
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = "http://127.0.0.1:%d/index.html" % self.server.server_address[1]


class Tab:
    """A page of the shared browser (or of a browser of its own given a profile folder), driven
    over its DevTools connection."""

    def __init__(self, width=550, height=400, profile=None):
        self.page, address = ruffle_run.open_page(profile, width, height)
        self.socket = ruffle_run.WebSocket(address)
        self.socket.sock.settimeout(60)
        self.ids = 0

    def call(self, method, params=None, answer=True):
        self.ids += 1
        self.socket.send(json.dumps({"id": self.ids, "method": method, "params": params or {}}))
        while answer:
            message = json.loads(self.socket.receive())
            if message.get("id") == self.ids:
                return message.get("result")

    def evaluate(self, expression):
        return self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})["result"].get("value")

    def open(self, url):
        self.call("Page.enable")
        self.call("Page.navigate", {"url": url}, answer=False)
        while True:
            message = json.loads(self.socket.receive())
            if message.get("method") == "Page.loadEventFired":
                return

    def close(self):
        self.socket.sock.close()
        ruffle_run.close_page(self.page)


class PlaysInTheSharedBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="shared_browser_test")
        cls.keeper = Keeper(cls.work)

    @classmethod
    def tearDownClass(cls):
        cls.keeper.stop()
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        os.environ[ruffle_run.SHARED] = self.keeper.state
        self.addCleanup(os.environ.pop, ruffle_run.SHARED, None)

    def test_a_movie_plays_there_as_in_a_browser_of_its_own(self):
        options = ("--lines", "1", "--point", "5,5", "--point", "300,200")
        alone = play(self.work, None, *options)
        self.assertEqual(alone.returncode, 0, alone.stderr)
        watcher = Watcher(self.keeper.info["browser"])
        self.addCleanup(watcher.close)
        shared = play(self.work, self.keeper.state, *options)
        self.assertEqual(shared.returncode, 0, shared.stderr)
        # Compiled as a learner's browser does: in a browser of its own, though one is shared.
        tiered = play(self.work, self.keeper.state, "--tiered", *options)
        self.assertEqual(tiered.returncode, 0, tiered.stderr)
        results = [json.loads(alone.stdout), json.loads(shared.stdout), json.loads(tiered.stdout)]
        for result in results:
            self.assertEqual(result["traces"], ["hello"], result)
            self.assertEqual(result["colours"], [[0, 128, 0], [0, 128, 0]], result)
            self.assertEqual(result["warnings"], [], result)
        # Only the shared play's page was the shared browser's, in a browser context of its own.
        pages = [(url, context) for url, context in watcher.pages if url.endswith("/index.html")]
        self.assertEqual(len({context for url, context in pages}), 1, watcher.pages)
        self.assertEqual(len({url for url, context in pages}), 1, watcher.pages)
        self.assertNotIn(None, {context for url, context in pages})

    def test_a_page_has_the_window_a_browser_of_its_own_gives_it(self):
        # Not the inner height: a browser of its own may show a bar of notices at its top.
        size = "[innerWidth, outerWidth, outerHeight].join(' ')"
        for n, (width, height) in enumerate(((720, 540), (550, 400), (720, 540))):
            shared = Tab(width, height)
            self.addCleanup(shared.close)
            os.environ.pop(ruffle_run.SHARED)
            alone = Tab(width, height, os.path.join(self.work, "profile-%d" % n))
            os.environ[ruffle_run.SHARED] = self.keeper.state
            self.addCleanup(alone.close)
            self.assertEqual(shared.evaluate(size), alone.evaluate(size), (width, height))
            self.assertEqual(alone.evaluate("outerWidth + ',' + outerHeight"), "%d,%d" % (width + 100, height + 200))

    def test_plays_keep_their_storage_apart(self):
        site = Site(self.work)
        self.addCleanup(site.server.server_close)
        self.addCleanup(site.server.shutdown)
        first, second = Tab(), Tab()
        self.addCleanup(first.close)
        self.addCleanup(second.close)
        first.open(site.url)
        first.evaluate("localStorage.setItem('kept', 'first'); document.cookie = 'kept=first'")
        second.open(site.url)
        self.assertEqual(first.evaluate("localStorage.getItem('kept') + ' ' + document.cookie"), "first kept=first")
        self.assertEqual(second.evaluate("String(localStorage.getItem('kept')) + ' ' + document.cookie"), "null ")

    def test_a_crashed_tab_leaves_the_browser_to_the_other_plays(self):
        crashed = Tab()
        self.addCleanup(crashed.close)
        crashed.open("about:blank")
        crashed.call("Page.crash", answer=False)
        after = play(self.work, self.keeper.state, "--lines", "1")
        self.assertEqual(after.returncode, 0, after.stderr)
        self.assertEqual(json.loads(after.stdout)["traces"], ["hello"])


class ADeadSharedBrowser(unittest.TestCase):
    def test_fails_the_plays_after_it_saying_so(self):
        work = tempfile.mkdtemp(prefix="shared_browser_test")
        self.addCleanup(shutil.rmtree, work, True)
        keeper = Keeper(work)
        self.addCleanup(keeper.stop)
        os.kill(keeper.info["chromium"], signal.SIGKILL)
        # At once (the keeper may not have seen it yet), and once the keeper has.
        for wait in (False, True):
            if wait:
                deadline = time.time() + 30
                while os.path.exists(keeper.state) and time.time() < deadline:
                    time.sleep(0.1)
                self.assertFalse(os.path.exists(keeper.state), "the keeper kept the dead browser's state")
            # A play that started a browser of its own instead would pass.
            played = play(work, keeper.state, "--lines", "1")
            self.assertNotEqual(played.returncode, 0, played.stdout)
            self.assertIn("the shared browser", played.stderr)
            self.assertEqual(played.stdout, "")


if __name__ == "__main__":
    if len(sys.argv) < 2 or not os.path.isfile(os.path.join(sys.argv[1], "ruffle.js")):
        sys.exit("shared_browser_test.py needs the web player's folder (deps/ruffle; scripts/install-deps fetches it)")
    if shutil.which("chromium") is None:
        sys.exit("shared_browser_test.py needs chromium (scripts/install-deps installs it)")
    RUFFLE = sys.argv.pop(1)
    unittest.main(verbosity=2)
