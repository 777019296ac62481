#!/usr/bin/python3
"""The publish dialog's other destinations, as an author uses them on the running program, for
a quiz of two kinds written on the editor page: an LMS package (the edition's SCORM 1.2) whose
manifest carries the course title typed on the LMS tab, which a learner then plays in a
recording LMS (one answer right, one wrong) while the LMS records the score, the status and
the answers the result slide shows; and the Word documents a teacher prints, an answer key
that marks the correct answers and a blank test that does not."""

import json
import os
import re
import shutil
import sys
import time
import zipfile

import docx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import screen  # noqa: E402
from harness.author import Author  # noqa: E402
from harness.case import main  # noqa: E402
from harness.desktop import Failure, wait_for  # noqa: E402
from harness.learner import LmsLearner  # noqa: E402

TITLE = "Great Lakes"
COURSE = "Geography of North America"
SLIDES = [
    # (ribbon caption, question, answers, correct answer numbers)
    ("True/False", "Lake Superior is the largest of the Great Lakes.", None, [1]),
    ("Multiple Choice", "Which lake lies farthest east?", ["Ontario", "Michigan", "Huron"], [1]),
]
# What each slide's answers read, the correct ones first marked.
ANSWERS = [(["True", "False"], "True"), (["Ontario", "Michigan", "Huron"], "Ontario")]
# The learner answers the first right and the second wrong.
LEARNER = [("True", "true-false", "t", "correct"), ("Michigan", "choice", "2", "wrong")]


def open_destination(author, kind, from_menu):
    """The publish dialog opened from the ribbon or the application menu, on a destination (the
    dialog opens on the one chosen last)."""
    if from_menu:
        author.menu("Publish")
    else:
        author.ribbon("Publish")
    dialog = author.window_titled("Publish", timeout=60)
    wait_for("the dialog's pages", lambda: author.a.find_all(dialog, "page tab", "General", exact=True, visible=False), 30)
    if not _destination_shown(author, dialog, kind):
        x, y = screen.locate_on_screen(author.desktop, kind, author.a.extents(dialog), 20)
        author.desktop.click(x, y)
        wait_for("the %s destination chosen" % kind, lambda: _destination_shown(author, dialog, kind), 15)
    return dialog


def _destination_shown(author, dialog, kind):
    tabs = [author.a.name(t) for t in author.a.find_all(dialog, "page tab", visible=False)]
    # The LMS destination adds its own tab; Word alone shows the correct answers box.
    word = any(author.a.showing(n) for n in author.a.find_all(dialog, "check box", "Show correct answers", visible=False))
    return ("LMS" in tabs) == (kind == "LMS") and word == (kind == "Word")


def show_tab(author, dialog, name):
    tab = author.a.find(dialog, "page tab", name, exact=True)
    author.desktop.click(*author.a.centre(tab))
    wait_for('the "%s" tab shown' % name, lambda: author.a.find_all(tab, "text", visible=True), 10)
    return tab


def publish_into(author, dialog, folder, name):
    general = show_tab(author, dialog, "General")
    combo = author.a.find(general, "combo box")
    field = author.a.find(combo, "text", visible=False)
    author.type_into(field, folder)
    texts = [t for t in author.a.find_all(general, "text", visible=True) if t is not field]
    author.type_into(texts[-1], name)
    author.a.press(author.a.find(dialog, "push button", "Publish", exact=True))


def wait_published(author, path, what):
    try:
        wait_for(what, lambda: os.path.isfile(path) and not any(
            row["title"] == "Publish" for row in author.desktop.windows()), 300, 1)
    except Failure:
        folder = os.path.dirname(path)
        raise Failure("%s: no %s (the folder holds %s)" % (what, path, os.listdir(folder) if os.path.isdir(folder) else "nothing"))


def lms_package(s, author, published):
    """Publishes the SCORM 1.2 package; returns the folder it unpacks to, as an LMS unpacks it."""
    dialog = open_destination(author, "LMS", from_menu=False)
    lms = show_tab(author, dialog, "LMS")
    labels = [author.a.name(n) for n in author.a.find_all(lms, "label", visible=True)]
    if "SCORM 1.2" not in labels:
        raise Failure("the LMS tab names no SCORM 1.2 course type: %s" % labels)
    author.type_into(author.a.find_all(lms, "text", visible=True)[0], COURSE)
    publish_into(author, dialog, published, "lakes")
    package = os.path.join(published, "lakes", "lakes.zip")
    wait_published(author, package, "the LMS package written")
    wait_for("the package's folder opened", lambda: ("xdg-open " + os.path.dirname(package)) in s.desktop.opened(), 30)
    with zipfile.ZipFile(package) as archive:
        names = archive.namelist()
        if "imsmanifest.xml" not in names:
            raise Failure("the package has no imsmanifest.xml: %s" % names)
        manifest = archive.read("imsmanifest.xml").decode("utf-8")
        movies = [n for n in names if n.endswith(".swf")]
        if not movies:
            raise Failure("the package holds no quiz movie: %s" % names)
        launch = re.search(r'href="([^"]+)"', manifest)
        if not launch or launch.group(1) not in names:
            raise Failure("the manifest launches %r, which the package lacks" % (launch and launch.group(1)))
        unpacked = os.path.join(s.desktop.env["HOME"], "lms", "lakes")
        archive.extractall(unpacked)
    if "ADL SCORM" not in manifest or "1.2" not in manifest:
        raise Failure("the manifest is not SCORM 1.2's:\n" + manifest[:800])
    if COURSE not in manifest:
        raise Failure("the manifest does not carry the course title %r:\n%s" % (COURSE, manifest[:800]))
    return unpacked


