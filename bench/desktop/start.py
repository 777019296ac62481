#!/usr/bin/python3
"""The program's start as a user meets it, on a private desktop (Xvfb, a window manager and the
accessibility bus, as the acceptance tests have them): from exec of the staged program to the
quick-start page drawn and taking input (its "Graded quiz" button shown and enabled), and from
exec with a 500-slide, 200-picture quiz named on the command line to its first slide shown on
the editor page. The reference, started in turn with them in the same run, is the movie host
alone in a window showing a page with one button: exec to that button shown and enabled.
Each figure is the median of the starts after a first, unmeasured start of each.

  start.py <stage> <moviehost_start> <its page> <write_bench_quiz> [starts, 5 by default]"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from timing import Failure, Watcher, load_average, poll, report, run_quietly, session  # noqa: E402

QUICK_START_GOAL = 1.0
QUIZ_GOAL = 2.0
TIMEOUT = 120


def timed_start(s, argv, watcher_args):
    """Starts one program on the desktop, times it to ready, ends it; (window, ready) seconds."""
    program = s.new_program()
    start = time.monotonic()
    if argv is None:
        program.start(*watcher_args["arguments"], wait_for_window=False)
    else:
        program.process = subprocess.Popen(argv, env=s.desktop.env, stdin=subprocess.DEVNULL,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    watcher = Watcher(s.a11y, program.process.pid, watcher_args["window"], watcher_args["page"],
                      watcher_args["role"], watcher_args["element"])
    try:
        ready, _ = poll(watcher_args["what"], lambda: (program.assert_running(), watcher.ready(start))[1], start, TIMEOUT)
    finally:
        program.stop()
    return watcher.window_shown, ready


def main():
    stage, reference, page, writer = sys.argv[1:5]
    # Google Benchmark's flags, which scripts/bench hands every benchmark, are not ours.
    counts = [a for a in sys.argv[5:] if not a.startswith("--")]
    starts = int(counts[0]) if counts else 5
    folder = tempfile.mkdtemp(prefix="tessaly-bench-start-")
    try:
        measure(stage, reference, page, writer, starts, folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def measure(stage, reference, page, writer, starts, folder):
    quiz = run_quietly([writer, folder]).strip().splitlines()[-1]
    host = os.path.join(stage, "lib", "tessaly", "moviehost")
    kinds = [
        ("movie host showing a page (reference)", [reference, host, page],
         {"window": "Movie host start", "page": "empty page", "role": "push button", "element": "Start",
          "what": "the movie host's page"}),
        ("quick-start page", None,
         {"arguments": [], "window": "Free Examora", "page": "quick start", "role": "push button",
          "element": "Graded quiz", "what": "the quick-start page"}),
        ("500-slide quiz, first slide", None,
         {"arguments": [quiz], "window": "bench.quiz - Free Examora", "page": "quiz editor", "role": "heading",
          "element": "Slide 1 ", "what": "the quiz's first slide"}),
    ]
    times = {label: [] for label, _, _ in kinds}
    windows = {label: [] for label, _, _ in kinds}
    print("start of the staged program, %d starts each after a first one, load average %s" % (starts, load_average()),
          flush=True)
    with session("bench-start", stage) as s:
        for run in range(starts + 1):
            # In turn, so that each meets the same load.
            for label, argv, args in kinds:
                window, ready = timed_start(s, argv, args)
                if run == 0:
                    print("first start: %-40s window %.3f s, ready %.3f s" % (label, window, ready), flush=True)
                else:
                    times[label].append(ready)
                    windows[label].append(window)
    reference = times[kinds[0][0]]
    print("exec to the window shown (not the goal's measure):", flush=True)
    for label, _, _ in kinds:
        report("  " + label, windows[label])
    print("exec to drawn and taking input, load average %s:" % load_average(), flush=True)
    report("  " + kinds[0][0], reference)
    report("  " + kinds[1][0], times[kinds[1][0]], QUICK_START_GOAL, reference)
    report("  " + kinds[2][0], times[kinds[2][0]], QUIZ_GOAL, reference)


if __name__ == "__main__":
    try:
        main()
    except Failure as error:
        print("bench_start: %s" % error, file=sys.stderr, flush=True)
        sys.exit(1)
