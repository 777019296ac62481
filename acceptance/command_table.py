#!/usr/bin/python3
"""Every command a user meets, as one table: the ribbon's buttons and drop-down items, the
application menu, the quick-access strip, the quick-start page and the editor page's buttons,
each in the states that matter (no quiz, a new graded quiz, a new survey, a saved quiz
reopened), with the effect the user sees: the window that opens (its title and a control in
it), the slide added, the file written, the address handed to the desktop's opener, or the
message shown. Each scenario runs its rows on one start of the staged program and reports
every row that failed."""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import ribbon, screen  # noqa: E402
from harness.author import Author  # noqa: E402
from harness.case import main  # noqa: E402
from harness.desktop import Failure, timeline, wait_for  # noqa: E402

WEB = "https://www.torvane.com/"

# ---- how a row reaches its command ----


def on_ribbon(caption, part="caption"):
    def act(t):
        t.captions().click(caption, part)
    act.label = "ribbon %s%s" % (caption, "" if part == "caption" else " (%s)" % part)
    return act


def in_ribbon_menu(caption, entry, part="caption"):
    def act(t):
        t.captions().click(caption, part)
        ribbon.choose(t.s, ribbon.popup(t.s), entry)
    act.label = "ribbon %s > %s" % (caption, entry)
    return act


def in_application_menu(*path):
    def act(t):
        menu = ribbon.open_application_menu(t.s)
        for entry in path[:-1]:
            ribbon.choose(t.s, menu, entry)
            menu = ribbon.popup(t.s)
        ribbon.choose(t.s, menu, path[-1])
    act.label = "application menu " + " > ".join(path)
    return act


def on_strip(name):
    def act(t):
        ribbon.press_button(t.s, ribbon.strip_button(t.s, name))
    act.label = "quick-access " + name
    return act


def in_strip_menu(name, entry):
    def act(t):
        ribbon.press_button(t.s, ribbon.strip_button(t.s, name))
        ribbon.choose(t.s, ribbon.popup(t.s), entry)
    act.label = "quick-access %s > %s" % (name, entry)
    return act


def on_page(label, exact=False):
    def act(t):
        t.author.press_on_page(t.author.editor(), label, exact=exact)
    act.label = "editor page " + label
    return act


def press_key(chord):
    def act(t):
        t.s.desktop.activate(t.s.desktop.window("Free Examora")["id"])
        t.s.desktop.key(chord)
    act.label = "key " + chord
    return act


def on_quick_start(label, exact=False):
    def act(t):
        t.author.press_on_page(t.author.quick_start(), label, exact=exact)
    act.label = "quick start " + label
    return act


# ---- what the user sees ----


class Window:
    """A window titled so opens, holding the control; then it is closed as a user closes it."""

    def __init__(self, title, control, role=None, close=("button", "Cancel")):
        self.title, self.control, self.role, self.close = title, control, role, close

    def check(self, t, before):
        a = t.s.a11y
        window = t.author.window_titled(self.title, timeout=60)
        a.find(window, self.role, self.control, timeout=60)
        how, what = self.close
        if how == "button":
            a.press(a.find(window, "push button", what, exact=True))
        elif how == "key":
            t.s.desktop.activate(t.s.desktop.window(self.title)["id"])
            t.s.desktop.key(what)
        else:
            t.s.desktop.run(["wmctrl", "-c", self.title])
        t.s.desktop.no_window(self.title, timeout=20)

    def __str__(self):
        return 'window "%s" with "%s"' % (self.title, self.control)


class AboutBox:
    """The About box names the product and its version, both for a screen reader (its
    description) and on its picture (read from the screen); then it is closed."""

    def check(self, t, before):
        a = t.s.a11y
        window = t.author.window_titled("About", timeout=60)
        description = a.description(window)
        found = re.search(r"Free Examora (\d+\.\d+\.\d+)", description)
        if not found:
            raise Failure("the About box describes itself as %r" % description)
        screen.wait_drawn("the version drawn on the About box", lambda: screen.grab(t.s.desktop, a.extents(window)),
                          found.group(1), 20, 1)
        t.s.desktop.run(["wmctrl", "-c", "About"])
        t.s.desktop.no_window("About", timeout=20)

    def __str__(self):
        return "the About box with the product's name and version"


