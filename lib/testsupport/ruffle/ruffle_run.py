#!/usr/bin/python3
"""Plays a SWF in the pinned web build of the independent player, in headless Chromium, and
prints what the tests check as JSON: the movie's trace lines, the colour of the stage at the
points given, and the dark pixels in the boxes given.

    ruffle_run.py RUFFLE_FOLDER MOVIE.swf [--lines N] [--seconds S] [--point X,Y ...] [--ink X,Y,W,H ...]
                  [--size W,H] [--screenshot FILE.png] [--press NAME[+DX,DY] ...] [--type NAME=TEXT ...]
                  [--drag NAME>NAME ...] [--click X,Y ...] [--until PREFIX] [--mask X,Y,W,H ...] [--tiered]

A learner can be played too: the --press steps are done in their order. --press NAME waits
for a trace line "at NAME X Y" traced since the previous step (the test build of a movie
reports where its controls lie that way) and clicks the stage there, DX and DY pixels off when
given. --type NAME=TEXT waits the same way, clicks the field NAME, then types TEXT key by key;
the controls reported before stay valid for the next step. --drag FROM>TO waits for both,
presses the button at FROM, moves the pointer to TO in small steps with the button held, and
lets go there. --click X,Y clicks the stage there two seconds after the movie loaded or the
step before it was done: a movie without traces is played by what a test read off an earlier
screenshot. --until PREFIX ends the run at the first
trace line starting with PREFIX once every step is done. The output then holds "steps", the
number of steps done, "warnings": the page's warnings and errors (the player's own
log lines of those levels among them), "timings": the seconds from the page's start to the load and from
each click to the next "at" line, and "firstTrace": the seconds from the page's start to the
movie's first trace line. --mask gives "masks": for each box its rows, "#" for a dark pixel
and "." for any other, so a test can tell one drawing from another.

The movie is served from a loopback HTTP server with a page that loads the player; Chromium
runs with a DevTools port, and the page's console is read over the DevTools protocol (a
WebSocket, written here with the standard library). When TESSALY_SHARED_BROWSER names the
browser a CTest run shares (shared_browser.py), the page opens there in a browser context of its
own and loads the player from that browser's player origin; else a Chromium is started for
this run alone. The browser compiles the player with its baseline compiler only, unless
--tiered asks for a learner's browser's compile (always in a Chromium of its own), as a
benchmark of the player's speed does. The player's trace observer writes each
trace line to the console. The run ends when N lines were traced (a trace holding line
breaks counts each), or S seconds after the
movie loaded when no N is given (default 3), or when the page has sent nothing for 60 seconds
(a long walk on a busy machine takes longer than that in all, and keeps going while it moves),
or after ten minutes at most.
"""