def learner_in_the_lms(s, package):
    """A learner plays the package in the LMS: the first answer right, the second wrong. The LMS
    records what the result slide says, and each answer."""
    with LmsLearner(package, s.artifacts, {"cmi.core.student_name": "Doe, Jane", "cmi.core.student_id": "s-17"}) as learner:
        learner.press("Start")
        for number, ((_, question, _, _), (choice, _, _, grade)) in enumerate(zip(SLIDES, LEARNER), 1):
            learner.wait_to_read(" ".join(question.split()[:3]))
            learner.press(choice)
            learner.press("Submit")
            learner.wait_to_read("Correct" if grade == "correct" else "Incorrect")
            learner.press("Finish" if number == len(SLIDES) else "Next")
        shown = screen.read(learner.wait_to_read("Score"))
        calls = learner.recorded("LMSFinish")
    with open(os.path.join(s.artifacts, "lms-calls.json"), "w") as out:
        json.dump(calls, out, indent=1)
    score = re.search(r"Score: (\d+) of (\d+) points", shown)
    if not score or "Percentage: 50%" not in shown:
        raise Failure("the result slide does not read half the points: %s" % shown)
    passed = "You passed" in shown
    if not passed and "You did not pass" not in shown:
        raise Failure("the result slide does not say whether the learner passed: %s" % shown)

    refused = [c for c in calls if c.get("error") != "0"]
    if refused:
        raise Failure("the LMS refused calls: %s" % refused)
    names = [c["call"] for c in calls]
    if names[:1] != ["LMSInitialize"] or names.count("LMSFinish") != 1 or names[-1] != "LMSFinish":
        raise Failure("the package's session is not one LMSInitialize ... LMSFinish: %s" % names)
    values = {}
    for c in calls:
        if c["call"] == "LMSSetValue":
            values[c["args"][0]] = str(c["args"][1])
    expected = {"cmi.core.score.raw": score.group(1), "cmi.core.score.max": score.group(2), "cmi.core.score.min": "0",
                "cmi.core.lesson_status": "passed" if passed else "failed"}
    ids = set()
    for index, (_, kind, response, grade) in enumerate(LEARNER):
        expected.update({"cmi.interactions.%d.type" % index: kind, "cmi.interactions.%d.student_response" % index: response,
                         "cmi.interactions.%d.result" % index: grade,
                         "cmi.interactions.%d.weighting" % index: str(int(score.group(2)) // len(LEARNER))})
        ids.add(values.get("cmi.interactions.%d.id" % index))
    wrong = {name: (values.get(name), value) for name, value in expected.items() if values.get(name) != value}
    if wrong:
        raise Failure("the LMS holds (value, expected) %s; it was told %s" % (wrong, values))
    if None in ids or "" in ids or len(ids) != len(LEARNER) or "cmi.interactions.%d.id" % len(LEARNER) in values:
        raise Failure("the LMS does not hold one interaction per question, each under its own id: %s" % values)


def word_document(s, author, published, key):
    """Publishes the Word document, as an answer key or a blank test; returns what the teacher
    reads in it: each table row as the texts of its cells, nested tables in turn."""
    dialog = open_destination(author, "Word", from_menu=True)
    general = show_tab(author, dialog, "General")
    box = author.a.find(general, "check box", "Show correct answers", visible=True)
    if author.a.checked(box) != key:
        author.a.press(box)
        wait_for("the correct answers box %s" % ("ticked" if key else "clear"), lambda: author.a.checked(box) == key, 10)
    name = "lakes_key" if key else "lakes_test"
    publish_into(author, dialog, published, name)
    document = os.path.join(published, name + ".docx")
    wait_published(author, document, "the Word document written")
    shutil.copy(document, s.artifacts)
    rows = []

    def walk(tables):
        for table in tables:
            for row in table.rows:
                rows.append([cell.text.strip() for cell in row.cells])
                for cell in row.cells:
                    walk(cell.tables)
    opened = docx.Document(document)
    walk(opened.tables)
    text = "\n".join([p.text for p in opened.paragraphs] + [" | ".join(r) for r in rows])
    for wanted in [TITLE] + [slide[1] for slide in SLIDES]:
        if wanted not in text:
            raise Failure("the Word document %s does not read %r:\n%s" % (name, wanted, text[:2000]))
    return name, rows, text


def marks(rows, answers):
    """The mark printed beside each answer ("(+)" for one marked correct), by answer."""
    found = {}
    for row in rows:
        for i in range(1, len(row)):
            if row[i] in answers and re.fullmatch(r"[(\[].*[)\]]", row[i - 1]):
                found[row[i]] = row[i - 1].replace(" ", "")
    return found


def answer_key_and_blank_test(s, author, published):
    """The key shows each question's answers with the correct one marked; the blank test the
    same answers with no mark."""
    for key in (True, False):
        name, rows, text = word_document(s, author, published, key)
        for answers, correct in ANSWERS:
            shown = marks(rows, answers)
            if sorted(shown) != sorted(answers):
                raise Failure("%s does not print the answers %s each beside its box:\n%s" % (name, answers, text[:2000]))
            wanted = {a: "(+)" if key and a == correct else "()" for a in answers}
            if shown != wanted:
                raise Failure("%s marks the answers %s, not %s" % (name, shown, wanted))
        time.sleep(1)


def lms_and_word(s):
    published = os.path.join(s.desktop.env["HOME"], "Published")
    s.program.start()
    author = Author(s)
    author.new_quiz_from_quick_start(graded=True)
    author.fill("Quiz title", TITLE)
    author.write_slides(SLIDES)
    package = lms_package(s, author, published)
    time.sleep(1)
    answer_key_and_blank_test(s, author, published)
    if not s.program.running():
        raise Failure("the program ended")
    learner_in_the_lms(s, package)


if __name__ == "__main__":
    main({"lms_and_word": lms_and_word})
