"""What the timed scripts share: the acceptance harness's desktop, a fine poll of a program's
accessibility tree (the window, its web page and an element on it, as a user meets them) and
the report of medians and ratios."""

import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "acceptance"))

from harness.case import Session  # noqa: E402
from harness.desktop import Failure  # noqa: E402

# Fine enough that the poll adds little to what it times, coarse enough that the program under
# the poll is not kept busy answering it.
POLL = 0.02


def session(name, stage):
    """The harness's session (a private Xvfb, window manager and accessibility bus) for the
    staged installation; its artifacts go to a scratch folder unless ACCEPTANCE_ARTIFACTS names one."""
    os.environ["TESSALY_STAGE"] = stage
    os.environ.setdefault("ACCEPTANCE_ARTIFACTS", os.path.join(tempfile.gettempdir(), "tessaly-bench-artifacts"))
    return Session(name)


def poll(what, probe, start, timeout, interval=POLL):
    """Calls probe every interval seconds until it answers something true; returns (seconds since
    start, the answer). Fails naming `what` after the timeout."""
    while True:
        try:
            value = probe()
        except Exception as error:
            # A program busy starting can let an accessibility call time out; it answers the next.
            if "Did not receive a reply" not in str(error):
                raise
            value = None
        now = time.monotonic()
        if value:
            return now - start, value
        if now - start > timeout:
            raise Failure("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


class Watcher:
    """Finds, in one process's accessibility tree, a top-level window, the web page in it and
    an element of that page, keeping what it found so that each poll asks only for the rest."""

    def __init__(self, a11y, pid, window_title, page_name, element_role, element_name):
        self.a = a11y
        self.pid = pid
        self.window_title = window_title
        self.page_name = page_name
        self.element_role = element_role
        self.element_name = element_name
        self.app = self.window = self.page = None
        self.window_shown = None

    def _application(self):
        for app in self.a.applications():
            try:
                if app.get_process_id() == self.pid:
                    return app
            except Exception:
                continue
        return None

    def _window(self):
        for window in self.a.children(self.app):
            if self.window_title in self.a.name(window) and self.a.showing(window):
                return window
        return None

    def _page(self):
        for node in self.a.walk(self.window, limit=25):
            if self.a.role(node) == "document web" and self.page_name in self.a.name(node):
                return node
        return None

    def _element(self):
        # The page's own search (one call into the web process); a walk where it has none.
        try:
            import pyatspi
            collection = self.page.queryCollection()
            roles = {"push button": pyatspi.ROLE_PUSH_BUTTON, "heading": pyatspi.ROLE_HEADING}
            rule = collection.createMatchRule(pyatspi.StateSet(), collection.MATCH_NONE, "", collection.MATCH_NONE,
                                              [roles[self.element_role]], collection.MATCH_ANY, "",
                                              collection.MATCH_NONE, False)
            nodes = collection.getMatches(rule, collection.SORT_ORDER_CANONICAL, 0, True)
        except Exception:
            nodes = [n for n in self.a.walk(self.page) if self.a.role(n) == self.element_role]
        for node in nodes:
            if self.element_name in self.a.name(node) and self.a.showing(node) and self.a.enabled(node):
                return node
        return None

    def ready(self, start):
        """True once the element is shown and takes input; notes when the window was shown."""
        if self.app is None:
            self.app = self._application()
            if self.app is None:
                return False
        if self.window is None:
            self.window = self._window()
            if self.window is None:
                return False
            self.window_shown = time.monotonic() - start
        if self.page is None:
            self.page = self._page()
            if self.page is None:
                return False
        return self._element() is not None


def median(values):
    return statistics.median(values)


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def report(label, seconds, goal=None, reference=None):
    """One figure: its median, its runs, its ratio to the reference's median and its goal."""
    line = "%-40s median %6.3f s  runs %s" % (label, median(seconds), " ".join("%.3f" % s for s in seconds))
    if reference:
        line += "  ratio to reference %.2f" % (median(seconds) / median(reference))
    if goal is not None:
        line += "  goal %.1f s: %s" % (goal, "met" if median(seconds) <= goal else "NOT MET")
    print(line, flush=True)


def run_quietly(argv, timeout=600):
    result = subprocess.run(argv, capture_output=True, text=True, timeout=timeout)
    if result.returncode != 0:
        raise Failure("%s failed: %s" % (os.path.basename(argv[0]), (result.stderr or result.stdout).strip()[-800:]))
    # What the program said beside its result (a benchmark's warning or failed run).
    sys.stderr.write(result.stderr)
    return result.stdout