class Opens:
    """The desktop's opener receives an address starting so."""

    def __init__(self, prefix):
        self.prefix = prefix

    def check(self, t, before):
        wait_for("the opener to get " + self.prefix,
                 lambda: any(line.startswith("xdg-open " + self.prefix) for line in t.s.desktop.opened()[before["opened"]:]),
                 15)

    def __str__(self):
        return "opens " + self.prefix


class Adds:
    """A slide of the kind is added to the list."""

    def __init__(self, kind):
        self.kind = kind

    def check(self, t, before):
        def count():
            return sum(1 for line in t.author.slides() if self.kind in line)
        wait_for("a %s slide added" % self.kind, lambda: count() == before["kinds"].get(self.kind, 0) + 1, 15)

    def __str__(self):
        return "adds a " + self.kind


class Message:
    """A message box holding the text, answered with the button."""

    def __init__(self, text, button="OK"):
        self.text, self.button = text, button

    def check(self, t, before):
        window, text = t.author.message_box()
        if self.text not in text:
            raise Failure("the message reads %r" % text)
        t.author.answer_box(window, self.button)

    def __str__(self):
        return 'says "%s"' % self.text


class StaysOpen:
    """Nothing happens to the main window: it is there, with the program behind it."""

    def check(self, t, before):
        time.sleep(3)
        t.s.program.assert_running()
        t.s.desktop.window("Free Examora", timeout=5)

    def __str__(self):
        return "the window stays"


class Menu:
    """The application menu shows the entry enabled or greyed; the menu is then closed."""

    def __init__(self, entry, enabled):
        self.entry, self.enabled = entry, enabled

    def check(self, t, before):
        a = t.s.a11y
        menu = ribbon.open_application_menu(t.s)
        try:
            shown = a.enabled(ribbon.menu_entry(t.s, menu, self.entry))
        finally:
            ribbon.close_menus(t.s)
        if shown != self.enabled:
            raise Failure('the application menu shows "%s" %s' % (self.entry, "enabled" if shown else "greyed"))

    def __str__(self):
        return 'application menu "%s" %s' % (self.entry, "enabled" if self.enabled else "greyed")


class RibbonOf:
    """The ribbon shows the commands of a quiz of the kind, and not those of the other kind."""

    def __init__(self, graded):
        self.graded = graded

    def check(self, t, before):
        looks = []
        # A quiz opened on a busy machine takes as long as a window does (Window waits 60 s).
        screen.wait_drawn("the ribbon shown", lambda: looks.append(t.captions()) or looks[-1].image, "Publish", 60)
        captions = looks[-1]
        own, other = ("True/False", "Pick Many") if self.graded else ("Pick Many", "True/False")
        if not captions.shows(own) or captions.shows(other):
            raise Failure('the ribbon is not that of a %s' % ("graded quiz" if self.graded else "survey"))

    def __str__(self):
        return "the ribbon of a " + ("graded quiz" if self.graded else "survey")


# ---- the table ----

DIALOG_SHELL = ("key", "Escape")

