#!/usr/bin/python3
"""An author's whole way with the staged program, as a user goes it: a new graded quiz from the
quick start, three slides of different kinds typed on the editor page, the passing score changed
in Quiz Settings, the quiz saved through the file chooser; the program closed and started again,
the quiz reopened from the quick start's recent list (the ribbon shows), Preview Quiz showing
its start in the preview window, Publish putting the quiz with its HTML page into a folder; and
a learner's web player showing the published quiz's first slide, answered right."""

import os
import shutil
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import ribbon, screen  # noqa: E402
from harness.author import Author  # noqa: E402
from harness.case import main  # noqa: E402
from harness.desktop import Failure, wait_for  # noqa: E402
from harness.learner import MovieLearner  # noqa: E402

TITLE = "Rivers of Europe"
SLIDES = [
    # (ribbon caption, question, answers, correct answer numbers)
    ("True/False", "The Danube flows into the Black Sea.", None, [1]),
    ("Multiple Choice", "Which river flows through Paris?", ["The Seine", "The Thames", "The Tiber"], [1]),
    ("Multiple Response", "Which rivers flow through Germany?", ["The Rhine", "The Elbe", "The Ebro"], [1, 2]),
]


def change_passing_score(author, score):
    author.ribbon("Quiz Settings")
    dialog = author.window_titled("Quiz settings", timeout=60)
    author.fill("Passing score (%)", str(score), within=dialog)
    author.s.a11y.press(author.s.a11y.find(dialog, "push button", "OK", exact=True))
    author.s.desktop.no_window("Quiz settings", timeout=20)


def saved_quiz_xml(path):
    with zipfile.ZipFile(path) as archive:
        return archive.read("quiz.xml").decode("utf-8")


def quiz_from_start_to_learner(s):
    quiz = os.path.join(s.desktop.env["HOME"], "Documents", "rivers.quiz")
    published = os.path.join(s.desktop.env["HOME"], "Published")

    # Written and saved in a first run.
    s.program.start()
    author = Author(s)
    author.new_quiz_from_quick_start(graded=True)
    author.fill("Quiz title", TITLE)
    author.write_slides(SLIDES)
    change_passing_score(author, 70)
    author.press_on_page(author.editor(), "Save", exact=True)
    author.choose_file(quiz)
    s.desktop.window("rivers.quiz - Free Examora", timeout=30)
    xml = saved_quiz_xml(quiz)
    for text in [TITLE] + [slide[1] for slide in SLIDES] + ["The Seine", "The Elbe"]:
        if text not in xml:
            raise Failure("the saved quiz lacks %r" % text)
    author.menu("Exit")
    if s.program.wait_exit(60) != 0:
        raise Failure("the program ended with %s" % s.program.process.returncode)

    # Reopened in a second run from the quick start's recent list.
    s.program = s.new_program().start()
    author = Author(s)
    author.press_on_page(author.quick_start(), "rivers", exact=True)
    s.desktop.window("rivers.quiz - Free Examora", timeout=60)
    author.wait_editor_open()
    captions = ribbon.Captions(s)
    for caption in ("Publish", "Quiz Settings", "True/False"):
        if not captions.shows(caption):
            raise Failure('the reopened quiz\'s ribbon shows no "%s"' % caption)
    lines = author.slides()
    if len(lines) != 3:
        raise Failure("the reopened quiz has the slides %s" % lines)

    # The preview shows the quiz's start in its window.
    author.ribbon("Preview")
    preview = author.window_titled("Preview", timeout=60)
    area = s.a11y.extents(preview)
    screen.wait_drawn("the preview showing the quiz's title", lambda: screen.grab(s.desktop, area), TITLE, 120, 1)
    s.desktop.run(["wmctrl", "-c", s.a11y.name(preview)])
    s.desktop.no_window(s.a11y.name(preview))

    # Published into a folder with its page.
    author.ribbon("Publish")
    dialog = author.window_titled("Publish", timeout=60)
    texts = s.a11y.find_all(dialog, "text", visible=False)
    folder = s.a11y.find(s.a11y.find(dialog, "combo box"), "text", visible=False)
    author.type_into(folder, published)
    name = [t for t in texts if t is not folder][-1]
    author.type_into(name, "rivers")
    s.a11y.press(s.a11y.find(dialog, "push button", "Publish", exact=True))
    output = os.path.join(published, "rivers")
    page = os.path.join(output, "index.html")
    movie = os.path.join(output, "rivers.swf")
    wait_for("the published page opened", lambda: ("xdg-open " + page) in s.desktop.opened(), 300, 1)
    for path in (page, movie):
        if not os.path.isfile(path):
            raise Failure("the publish wrote no %s (the folder holds %s)" % (path, os.listdir(output)))
    with open(page, encoding="utf-8") as html:
        if "rivers.swf" not in html.read():
            raise Failure("the page does not play rivers.swf")

    # A learner's web player shows the quiz's start; after Start its first slide, which the
    # learner answers right.
    shutil.copy(movie, os.path.join(s.artifacts, "rivers.swf"))
    with MovieLearner(movie, s.artifacts) as learner:
        learner.wait_to_read(TITLE)
        learner.press("Start")
        learner.wait_to_read(SLIDES[0][1])
        learner.press("True")
        learner.press("Submit")
        learner.wait_to_read("Correct.")


if __name__ == "__main__":
    main({"quiz_from_start_to_learner": quiz_from_start_to_learner})
