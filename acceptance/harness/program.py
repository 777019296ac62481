"""The staged program on a private desktop, started and ended as a user does, with its log."""

import os
import signal
import subprocess
import time

from .desktop import Failure, timeline, wait_for

PRODUCT = "Free Examora"


class Program:
    """One run of the staged `tessaly` on a desktop. `log_path` collects its standard output and
    error; `window` is the main window's row once shown."""

    def __init__(self, desktop, stage, run_name="tessaly", sanitizer_env=None):
        self.desktop = desktop
        self.stage = stage
        self.executable = os.path.join(stage, "lib", "tessaly", "tessaly")
        self.run_name = run_name
        self.sanitizer_env = sanitizer_env or {}
        self.process = None
        self.log_path = None
        self.window = None

    def start(self, *arguments, wait_for_window=True):
        if not os.access(self.executable, os.X_OK):
            raise Failure("no staged program at " + self.executable)
        env = dict(self.desktop.env)
        env.update(self.sanitizer_env)
        index = 1
        while os.path.exists(os.path.join(self.desktop.artifacts, "%s-%d.log" % (self.run_name, index))):
            index += 1
        self.log_path = os.path.join(self.desktop.artifacts, "%s-%d.log" % (self.run_name, index))
        log = open(self.log_path, "wb")
        self.process = subprocess.Popen([self.executable] + list(arguments), env=env, stdin=subprocess.DEVNULL,
                                        stdout=log, stderr=subprocess.STDOUT, cwd=self.desktop.env["HOME"])
        log.close()
        began = time.monotonic()
        if wait_for_window:
            self.window = self.desktop.window(PRODUCT, timeout=60)
            timeline.tally("program starts", time.monotonic() - began)
        timeline.note("program started%s" % (" " + " ".join(arguments) if arguments else ""))
        return self

    def running(self):
        return self.process is not None and self.process.poll() is None

    def assert_running(self):
        if not self.running():
            raise Failure("the program ended with status %s" % self.process.returncode)

    def wait_exit(self, timeout=30.0):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end within %.0f s" % timeout)

    def stop(self):
        """Ends the run if it is still going (a test that failed half-way), without asking."""
        if self.process is None or self.process.poll() is not None:
            return
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def log(self):
        if not self.log_path or not os.path.exists(self.log_path):
            return ""
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def sanitizer_reports(self):
        text = self.log()
        return [line for line in text.splitlines()
                if "runtime error:" in line or "ERROR: AddressSanitizer" in line]