ROWS = {
    # The quick start's rows first: an open or import dialog closes the page.
    "no_quiz": [
        (on_quick_start("Online help"), Opens(WEB + "go/docs/")),
        (on_quick_start("Support"), Opens(WEB + "go/support")),
        (on_quick_start("Join the community"), Opens(WEB + "go/community")),
        (on_quick_start("1", exact=True), Opens(WEB + "follow/news")),
        (on_quick_start("2", exact=True), Opens(WEB + "follow/updates")),
        (on_quick_start("3", exact=True), Opens(WEB + "follow/community")),
        (press_key("Escape"), StaysOpen()),
        (on_quick_start("Browse..."), Window("Open", "Cancel")),
        (in_application_menu("Open"), Window("Open", "Cancel")),
        (in_application_menu("Import"), Window("Import", "Cancel")),
        (in_application_menu("Options"), Window("Options", "OK")),
        (on_strip("Open"), Window("Open", "Cancel")),
        (press_key("Escape"), StaysOpen()),
        (press_key("Escape"), Menu("Close", False)),
        (in_strip_menu("New", "Survey"), RibbonOf(False)),
    ],
    "graded_quiz": [
        (on_ribbon("True/False"), Adds("True/False")),
        (on_ribbon("Multiple Choice"), Adds("Multiple Choice")),
        (on_ribbon("Multiple Response"), Adds("Multiple Response")),
        (on_ribbon("Blank Slide"), Adds("Blank")),
        (in_ribbon_menu("Survey", "Pick One"), Adds("Pick One")),
        (on_ribbon("Duplicate"), Adds("Pick One")),
        (on_ribbon("Publish"), Window("Publish", "Cancel")),
        (on_ribbon("Quiz Settings"), Window("Quiz settings", "OK", close=("button", "Cancel"))),
        (on_ribbon("Preview"), Window("Quiz Preview", "", close=("wm", None))),
        (in_ribbon_menu("Preview", "Preview Question", part="arrow"), Window("Preview", "", close=("wm", None))),
        (on_ribbon("Import"), Window("Import", "Cancel")),
        (on_ribbon("Forum"), Opens(WEB + "go/forum")),
        (on_ribbon("Go to Site"), Opens(WEB)),
        (on_ribbon("Facebook", part="icon"), Opens(WEB + "follow/news")),
        (in_ribbon_menu("Facebook", "Twitter"), Opens(WEB + "follow/updates")),
        (in_ribbon_menu("Facebook", "LinkedIn"), Opens(WEB + "follow/community")),
        (on_ribbon("About"), AboutBox()),
        (on_ribbon("Check for Updates"), Window("Checking for updates", "Check now")),
        (in_application_menu("Publish"), Window("Publish", "Cancel")),
        (in_application_menu("Save As"), Window("Save as", "Cancel")),
        (on_page("Settings"), Window("Quiz settings", "OK", close=("button", "Cancel"))),
        (on_page("Report template"), Window("Report template", "OK", close=("wm", None))),
        (on_page("Colour"), Window("Quiz colour", "OK", close=("wm", None))),
        (on_page("Demo of the kinds"), Window("Preview", "", close=("wm", None))),
        (on_page("Help", exact=True), Opens(WEB + "go/docs/")),
        (on_page("About", exact=True), Window("About", "Close", close=("wm", None))),
        (press_key("Escape"), Menu("Close", True)),
    ],
    "survey": [
        (on_ribbon("Pick One"), Adds("Pick One")),
        (on_ribbon("Pick Many"), Adds("Pick Many")),
        (on_ribbon("Yes/No"), Adds("Yes/No")),
        (in_ribbon_menu("Graded", "True/False"), Adds("True/False")),
        (on_ribbon("Publish"), Window("Publish", "Cancel")),
    ],
}


class Table:
    def __init__(self, session):
        self.s = session
        self.author = Author(session)
        self._captions = None

    def captions(self):
        # The ribbon is read again for every row: a state change may move its controls.
        return ribbon.Captions(self.s)

    def before(self):
        kinds = {}
        try:
            for line in self.author.slides():
                for kind in ("True/False", "Multiple Choice", "Multiple Response", "Blank", "Pick One", "Pick Many",
                             "Yes/No"):
                    if kind in line:
                        kinds[kind] = kinds.get(kind, 0) + 1
        except Failure:
            pass
        return {"opened": len(self.s.desktop.opened()), "kinds": kinds}

    def run(self, rows):
        failed = []
        for act, expect in rows:
            name = "%s -> %s" % (act.label, expect)
            began = time.monotonic()
            try:
                before = self.before()
                act(self)
                expect.check(self, before)
                print("   ok   %s (%.1f s)" % (name, time.monotonic() - began), flush=True)
                timeline.note("row done: " + name)
            except Exception as error:
                failed.append("%s: %s" % (name, error))
                print("   FAIL " + name + ": " + str(error), flush=True)
                self.recover()
        if failed:
            raise Failure("%d of %d rows failed:\n  %s" % (len(failed), len(rows), "\n  ".join(failed)))

    def recover(self):
        """Closes what a failed row left open, so the next row starts from the main window."""
        d = self.s.desktop
        d.key("Escape")
        for row in d.windows():
            if "Free Examora" not in row["title"]:
                d.run(["wmctrl", "-c", row["title"]])
        time.sleep(1)


