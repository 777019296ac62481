#!/usr/bin/python3
"""The publish dialog's other destinations, as an author uses them on the running program: an
LMS package (the edition's SCORM 1.2) whose manifest carries the course title typed on the LMS
tab and whose player is the quiz, and a Word document that reads the quiz's title and question
as the teacher prints it."""

import os
import re
import shutil
import sys
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import screen  # noqa: E402
from harness.author import Author  # noqa: E402
from harness.case import main  # noqa: E402
from harness.desktop import Failure, wait_for  # noqa: E402

TITLE = "Great Lakes"
QUESTION = "Lake Superior is the largest of the Great Lakes."
COURSE = "Geography of North America"


def open_destination(author, kind, from_menu):
    """The publish dialog opened from the ribbon or the application menu, on a destination."""
    if from_menu:
        author.menu("Publish")
    else:
        author.ribbon("Publish")
    dialog = author.window_titled("Publish", timeout=60)
    x, y = screen.locate_on_screen(author.desktop, kind, author.a.extents(dialog), 20)
    author.desktop.click(x, y)
    wait_for("the %s destination chosen" % kind, lambda: _destination_shown(author, dialog, kind), 15)
    return dialog


def _destination_shown(author, dialog, kind):
    tabs = [author.a.name(t) for t in author.a.find_all(dialog, "page tab", visible=False)]
    # The LMS destination adds its own tab; the others show the General tab alone.
    return ("LMS" in tabs) == (kind == "LMS")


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
    if "ADL SCORM" not in manifest or "1.2" not in manifest:
        raise Failure("the manifest is not SCORM 1.2's:\n" + manifest[:800])
    if COURSE not in manifest:
        raise Failure("the manifest does not carry the course title %r:\n%s" % (COURSE, manifest[:800]))


def word_document(s, author, published):
    dialog = open_destination(author, "Word", from_menu=True)
    publish_into(author, dialog, published, "lakes")
    document = os.path.join(published, "lakes.docx")
    wait_published(author, document, "the Word document written")
    shutil.copy(document, s.artifacts)
    with zipfile.ZipFile(document) as archive:
        body = archive.read("word/document.xml").decode("utf-8")
    # What the teacher reads on the page: the document's text runs, paragraph by paragraph.
    paragraphs = ["".join(re.findall(r"<w:t(?: [^>]*)?>([^<]*)</w:t>", p)) for p in re.findall(r"<w:p[ >].*?</w:p>", body, re.S)]
    text = "\n".join(p for p in paragraphs if p)
    for wanted in (TITLE, QUESTION, "True", "False"):
        if wanted not in text:
            raise Failure("the Word document does not read %r:\n%s" % (wanted, text[:1500]))


def lms_and_word(s):
    published = os.path.join(s.desktop.env["HOME"], "Published")
    s.program.start()
    author = Author(s)
    author.new_quiz_from_quick_start(graded=True)
    author.fill("Quiz title", TITLE)
    author.ribbon("True/False")
    wait_for("the True/False slide", lambda: len(author.slides()) == 1, 15)
    author.select_slide(1)
    author.fill("Question", QUESTION)
    wait_for("the slide list reading the question", lambda: any(QUESTION in line for line in author.slides()), 15)
    lms_package(s, author, published)
    time.sleep(1)
    word_document(s, author, published)
    if not s.program.running():
        raise Failure("the program ended")


if __name__ == "__main__":
    main({"lms_and_word": lms_and_word})