import base64
import http.server
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><style>body{margin:0;background:#fff}</style></head><body>
<div id="stage"></div>
<script>
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {autoplay: "on", unmuteOverlay: "hidden", splashScreen: false,
                              letterbox: "off", logLevel: "warn", contextMenu: "off"};
</script>
<script src="%(ruffle)s"></script>
<script>
window.addEventListener("load", function () {
  var player = window.RufflePlayer.newest().createPlayer();
  player.style.width = "%(width)dpx";
  player.style.height = "%(height)dpx";
  document.getElementById("stage").appendChild(player);
  // Without a GPU the player lays a notice about hardware acceleration over its stage, at a
  // moment of its own; it would take the clicks of a driven learner, so it goes as it comes.
  setInterval(function () {
    var notice = player.shadowRoot && player.shadowRoot.getElementById("hardware-acceleration-modal");
    if (notice) notice.remove();
  }, 20);
  // The observer reaches the player's instance, which exists once loading has started and
  // before the movie, fetched after, runs.
  player.load({url: "movie.swf"}).then(
      function () {
        player.traceObserver = function (line) { console.log("velloc-trace:" + line); };
        console.log("velloc-loaded");
      },
      function (e) { console.log("velloc-failed:" + e); });
});
</script>
</body></html>
"""


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class WebSocket:
    """A client WebSocket for text frames, as the DevTools protocol needs."""

    def __init__(self, url):
        assert url.startswith("ws://")
        host_port, path = url[5:].split("/", 1)
        host, port = host_port.split(":")
        self.sock = socket.create_connection((host, int(port)), timeout=60)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(("GET /%s HTTP/1.1\r\nHost: %s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n" % (path, host_port, key)).encode())
        answer = b""
        while b"\r\n\r\n" not in answer:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise RuntimeError("the DevTools WebSocket closed during the handshake")
            answer += chunk
        if b" 101 " not in answer.split(b"\r\n", 1)[0]:
            raise RuntimeError("the DevTools WebSocket refused: %r" % answer[:80])
        self.buffer = answer.split(b"\r\n\r\n", 1)[1]

    def send(self, text):
        data = text.encode()
        header = bytes([0x81])
        if len(data) < 126:
            header += bytes([0x80 | len(data)])
        elif len(data) < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", len(data))
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", len(data))
        mask = os.urandom(4)
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise RuntimeError("the DevTools WebSocket closed")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def receive(self):
        message = b""
        while True:
            first, second = self._read(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(length)
            opcode = first & 0x0F
            if opcode == 8:
                raise RuntimeError("the DevTools WebSocket closed")
            if opcode in (0, 1, 2):
                message += payload
                if first & 0x80:
                    return message.decode("utf-8", "replace")


def png_pixels(png):
    """Width, height and RGBA rows of an 8-bit RGB or RGBA PNG (what Chromium writes)."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    pos, data, width = 8, b"", 0
    while pos < len(png):
        length, kind = struct.unpack(">I4s", png[pos:pos + 8])
        body = png[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise RuntimeError("unexpected PNG format")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            data += body
        pos += 12 + length
    raw = zlib.decompress(data)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def launch_chromium(profile, width=None, height=None, tiered=False):
    """Headless Chromium with its DevTools on a free loopback port, and a window a little larger
    than the stage when one is given; returns the process and the port.

    The player is a large WebAssembly module. By default the browser compiles it with its
    baseline compiler only: a play then draws and traces the same at about half the CPU, as the
    optimising compiler's work pays only over far longer runs than a test's. tiered=True
    compiles as a learner's browser does, for timing the player itself."""
    size = ["--window-size=%d,%d" % (width + 100, height + 200)] if width else []
    compile = [] if tiered else ["--js-flags=--liftoff-only"]
    browser = subprocess.Popen(
        ["chromium", "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run", "--mute-audio",
         "--remote-debugging-port=0", "--remote-debugging-address=127.0.0.1", "--user-data-dir=" + profile]
        + compile + size + ["about:blank"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        port_file = os.path.join(profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.time() > deadline or browser.poll() is not None:
                raise RuntimeError("chromium did not open its DevTools port")
            time.sleep(0.1)
        with open(port_file) as f:
            return browser, int(f.read().split()[0])
    except BaseException:
        stop_chromium(browser)
        raise


def start_chromium(profile, width, height, tiered=False):
    """A Chromium of its own (see launch_chromium); returns the process and its page's debugger
    address."""
    browser, port = launch_chromium(profile, width, height, tiered)
    try:
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port, timeout=10))
        return browser, next(t for t in targets if t.get("type") == "page")["webSocketDebuggerUrl"]
    except BaseException:
        stop_chromium(browser)
        raise


SHARED = "TESSALY_SHARED_BROWSER"


def shared_browser():
    """The state of the browser the CTest run shares (shared_browser.py), when the run names one;
    None when it names none. A run that names one whose browser is gone fails saying so."""
    path = os.environ.get(SHARED)
    if not path:
        return None
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        raise RuntimeError("the shared browser %s names is not running (%s): it died during the run, or its "
                           "fixture test (SharedBrowser.start) did not start it" % (SHARED, e))


def player_script(ruffle, tiered=False):
    """Where a page loads the player's script from: the shared browser's player origin when it
    serves this folder and the page opens there (no play copies the player then), else the
    folder copied beside the page as "ruffle"."""
    shared = None if tiered else shared_browser()
    if shared and shared["folder"] == os.path.realpath(ruffle):
        return shared["player"] + "ruffle.js"
    return "/ruffle/ruffle.js"


class SharedPage:
    """A tab in a browser context of its own in the shared browser: no storage, cookie or cache
    of another play reaches it. The context goes with the DevTools connection that made it, so
    a play that dies leaves nothing behind."""

    def __init__(self, state, width, height):
        try:
            self.socket = WebSocket(state["browser"])
        except (OSError, RuntimeError) as e:
            raise RuntimeError("the shared browser does not answer at %s (%s): it died during the run"
                               % (state["browser"], e))
        self.socket.sock.settimeout(60)
        self.ids = 0
        self.context = self.call("Target.createBrowserContext", {"disposeOnDetach": True})["browserContextId"]
        target = self.call("Target.createTarget", {"url": "about:blank", "browserContextId": self.context})["targetId"]
        host = state["browser"][len("ws://"):].split("/", 1)[0]
        self.url = "ws://%s/devtools/page/%s" % (host, target)
        # The window a browser of its own would have had (createTarget does not keep the size
        # it is given); the page learns its new size a moment after.
        window = self.call("Browser.getWindowForTarget", {"targetId": target})["windowId"]
        self.call("Browser.setWindowBounds", {"windowId": window, "bounds": {"width": width + 100, "height": height + 200}})
        page = WebSocket(self.url)
        page.sock.settimeout(60)
        try:
            wanted, deadline = "%d,%d" % (width + 100, height + 200), time.time() + 30
            while True:
                page.send(json.dumps({"id": 1, "method": "Runtime.evaluate", "params": {"expression": "outerWidth + ',' + outerHeight"}}))
                answer = json.loads(page.receive())
                while answer.get("id") != 1:
                    answer = json.loads(page.receive())
                size = answer.get("result", {}).get("result", {}).get("value")
                if size == wanted:
                    break
                if time.time() > deadline:
                    raise RuntimeError("the shared browser kept the page's window at %s, not %s" % (size, wanted))
                time.sleep(0.05)
        finally:
            page.sock.close()

    def call(self, method, params):
        self.ids += 1
        self.socket.send(json.dumps({"id": self.ids, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.receive())
            if message.get("id") == self.ids:
                if "error" in message:
                    raise RuntimeError("the shared browser refused %s: %s" % (method, message["error"]))
                return message["result"]

    def close(self):
        try:
            self.call("Target.disposeBrowserContext", {"browserContextId": self.context})
        except (OSError, RuntimeError):
            pass
        self.socket.sock.close()


def open_page(profile, width, height, tiered=False):
    """A page to play in, with a window a little larger than the stage: in the shared browser
    when the run names one, else in a Chromium of its own with its profile in the folder given
    (always so when the player is to be compiled as a learner's browser does: see
    launch_chromium). Returns what close_page takes and the page's debugger address."""
    shared = None if tiered else shared_browser()
    if shared is None:
        return start_chromium(profile, width, height, tiered)
    page = SharedPage(shared, width, height)
    return page, page.url


def close_page(page):
    if isinstance(page, SharedPage):
        page.close()
    else:
        stop_chromium(page)


def stop_chromium(browser):
    if browser is None:
        return
    browser.terminate()
    try:
        browser.wait(10)
    except subprocess.TimeoutExpired:
        browser.kill()


def click_at(call, x, y):
    """Clicks at the point through the DevTools call. The player finds what lies under the pointer
    on its next frame: move first, then press and release a moment apart, as a hand would."""
    call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y, "button": "none", "buttons": 0, "pointerType": "mouse"})
    time.sleep(0.1)
    call("Input.dispatchMouseEvent", {"type": "mousePressed", "x": x, "y": y, "button": "left", "buttons": 1, "clickCount": 1, "pointerType": "mouse"})
    time.sleep(0.05)
    call("Input.dispatchMouseEvent", {"type": "mouseReleased", "x": x, "y": y, "button": "left", "buttons": 0, "clickCount": 1, "pointerType": "mouse"})


def type_keys(call, text):
    """Types the text key by key through the DevTools call into the field that has the focus."""
    for ch in text:
        call("Input.dispatchKeyEvent", {"type": "keyDown", "key": ch, "text": ch, "unmodifiedText": ch})
        time.sleep(0.03)
        call("Input.dispatchKeyEvent", {"type": "keyUp", "key": ch})
        time.sleep(0.03)


def main():
    args = sys.argv[1:]
    tiered = "--tiered" in args
    args = [a for a in args if a != "--tiered"]
    ruffle, movie = args[0], args[1]
    lines, seconds, points, inks, width, height = None, 3.0, [], [], 550, 400
    steps, until, shot, masks = [], None, None, []
    i = 2
    while i < len(args):
        if args[i] == "--lines":
            lines = int(args[i + 1])
        elif args[i] == "--seconds":
            seconds = float(args[i + 1])
        elif args[i] == "--point":
            points.append([int(v) for v in args[i + 1].split(",")])
        elif args[i] == "--ink":
            inks.append([int(v) for v in args[i + 1].split(",")])
        elif args[i] == "--mask":
            masks.append([int(v) for v in args[i + 1].split(",")])
        elif args[i] == "--size":
            width, height = [int(v) for v in args[i + 1].split(",")]
        elif args[i] == "--press":
            name, _, offset = args[i + 1].partition("+")
            dx, dy = [int(v) for v in offset.split(",")] if offset else (0, 0)
            steps.append(("press", name, (dx, dy)))
        elif args[i] == "--drag":
            source, _, goal = args[i + 1].partition(">")
            steps.append(("drag", source, goal))
        elif args[i] == "--type":
            name, _, text = args[i + 1].partition("=")
            steps.append(("type", name, text))
        elif args[i] == "--click":
            steps.append(("click", tuple(int(v) for v in args[i + 1].split(",")), None))
        elif args[i] == "--until":
            until = args[i + 1]
        elif args[i] == "--screenshot":
            shot = args[i + 1]
        i += 2

    work = tempfile.mkdtemp(prefix="ruffle_run")
    browser = None
    try:
        site = os.path.join(work, "site")
        os.makedirs(site)
        script = player_script(ruffle, tiered)
        if script.startswith("/"):
            shutil.copytree(ruffle, os.path.join(site, "ruffle"))
        shutil.copyfile(movie, os.path.join(site, "movie.swf"))
        with open(os.path.join(site, "index.html"), "w") as page:
            page.write(PAGE % {"width": width, "height": height, "ruffle": script})
        handler = lambda *a, **k: Quiet(*a, directory=site, **k)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()

        browser, page_url = open_page(os.path.join(work, "profile"), width, height, tiered)
        ws = WebSocket(page_url)
        ws.sock.settimeout(1.0)
        ids = [0]

        def call(method, params=None):
            ids[0] += 1
            ws.send(json.dumps({"id": ids[0], "method": method, "params": params or {}}))
            return ids[0]

        call("Runtime.enable")
        call("Page.enable")
        # The viewport is the stage, one pixel a pixel, whatever the window's frame takes.
        call("Emulation.setDeviceMetricsOverride", {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        call("Page.navigate", {"url": "http://127.0.0.1:%d/index.html" % server.server_address[1]})
        traces, loaded, failure = [], None, None
        start = time.time()
        last = start
        # Positions count once the drawing that reports them is over: at the next line that is
        # not a position, or after a second of quiet. Clicking on the first of them would act
        # on the rest of a layout that is about to change.
        done, fresh, pending, clicked, timings, finished, warnings = 0, {}, {}, None, [], False, []
        target, retries, first_trace = None, 0, None

        def click(x, y):
            click_at(call, x, y)

        def drag(x0, y0, x1, y1):
            # The player follows the pointer frame by frame: press, move in steps, let go.
            call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x0, "y": y0, "button": "none", "buttons": 0, "pointerType": "mouse"})
            time.sleep(0.1)
            call("Input.dispatchMouseEvent", {"type": "mousePressed", "x": x0, "y": y0, "button": "left", "buttons": 1, "clickCount": 1, "pointerType": "mouse"})
            time.sleep(0.1)
            for n in range(1, 11):
                x, y = x0 + (x1 - x0) * n // 10, y0 + (y1 - y0) * n // 10
                call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y, "button": "left", "buttons": 1, "pointerType": "mouse"})
                time.sleep(0.05)
            call("Input.dispatchMouseEvent", {"type": "mouseReleased", "x": x1, "y": y1, "button": "left", "buttons": 0, "clickCount": 1, "pointerType": "mouse"})

        def type_text(text):
            type_keys(call, text)

        heard = start
        while time.time() - heard < 60 and time.time() - start < 600 and not finished:
            if lines is not None and sum(t.count("\n") + 1 for t in traces) >= lines:
                break
            if (lines is None and until is None and loaded is not None and done == len(steps)
                    and time.time() - max(loaded, last) > seconds):
                break
            while loaded is not None and done < len(steps):
                kind, value, extra = steps[done]
                if kind == "click":
                    if time.time() - max(loaded, last) < 2:
                        break
                    click(*value)
                    last = time.time()
                    done += 1
                    continue
                if value not in fresh or (kind == "drag" and extra not in fresh):
                    break
                time.sleep(0.05)
                if kind == "drag":
                    drag(*fresh[value], *fresh[extra])
                    # A drag is not made again: a second one would start from where the first ended.
                    clicked = None
                    fresh, pending = {}, {}
                elif kind == "press":
                    target = (fresh[value][0] + extra[0], fresh[value][1] + extra[1])
                    click(*target)
                    clicked, retries = time.time(), 0
                    fresh, pending = {}, {}
                else:
                    # A click gives the field the focus; the keys then go to it, nothing is drawn again.
                    click(*fresh[value])
                    time.sleep(0.2)
                    type_text(extra)
                    time.sleep(0.1)
                done += 1
            # A click the player never saw (it answers every click with fresh positions) is
            # made again, at most twice; not once it has traced anything since: on a busy
            # machine the answer can come late, and a second click would land on what the
            # first one brought up.
            if (clicked is not None and last < clicked and not fresh and not pending
                    and time.time() - clicked > 3 and retries < 2):
                click(*target)
                clicked, retries = time.time(), retries + 1
            try:
                message = json.loads(ws.receive())
            except socket.timeout:
                fresh.update(pending)
                pending = {}
                continue
            heard = time.time()
            if os.environ.get("VELLOC_RUFFLE_DEBUG"):
                print(json.dumps(message)[:400], file=sys.stderr)
            if message.get("method") == "Runtime.exceptionThrown":
                warnings.append(json.dumps(message["params"].get("exceptionDetails", {}))[:400])
                continue
            if message.get("method") != "Runtime.consoleAPICalled":
                continue
            values = message["params"].get("args", [])
            text = values[0].get("value") if values else None
            if message["params"].get("type") in ("warning", "error"):
                warnings.append(" ".join(str(v.get("value", v.get("description", ""))) for v in values)[:400])
            elif isinstance(text, str) and (text.startswith("%cWARN%c") or text.startswith("%cERROR%c")):
                # The player's own log writes its warnings and errors as styled log lines.
                warnings.append(text.replace("%c", "")[:400])
            if not isinstance(text, str):
                continue
            if text.startswith("velloc-trace:"):
                line = text[len("velloc-trace:"):]
                traces.append(line)
                last = time.time()
                if first_trace is None:
                    first_trace = last - start
                words = line.split(" ")
                if len(words) == 4 and words[0] == "at":
                    pending[words[1]] = (int(words[2]), int(words[3]))
                    if clicked is not None:
                        timings.append(last - clicked)
                        clicked = None
                else:
                    fresh.update(pending)
                    pending = {}
                if until is not None and done == len(steps) and line.startswith(until):
                    finished = True
            elif text == "velloc-loaded":
                loaded = time.time()
                timings.append(loaded - start)
            elif text.startswith("velloc-failed:"):
                failure = text[len("velloc-failed:"):]
                break
        result = {"traces": traces, "loaded": loaded is not None, "failure": failure, "steps": done, "timings": timings,
                  "warnings": warnings, "firstTrace": first_trace}
        if points or inks or shot or masks:
            time.sleep(0.5)
            wanted = call("Page.captureScreenshot", {"format": "png"})
            ws.sock.settimeout(30)
            while True:
                message = json.loads(ws.receive())
                if message.get("id") == wanted:
                    break
            png = base64.b64decode(message["result"]["data"])
            if shot:
                with open(shot, "wb") as out:
                    out.write(png)
            w, h, channels, rows = png_pixels(png)
            colours = []
            for x, y in points:
                row = rows[y]
                colours.append(list(row[x * channels:x * channels + 3]))
            result["colours"] = colours
            def dark(x, y):
                return min(rows[y][x * channels:x * channels + 3]) < 160
            # Dark pixels in each box: how much ink the text in it puts on the stage.
            result["ink"] = [sum(1 for y in range(by, by + bh) for x in range(bx, bx + bw) if dark(x, y))
                             for bx, by, bw, bh in inks]
            result["masks"] = [["".join("#" if dark(x, y) else "." for x in range(bx, bx + bw)) for y in range(by, by + bh)]
                               for bx, by, bw, bh in masks]
        json.dump(result, sys.stdout)
        server.shutdown()
    finally:
        if browser is not None:
            close_page(browser)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
