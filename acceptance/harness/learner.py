"""A learner at the web player, in headless Chromium kept open for the whole run: a published
movie on a page of its own (`MovieLearner`), or a published LMS package inside the recording
fake LMS of the publisher's tests (its page and its player hook, `TESSALY_LMS_RUN`), which
keeps every call the package made of its run-time API (`LmsLearner`). The learner sees the page
through screenshots read as a reader reads them (Tesseract) and presses with the mouse where a
label stands."""

import base64
import http.server
import importlib.util
import io
import json
import os
import shutil
import tempfile
import threading
import time

from . import screen
from .desktop import Failure, timeline, wait_for

WIDTH, HEIGHT = 720, 540


def _module(variable, name):
    path = os.environ.get(variable)
    if not path or not os.path.isfile(path):
        raise Failure("%s names no %s (the build sets it for ctest)" % (variable, name))
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class WebLearner:
    """`with <kind>(..., artifacts) as learner:` the page playing in the browser; `calls` holds
    what the page recorded ("lms-call:" lines of its console)."""

    def __init__(self, artifacts):
        self.artifacts = artifacts
        self.calls, self.warnings = [], []
        self.browser, self.server, self.work, self.socket = None, None, None, None
        self._answers, self._next_id, self._lock = {}, 0, threading.Condition()
        self._shots = 0
        self._last_look, self._read_at = None, time.monotonic()

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _site(self, site):
        """Fills the site folder (the web player is in "ruffle"); returns the page to open."""
        raise NotImplementedError

    def _start(self):
        ruffle = os.environ.get("TESSALY_RUFFLE")
        if not ruffle or not os.path.isfile(os.path.join(ruffle, "ruffle.js")):
            raise Failure("TESSALY_RUFFLE names no web player (deps/ruffle)")
        self.ruffle_run = _module("TESSALY_RUFFLE_RUN", "ruffle_run")
        self.work = tempfile.mkdtemp(prefix="learner")
        site = os.path.join(self.work, "site")
        self.script = self.ruffle_run.player_script(ruffle)
        if self.script.startswith("/"):
            shutil.copytree(ruffle, os.path.join(site, "ruffle"))
        else:
            os.makedirs(site)
        start = self._site(site)

        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), lambda *a, **k: Quiet(*a, directory=site, **k))
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        began = time.monotonic()
        self.browser, address = self.ruffle_run.open_page(os.path.join(self.work, "profile"), WIDTH, HEIGHT)
        timeline.tally("browser starts", time.monotonic() - began)
        self.socket = self.ruffle_run.WebSocket(address)
        self.socket.sock.settimeout(None)
        threading.Thread(target=self._read, daemon=True).start()
        self.call("Runtime.enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": False})
        self.call("Page.navigate", {"url": "http://127.0.0.1:%d/%s" % (self.server.server_address[1], start)})

    def __exit__(self, *failure):
        if self.browser is not None:
            self.ruffle_run.close_page(self.browser)
        if self.server is not None:
            self.server.shutdown()
        if self.work:
            shutil.rmtree(self.work, ignore_errors=True)
        return False

    # ---- the browser ----

    def _read(self):
        """What the page says: answers to our requests, and its console (the LMS's record)."""
        while True:
            try:
                message = json.loads(self.socket.receive())
            except Exception:
                with self._lock:
                    self._answers[None] = "closed"
                    self._lock.notify_all()
                return
            if "id" in message:
                with self._lock:
                    self._answers[message["id"]] = message
                    self._lock.notify_all()
                continue
            if message.get("method") == "Runtime.exceptionThrown":
                self.warnings.append(json.dumps(message["params"].get("exceptionDetails", {}))[:400])
            if message.get("method") != "Runtime.consoleAPICalled":
                continue
            values = message["params"].get("args", [])
            text = values[0].get("value") if values else None
            if isinstance(text, str) and text.startswith("lms-call:"):
                with self._lock:
                    self.calls.append(json.loads(text[len("lms-call:"):]))

    def call(self, method, params=None, timeout=60.0):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        self.socket.send(json.dumps({"id": ident, "method": method, "params": params or {}}))
        with self._lock:
            if not self._lock.wait_for(lambda: ident in self._answers or None in self._answers, timeout):
                raise Failure("the browser did not answer %s within %.0f s" % (method, timeout))
            if ident not in self._answers:
                raise Failure("the browser closed its DevTools connection")
            answer = self._answers.pop(ident)
        if "error" in answer:
            raise Failure("the browser refused %s: %s" % (method, answer["error"]))
        return answer.get("result", {})

    # ---- what the learner sees and does ----

    def see(self, keep=None):
        """The page as the learner sees it now; the last look stays in the artifacts, and a
        look that is kept under its name."""
        def shot():
            # A page still loading has nothing to capture yet.
            try:
                return self.call("Page.captureScreenshot", {"format": "png"}).get("data")
            except Failure as refused:
                if "refused" not in str(refused):
                    raise
                return None
        data = base64.b64decode(wait_for("a screenshot of the page", shot, 60, 0.5))
        for name in ("learner-last", keep and "learner-%02d-%s" % (self._count(), keep)):
            if name:
                with open(os.path.join(self.artifacts, name + ".png"), "wb") as out:
                    out.write(data)
        from PIL import Image
        return Image.open(io.BytesIO(data)).convert("RGB")

    def _count(self):
        self._shots += 1
        return self._shots

    def _wait(self, what, probe, timeout):
        """wait_for, failing with what the page reads instead."""
        try:
            return wait_for(what, probe, timeout, 1)
        except Failure:
            raise Failure("timed out waiting for %s; the page reads: %s" % (what, screen.read(self.see())))

    def wait_to_read(self, phrase, timeout=120.0):
        """Waits until the phrase is drawn; returns the screenshot that shows it."""
        def probe():
            image = self._still()
            return image if image is not None and screen.locate(image, phrase) else None
        image = self._wait('the learner reading "%s"' % phrase, probe, timeout)
        self.see(keep=phrase)
        return image

    def press(self, label, timeout=120.0):
        """Clicks the button, or the answer standing alone beside its mark on its line, that
        reads the label, once it is drawn; returns when the page shows something else."""
        def probe():
            image = self._still()
            if image is None:
                return None
            box = screen.locate_label(image, label) or screen.locate(image, label, alone=True, mark=True)
            return (image, box) if box else None
        before, box = self._wait('"%s" drawn for the learner' % label, probe, timeout)
        self.ruffle_run.click_at(self.call, box[0] + box[2] // 2, box[1] + box[3] // 2)
        wait_for('the page answering "%s"' % label, lambda: self._changed(before), 30, 0.3)
        self.see(keep="after-" + label.replace(" ", "-"))

    def _still(self):
        """The page once it holds still (two looks alike), or as it is every few seconds while it
        moves: reading a picture about to change is time lost on a busy machine."""
        from PIL import ImageChops
        image, last = self.see(), self._last_look
        self._last_look = image
        if (last is not None and ImageChops.difference(image, last).getbbox() is None) \
                or time.monotonic() - self._read_at > 10:
            self._read_at = time.monotonic()
            return image
        return None

    def _changed(self, before):
        from PIL import ImageChops
        return ImageChops.difference(before, self.see()).getbbox() is not None

    def recorded(self, name, timeout=60.0):
        """Waits until the package made the API call (by its name) and returns the calls."""
        wait_for("the package calling %s" % name, lambda: any(c["call"] == name for c in list(self.calls)), timeout, 0.5)
        time.sleep(1)
        return list(self.calls)


class MovieLearner(WebLearner):
    """The published movie alone on a page, at the learner's window size."""

    def __init__(self, movie, artifacts):
        super().__init__(artifacts)
        self.movie = movie

    def _site(self, site):
        shutil.copyfile(self.movie, os.path.join(site, "movie.swf"))
        with open(os.path.join(site, "index.html"), "w", encoding="utf-8") as page:
            page.write(self.ruffle_run.PAGE % {"width": WIDTH, "height": HEIGHT, "ruffle": self.script})
        return "index.html"


class LmsLearner(WebLearner):
    """The package's start page playing in the fake LMS, given the preset values of its data
    model."""

    def __init__(self, package, artifacts, preset=None):
        super().__init__(artifacts)
        self.package, self.preset = package, preset or {}

    def _site(self, site):
        lms = _module("TESSALY_LMS_RUN", "lms_run")
        shutil.copytree(self.package, os.path.join(site, "pkg"))
        start = os.path.join(site, "pkg", "index.html")
        if not os.path.isfile(start):
            raise Failure("the package has no index.html: %s" % sorted(os.listdir(self.package)))
        with open(start, encoding="utf-8") as page:
            text = page.read()
        with open(start, "w", encoding="utf-8") as page:
            page.write(text.replace("<head>", "<head>\n" + lms.PLAYER_HOOK % {"ruffle": self.script}, 1))
        with open(os.path.join(site, "lms.html"), "w", encoding="utf-8") as page:
            page.write(lms.LMS_PAGE % {"preset": json.dumps(self.preset), "width": WIDTH, "height": HEIGHT,
                                       "start": "pkg/index.html"})
        return "lms.html"
