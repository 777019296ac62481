#!/usr/bin/python3
"""The 500-slide, 200-picture quiz's web publish as an author meets it: the quiz opened from the
quick start of the staged program on a private desktop, Publish on the ribbon, the Web destination's folder and
name typed in the publish dialog, its Publish pressed; timed from that press until the movie and
its page are in the folder, the progress dialog has closed and the program has opened the page
(the publish's last step). Beside it, in the same run, bench_publish_zip's web publish through
the progress manager with no window (BM_PublishWebThroughTheProgressDialog), the publisher's own
figure. Each is the median of its runs.

  publish_dialog.py <stage> <write_bench_quiz> <bench_publish_zip> [publishes, 3 by default]"""

import json
import os
import re
import shutil
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from timing import Failure, load_average, poll, report, run_quietly, session  # noqa: E402
from harness.author import Author  # noqa: E402

TIMEOUT = 900
REFERENCE = "BM_PublishWebThroughTheProgressDialog"


def publisher_figure(program, folder):
    """bench_publish_zip's web publish, as it prints it; its seconds per run."""
    out = os.path.join(folder, "publish_zip.json")
    print("== bench_publish_zip", flush=True)
    print(run_quietly([program, "--benchmark_filter=" + REFERENCE, "--benchmark_out=" + out,
                       "--benchmark_out_format=json"], timeout=1800), end="", flush=True)
    with open(out) as f:
        runs = json.load(f)["benchmarks"]
    # One row of its three publishes, their mean, in milliseconds.
    times = [run["real_time"] / 1000.0 for run in runs if run["name"].split("/")[0] == REFERENCE
             and run.get("run_type", "iteration") == "iteration" and not run.get("error_occurred")]
    if not times:
        raise Failure("bench_publish_zip did not time %s" % REFERENCE)
    return times


def open_dialog(author):
    author.ribbon("Publish")
    return author.window_titled("Publish", timeout=60)


def publish_once(s, author, published):
    dialog = open_dialog(author)
    a = s.a11y
    folder = a.find(a.find(dialog, "combo box"), "text", visible=False)
    author.type_into(folder, published)
    button = a.find(dialog, "push button", "Publish", exact=True)
    opened = []
    boxes = []

    def finished():
        # A box the publish ends with (a warning) is what the author reads last: answered, the
        # publish goes on to open the page.
        for window in a.children(author.app()):
            if a.role(window) == "alert" and a.showing(window):
                text = "\n".join(a.name(n) for n in a.find_all(window, "label") if a.name(n))
                if "Error" in a.name(window):
                    raise Failure("the publish failed: %s: %s" % (a.name(window), text.replace("\n", " / ")))
                boxes.append(text)
                a.press(a.find(window, "push button", "OK"))
        # The quiz's own name names the output below the folder; its page is opened last.
        opened[:] = [line[len("xdg-open "):] for line in s.desktop.opened()
                     if line.startswith("xdg-open " + published + "/") and line.endswith("/index.html")]
        return opened and not any(row["title"] == "Publish" for row in s.desktop.windows())

    start = time.monotonic()
    a.press(button)
    seconds, _ = poll("the publish to end", finished, start, TIMEOUT, 0.1)
    page = opened[0]
    movies = [n for n in os.listdir(os.path.dirname(page)) if n.endswith(".swf")]
    if not os.path.isfile(page) or not movies:
        raise Failure("the publish wrote no page and movie: %s" % os.listdir(os.path.dirname(page)))
    for text in boxes:
        print("  the publish ended with a box: %s" % text.replace("\n", " / "), flush=True)
    return seconds


def main():
    stage, writer, publisher = sys.argv[1:4]
    # Google Benchmark's flags, which scripts/bench hands every benchmark, are not ours.
    counts = [a for a in sys.argv[4:] if not a.startswith("--")]
    publishes = int(counts[0]) if counts else 3
    folder = tempfile.mkdtemp(prefix="tessaly-bench-publish-")
    try:
        measure(stage, writer, publisher, publishes, folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def on_installed_skin(quiz, stage):
    """The benchmarks' quiz names the test skin the publisher's benchmark installs; the program
    publishes with the installation's skin, so the quiz names that one's id and module."""
    skin = open(os.path.join(stage, "lib", "tessaly", "skins", "default", "skin.xml"), encoding="utf-8").read()
    skin_id = re.search(r'<skin [^>]*\bid="([^"]+)"', skin).group(1)
    module = re.search(r'<module [^>]*\bid="([^"]+)"', skin).group(1)
    rewritten = quiz + ".new"
    with zipfile.ZipFile(quiz) as source, zipfile.ZipFile(rewritten, "w", zipfile.ZIP_DEFLATED) as target:
        for item in source.infolist():
            data = source.read(item)
            if item.filename == "quiz.xml":
                text = data.decode("utf-8")
                text = re.sub(r'skinId="[^"]*"', 'skinId="%s"' % skin_id, text)
                text = re.sub(r'skinModuleId="[^"]*"', 'skinModuleId="%s"' % module, text)
                data = text.encode("utf-8")
            target.writestr(item, data)
    os.replace(rewritten, quiz)


def measure(stage, writer, publisher, publishes, folder):
    quiz = run_quietly([writer, folder]).strip().splitlines()[-1]
    print("web publish of a 500-slide, 200-picture quiz, load average %s" % load_average(), flush=True)
    reference = publisher_figure(publisher, folder)
    on_installed_skin(quiz, stage)
    times = []
    with session("bench-publish-dialog", stage) as s:
        # Opened as an author opens it, from the quick start's Browse: named on the command
        # line, the quiz leaves the ribbon's Publish disabled.
        s.program.start()
        author = Author(s)
        author.press_on_page(author.quick_start(), "Browse", exact=False)
        author.choose_file(quiz)
        s.desktop.window("bench.quiz - Free Examora", timeout=120)
        author.wait_editor_open(timeout=120)
        published = os.path.join(s.desktop.env["HOME"], "Published")
        for run in range(publishes):
            seconds = publish_once(s, author, os.path.join(published, "run%d" % (run + 1)))
            print("publish %d from the dialog: %.3f s" % (run + 1, seconds), flush=True)
            times.append(seconds)
        if not s.program.running():
            raise Failure("the program ended")
    print("load average %s:" % load_average(), flush=True)
    report("  %s (reference, mean of 3)" % REFERENCE, reference)
    report("  web publish from the publish dialog", times, reference=reference)


if __name__ == "__main__":
    try:
        main()
    except Failure as error:
        print("bench_publish_dialog: %s" % error, file=sys.stderr, flush=True)
        sys.exit(1)
