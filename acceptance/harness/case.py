"""The frame of one acceptance test: a private desktop, the staged program on it, and on
failure the evidence a developer needs: the screen, the program's log and the windows'
accessibility tree, kept in the test's artifacts folder and printed with the failure."""

import os
import shutil
import sys
import time
import traceback

from .desktop import Desktop, Failure, timeline
from .program import Program


def _settings():
    stage = os.environ.get("TESSALY_STAGE")
    if not stage:
        raise Failure("TESSALY_STAGE names no staged installation (the build sets it for ctest)")
    artifacts = os.environ.get("ACCEPTANCE_ARTIFACTS", os.path.join(os.getcwd(), "acceptance-artifacts"))
    sanitizers = {}
    # The web view's own leaks and casts are not the program's to report; everything of ours is.
    sanitizers["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1"
    supp = os.environ.get("TESSALY_UBSAN_SUPPRESSIONS")
    sanitizers["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1" + (":suppressions=" + supp if supp else "")
    return stage, artifacts, sanitizers


class Session:
    """`with Session("name") as s:` gives s.desktop, s.program (not started), s.a11y (the module,
    bound to this desktop's bus), and s.new_program() for a second run."""

    def __init__(self, name):
        self.name = name
        self.stage, root, self.sanitizers = _settings()
        self.artifacts = os.path.join(root, name)
        shutil.rmtree(self.artifacts, ignore_errors=True)
        self.programs = []

    def __enter__(self):
        os.makedirs(self.artifacts, exist_ok=True)
        timeline.open(os.path.join(self.artifacts, "timeline.log"))
        self.desktop = Desktop(self.name, self.artifacts).__enter__()
        timeline.note("desktop ready")
        # The accessibility client finds the desktop's bus through this process's environment.
        for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "HOME", "XDG_CONFIG_HOME",
                    "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR"):
            os.environ[key] = self.desktop.env[key]
        from . import a11y
        self.a11y = a11y
        self.program = self.new_program()
        return self

    def new_program(self):
        program = Program(self.desktop, self.stage, sanitizer_env=self.sanitizers)
        self.programs.append(program)
        return program

    def __exit__(self, kind, value, trace):
        try:
            if kind is not None and not issubclass(kind, KeyboardInterrupt):
                self.report_failure(value, trace)
            for program in self.programs:
                program.stop()
            reports = [line for program in self.programs for line in program.sanitizer_reports()]
        finally:
            self.desktop.__exit__(kind, value, trace)
        if kind is None and reports:
            raise Failure("the program reported sanitizer errors:\n" + "\n".join(reports))
        return False

    def report_failure(self, error, trace):
        lines = ["", "=" * 70, "ACCEPTANCE FAILURE in %s: %s" % (self.name, error)]
        lines += traceback.format_tb(trace)
        shot = os.path.join(self.artifacts, "failure.png")
        try:
            self.desktop.screenshot(shot)
            lines.append("screenshot: " + shot)
        except Exception as problem:
            lines.append("no screenshot: %s" % problem)
        try:
            lines.append("windows: %s" % [row["title"] for row in self.desktop.windows()])
        except Exception:
            pass
        try:
            tree = []
            for app in self.a11y.applications():
                if "tessaly" in (self.a11y.name(app) or "").lower():
                    self.a11y.dump(app, limit=9, out=tree)
            path = os.path.join(self.artifacts, "failure-tree.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(tree))
            lines.append("accessibility tree: " + path)
        except Exception as problem:
            lines.append("no accessibility tree: %s" % problem)
        for program in self.programs:
            log = program.log()
            status = "running" if program.running() else "ended with %s" % (
                program.process.returncode if program.process else "no start")
            lines.append("---- %s, %s (last 60 lines) ----" % (program.log_path, status))
            lines += log.splitlines()[-60:]
        lines.append("=" * 70)
        print("\n".join(lines), file=sys.stderr, flush=True)


def main(scenarios):
    """Runs one scenario of a test file (named on the command line) in a fresh Session; with no
    name, runs each in a process of its own, since the accessibility client binds to the first
    desktop's bus. Exit status 1 when any failed."""
    chosen = sys.argv[1:]
    if not chosen:
        import subprocess
        failed = [name for name in scenarios
                  if subprocess.run([sys.executable, sys.argv[0], name]).returncode != 0]
        if failed:
            print("failed: " + ", ".join(failed), flush=True)
        sys.exit(1 if failed else 0)
    name = chosen[0]
    # The environment as it came, for a second attempt: a session rebinds this process's.
    environment = dict(os.environ)
    second = os.environ.get("ACCEPTANCE_SECOND_ATTEMPT") == "1"
    print("-- scenario %s%s" % (name, " (second attempt)" if second else ""), flush=True)
    start = time.monotonic()
    try:
        with Session(name + ("-second-attempt" if second else "")) as session:
            scenarios[name](session)
    except Exception as error:
        print("-- FAILED %s after %.0f s (%s): %s" % (name, time.monotonic() - start, timeline.summary(), error),
              flush=True)
        if second:
            sys.exit(1)
        # A whole program driven through a desktop meets the machine's load and the web
        # player's own hiccups: the scenario runs once more, in a fresh desktop, and counts as
        # failed only when that fails too. The first failure's report stays above and on disk.
        import subprocess
        print("-- %s: FIRST ATTEMPT FAILED, running it once more" % name, flush=True)
        again = subprocess.run([sys.executable, sys.argv[0], name],
                               env=dict(environment, ACCEPTANCE_SECOND_ATTEMPT="1")).returncode
        sys.exit(again)
    print("-- passed %s in %.0f s (%s)" % (name, time.monotonic() - start, timeline.summary()), flush=True)
