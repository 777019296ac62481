"""A private desktop for one acceptance test: an X server of its own with a window manager, a
session bus with the accessibility bus behind it, a scratch home with its XDG folders, and
logging stand-ins for the desktop's opener and mail program. The program under test is the
staged installation, started as a user starts it; the test acts on it only from outside."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
STAND_INS = os.path.join(os.path.dirname(HERE), "bin")


class Failure(AssertionError):
    pass


class Timeline:
    """When each step of a scenario happened, what it waited for longest, and the totals of the
    costly kinds of work (program starts, Tesseract reads, browser starts): kept as
    "timeline.log" in the artifacts, the totals printed at the end."""

    def __init__(self):
        self.start = time.monotonic()
        self.path = None
        self.totals = {}

    def open(self, path):
        self.start = time.monotonic()
        self.path = path
        self.totals = {}
        open(path, "w").close()

    def note(self, text):
        if self.path:
            with open(self.path, "a", encoding="utf-8") as out:
                out.write("%8.1f s  %s\n" % (time.monotonic() - self.start, text))

    def tally(self, kind, seconds):
        count, total = self.totals.get(kind, (0, 0.0))
        self.totals[kind] = (count + 1, total + seconds)

    def summary(self):
        return ", ".join("%s %d (%.0f s)" % (kind, count, total) for kind, (count, total) in sorted(self.totals.items()))


timeline = Timeline()


def wait_for(what, probe, timeout=30.0, interval=0.2):
    """Calls probe until it answers something true and returns that; fails naming `what`."""
    began = time.monotonic()
    deadline = began + timeout
    while True:
        try:
            value = probe()
        except Exception as error:
            # A program busy opening a quiz can let an accessibility call time out; it answers
            # the next one.
            if "Did not receive a reply" not in str(error) or time.monotonic() > deadline:
                raise
            timeline.note("no answer while waiting for %s" % what)
            value = None
        if value:
            waited = time.monotonic() - began
            if waited >= 1:
                timeline.note("waited %.1f s for %s" % (waited, what))
                timeline.tally("waits of 1 s or more", waited)
            return value
        if time.monotonic() > deadline:
            timeline.note("timed out after %.0f s waiting for %s" % (timeout, what))
            raise Failure("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


class Desktop:
    """Xvfb, openbox, a session bus and a scratch home; `env` is what programs started on this
    desktop get. Use as a context manager."""

    def __init__(self, name, artifacts, width=1600, height=1000):
        self.name = name
        self.artifacts = artifacts
        self.width = width
        self.height = height
        self.processes = []
        self.root = None
        self.env = None

    # ---- start and stop ----

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self._stop()
            raise
        return self

    def __exit__(self, kind, value, trace):
        self._stop()
        return False

    def _start(self):
        os.makedirs(self.artifacts, exist_ok=True)
        self.root = tempfile.mkdtemp(prefix="tessaly-acceptance-")
        home = os.path.join(self.root, "home")
        runtime = os.path.join(self.root, "run")
        for folder in (home, runtime, os.path.join(self.root, "tmp"), os.path.join(home, "Documents")):
            os.makedirs(folder, mode=0o700)
        self.opener_log = os.path.join(self.root, "opener.log")
        env = {
            "PATH": STAND_INS + ":/usr/local/bin:/usr/bin:/bin",
            "HOME": home,
            "USER": os.environ.get("USER", "tester"),
            "LANG": "C.UTF-8",
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_RUNTIME_DIR": runtime,
            "XDG_DATA_DIRS": "/usr/local/share:/usr/share",
            "TMPDIR": os.path.join(self.root, "tmp"),
            "ACCEPTANCE_OPENER_LOG": self.opener_log,
            # The desktop's own widgets speak to the accessibility bus, as on a user's desktop.
            "GTK_A11Y": "atspi",
            "NO_AT_BRIDGE": "0",
        }
        self.env = env
        self._start_x()
        self._start_bus()
        self._spawn("openbox", ["openbox", "--sm-disable"])
        wait_for("the window manager", lambda: self._wm_running(), 15)

    def _start_x(self):
        read, write = os.pipe()
        # No auto-repeat: on a busy machine a typed key's release can come late enough for the
        # server to repeat the key ("isss" for "is").
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (self.width, self.height),
             "-nolisten", "tcp", "-noreset", "-r"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=self._log_file("xvfb"))
        os.close(write)
        self.processes.append(("Xvfb", xvfb))
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or xvfb.poll() is not None:
                raise Failure("the X server did not start")
            chunk = os.read(read, 16)
            if not chunk:
                raise Failure("the X server did not name its display")
            number += chunk
        os.close(read)
        self.env["DISPLAY"] = ":" + number.decode().strip()

    def _start_bus(self):
        read, write = os.pipe()
        bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=%d" % write],
            pass_fds=(write,), env=self.env, stdout=subprocess.DEVNULL, stderr=self._log_file("dbus"))
        os.close(write)
        self.processes.append(("dbus-daemon", bus))
        address = b""
        while not address.endswith(b"\n"):
            chunk = os.read(read, 256)
            if not chunk:
                raise Failure("the session bus did not start")
            address += chunk
        os.close(read)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address.decode().strip()

    def _wm_running(self):
        result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                capture_output=True, text=True)
        return "window id" in result.stdout

    def _stop(self):
        for name, process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM) if getattr(process, "own_group", False) \
                        else process.terminate()
                except ProcessLookupError:
                    pass
        for name, process in reversed(self.processes):
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.processes = []
        # The accessibility bus outlives the session bus by a moment; it ends with the X server.
        if self.root:
            shutil.rmtree(self.root, ignore_errors=True)

    # ---- processes ----

    def _log_file(self, name):
        return open(os.path.join(self.artifacts, name + ".log"), "ab")

    def _spawn(self, name, argv, env=None, group=False):
        process = subprocess.Popen(argv, env=env or self.env, stdin=subprocess.DEVNULL,
                                   stdout=self._log_file(name), stderr=subprocess.STDOUT,
                                   start_new_session=group)
        process.own_group = group
        self.processes.append((name, process))
        return process

    def run(self, argv, timeout=60, input=None, env=None):
        """Runs a command on this desktop and returns (status, output, error)."""
        merged = dict(self.env)
        if env:
            merged.update(env)
        result = subprocess.run(argv, env=merged, input=input, capture_output=True, text=True, timeout=timeout)
        return result.returncode, result.stdout, result.stderr

    # ---- what a user sees ----

    def screenshot(self, path):
        status, out, err = self.run(["import", "-window", "root", path], timeout=30)
        if status != 0:
            raise Failure("no screenshot: " + err.strip())
        return path

    def windows(self):
        """The titles of the managed top-level windows, as a window list shows them."""
        status, out, err = self.run(["wmctrl", "-l", "-p"], timeout=10)
        rows = []
        for line in out.splitlines():
            parts = line.split(None, 4)
            if len(parts) >= 4:
                rows.append({"id": parts[0], "pid": int(parts[2]), "title": parts[4] if len(parts) > 4 else ""})
        return rows

    def window(self, title_part, timeout=30.0):
        """Waits for a top-level window whose title holds the text; returns its row."""
        def probe():
            for row in self.windows():
                if title_part in row["title"]:
                    return row
            return None
        return wait_for('a window titled "%s"' % title_part, probe, timeout)

    def no_window(self, title_part, timeout=10.0):
        wait_for('no window titled "%s"' % title_part,
                 lambda: not any(title_part in row["title"] for row in self.windows()), timeout)

    def opened(self):
        """What the program handed to the desktop's opener and mail program, in order."""
        if not os.path.exists(self.opener_log):
            return []
        with open(self.opener_log, encoding="utf-8") as log:
            return [line.rstrip("\n") for line in log]

    # ---- input ----

    def xdotool(self, *args):
        status, out, err = self.run(["xdotool"] + [str(a) for a in args], timeout=30)
        if status != 0:
            raise Failure("xdotool %s: %s" % (" ".join(map(str, args)), err.strip()))
        return out

    def key(self, *chords, window=None, delay=60):
        for chord in chords:
            if window:
                self.xdotool("windowactivate", "--sync", window)
            self.xdotool("key", "--clearmodifiers", "--delay", delay, chord)
            time.sleep(0.15)

    def type(self, text, delay=25):
        self.xdotool("type", "--delay", delay, text)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", int(x), int(y))
        time.sleep(0.05)
        self.xdotool("click", button)
        time.sleep(0.1)

    def activate(self, window_id):
        self.xdotool("windowactivate", "--sync", int(window_id, 16) if isinstance(window_id, str) else window_id)


def log(*parts):
    print(*parts, file=sys.stderr, flush=True)
