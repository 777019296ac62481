#!/usr/bin/python3
"""The one headless Chromium a CTest run's browser tests share, with the web player's files on
one loopback origin, so that a play neither starts a browser nor fetches the player from an
origin of its own.

    shared_browser.py start STATE RUFFLE_FOLDER
    shared_browser.py stop STATE

start leaves a keeper process running the browser and the player's server, and returns once
STATE holds what ruffle_run.py needs to play there ("browser": the browser's DevTools address,
"player": the player's origin, "folder": the folder it serves, "keeper" and "chromium": the
keeper's and the browser's processes).
Each play opens a browser context of its own there (ruffle_run.open_page). stop ends the
keeper, which ends the browser. The keeper removes STATE when the browser dies, so that the
plays after it fail saying so.
"""

import http.server
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ruffle_run  # noqa: E402


class PlayerFiles(http.server.SimpleHTTPRequestHandler):
    """The player's folder, readable from the plays' own origins (the player fetches its
    WebAssembly with a cross-origin request)."""

    def end_headers(self):
        self.send_header("Access-Control-Allow-Origin", "*")
        super().end_headers()

    def log_message(self, *args):
        pass


def keeper_alive(state):
    """Whether the keeper a state file names still runs (it may be one an aborted run left)."""
    try:
        with open("/proc/%d/cmdline" % state["keeper"], "rb") as cmdline:
            return os.path.abspath(__file__).encode() in cmdline.read()
    except (OSError, KeyError, TypeError):
        return False


def read_state(path):
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def stop(path):
    state = read_state(path)
    if state and keeper_alive(state):
        os.kill(state["keeper"], signal.SIGTERM)
        deadline = time.time() + 20
        while keeper_alive(state) and time.time() < deadline:
            time.sleep(0.1)
        if keeper_alive(state):
            os.kill(state["keeper"], signal.SIGKILL)
    try:
        os.remove(path)
    except FileNotFoundError:
        pass


def start(path, folder):
    # A keeper an aborted run left behind would otherwise run on with its browser.
    stop(path)
    log = path + ".log"
    with open(log, "w") as out:
        keeper = subprocess.Popen([sys.executable, os.path.abspath(__file__), "keep", path, folder],
                                  stdin=subprocess.DEVNULL, stdout=out, stderr=out, start_new_session=True)
    deadline = time.time() + 60
    while time.time() < deadline:
        state = read_state(path)
        if state and state.get("keeper") == keeper.pid:
            print("shared browser at %s, player at %s (keeper %d)" % (state["browser"], state["player"], keeper.pid))
            return 0
        if keeper.poll() is not None:
            break
        time.sleep(0.1)
    if keeper.poll() is None:
        keeper.kill()
    with open(log) as f:
        sys.stderr.write("the shared browser did not start:\n" + f.read())
    return 1


def keep(path, folder):
    work = tempfile.mkdtemp(prefix="shared_browser")
    browser = None
    ended = threading.Event()
    signal.signal(signal.SIGTERM, lambda *a: ended.set())
    try:
        server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), lambda *a, **k: PlayerFiles(*a, directory=folder, **k))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        browser, port = ruffle_run.launch_chromium(os.path.join(work, "profile"))
        version = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/version" % port, timeout=10))
        state = {"browser": version["webSocketDebuggerUrl"], "player": "http://127.0.0.1:%d/" % server.server_address[1],
                 "folder": os.path.realpath(folder), "keeper": os.getpid(), "chromium": browser.pid}
        with open(path + ".new", "w") as f:
            json.dump(state, f)
        os.replace(path + ".new", path)
        while not ended.wait(0.5):
            if browser.poll() is not None:
                print("the shared browser ended by itself (exit status %s)" % browser.returncode, flush=True)
                # The plays after this one fail naming the missing file.
                os.remove(path)
                return 1
        return 0
    finally:
        ruffle_run.stop_chromium(browser)
        shutil.rmtree(work, ignore_errors=True)


def main():
    args = sys.argv[1:]
    if len(args) == 3 and args[0] == "start":
        return start(args[1], args[2])
    if len(args) == 2 and args[0] == "stop":
        stop(args[1])
        return 0
    if len(args) == 3 and args[0] == "keep":
        return keep(args[1], args[2])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