def no_quiz(session):
    session.program.start()
    table = Table(session)
    table.author.quick_start()
    table.run(ROWS["no_quiz"])


def graded_quiz(session):
    session.program.start()
    table = Table(session)
    table.author.new_quiz_from_quick_start(graded=True)
    table.run(ROWS["graded_quiz"])


def survey(session):
    session.program.start()
    table = Table(session)
    table.author.new_quiz_from_quick_start(graded=False)
    table.run(ROWS["survey"])


def chosen_in_file_chooser(act, path):
    def then_choose(t):
        act(t)
        t.author.choose_file(path)
    then_choose.label = act.label + " > " + os.path.basename(path)
    return then_choose


def restarted_with(path=None):
    def act(t):
        t.author.menu("Exit")
        t.s.program.wait_exit(60)
        t.s.program = t.s.new_program().start(*([path] if path else []))
    act.label = "the program started again" + (" with " + os.path.basename(path) if path else "")
    return act


class NoRibbon:
    """With no quiz open the window shows no quiz commands."""

    def check(self, t, before):
        a = t.s.a11y
        x, y, w, h = a.extents(ribbon._frame(t.s))
        time.sleep(1)
        if screen.locate(screen.grab(t.s.desktop, (x, y, w, 170)), "Publish") is not None:
            raise Failure("the ribbon still shows the quiz commands")

    def __str__(self):
        return "no ribbon"


def reopened(session):
    """Saved quizzes opened again every way the program offers; each time the ribbon of the
    quiz's kind shows and the application menu can close it; after Close the ribbon goes. A
    quiz named on the command line can be published."""
    documents = os.path.join(session.desktop.env["HOME"], "Documents")
    graded = os.path.join(documents, "reopen.quiz")
    survey = os.path.join(documents, "opinions.quiz")
    session.program.start()
    table = Table(session)
    author = table.author
    author.quick_start()
    table.run([(press_key("Escape"), Menu("Close", False))])
    # A survey from the quick start, then a graded quiz from the application menu, each saved
    # and closed.
    author.new_quiz_from_quick_start(graded=False)
    for path, kind in ((survey, "Pick One"), (graded, "True/False")):
        if path == graded:
            author.menu("New", "Graded Quiz")
            author.wait_editor_open()
        author.ribbon(kind)
        author.press_on_page(author.editor(), "Save", exact=True)
        author.choose_file(path)
        session.desktop.window(os.path.basename(path) + " - Free Examora", timeout=30)
        author.menu("Close")
        session.desktop.window("Free Examora", timeout=30)
    close = in_application_menu("Close")
    table.run([
        (press_key("Escape"), NoRibbon()),
        (press_key("Escape"), Menu("Close", False)),
        (in_application_menu("opinions.quiz"), RibbonOf(False)),
        (press_key("Escape"), Menu("Close", True)),
        (close, NoRibbon()),
        (in_application_menu("reopen.quiz"), RibbonOf(True)),
        (close, NoRibbon()),
        (chosen_in_file_chooser(in_application_menu("Open"), survey), RibbonOf(False)),
        (restarted_with(), Menu("Close", False)),
        (on_quick_start("reopen", exact=True), RibbonOf(True)),
        (press_key("Escape"), Menu("Close", True)),
        (restarted_with(), Menu("Close", False)),
        (chosen_in_file_chooser(on_quick_start("Browse..."), survey), RibbonOf(False)),
        (restarted_with(graded), RibbonOf(True)),
        # A file named at start brings the commands the quiz allows, not only the ribbon.
        (on_ribbon("Publish"), Window("Publish", "Cancel")),
        (press_key("Escape"), Menu("Close", True)),
    ])


if __name__ == "__main__":
    main({"no_quiz": no_quiz, "graded_quiz": graded_quiz, "survey": survey, "reopened": reopened})
