"""What an author does in the program, step by step, from outside: the quick-start page and
the editor page through the accessibility tree (their buttons and fields are the pages' own
elements, reached as a screen-reader or keyboard user reaches them), the ribbon by its
captions on the screen, the desktop's dialogs (file choosers, message boxes) through their
widgets and the keyboard."""

import time

from . import ribbon
from .desktop import Failure, wait_for


class Author:
    def __init__(self, session):
        self.s = session
        self.a = session.a11y
        self.desktop = session.desktop

    # ---- windows ----

    def app(self):
        return self.a.application("tessaly")

    def main_window(self, title_part="Free Examora"):
        return self.a.frame(self.app(), title_part)

    def window_titled(self, title_part, timeout=30.0):
        """A top-level window of the program: its accessible frame or dialog."""
        self.desktop.window(title_part, timeout)
        return self.a.frame(self.app(), title_part, timeout)

    def quick_start(self, timeout=60.0):
        return self.a.find(self.main_window(), "document web", "quick start", timeout=timeout)

    def editor(self, timeout=60.0):
        return self.a.find(self.main_window(), "document web", "quiz editor", timeout=timeout)

    # ---- the pages ----

    def press_on_page(self, page, label, role="push button", exact=False):
        button = self.a.find(page, role, label, exact=exact, visible=False)
        wait_for('"%s" enabled' % label, lambda: self.a.enabled(button), 10)
        self.a.press(button)
        # What the press brings is waited for by the caller.
        time.sleep(0.2)

    def new_quiz_from_quick_start(self, graded=True):
        self.press_on_page(self.quick_start(), "Graded quiz" if graded else "Survey")
        return self.wait_editor_open()

    def wait_editor_open(self, timeout=30.0):
        """The editor page with a quiz open: its Add button can be pressed."""
        page = self.editor()
        add = self.a.find(page, "push button", "Add", exact=True, timeout=timeout)
        wait_for("a quiz open on the editor page", lambda: self.a.enabled(add), timeout)
        return page

    def slides(self):
        """The slide list as the author reads it: one line per slide."""
        page = self.editor()
        return [self.a.name(item) for item in self.a.find_all(page, "list item", visible=False)
                if self.a.name(item)[:1].isdigit()]

    def select_slide(self, number):
        page = self.editor()
        item = next((i for i in self.a.find_all(page, "list item", visible=False)
                     if self.a.name(i).startswith("%d " % number)), None)
        if item is None:
            raise Failure("no slide %d in %s" % (number, self.slides()))
        self.focus(item)
        x, y = self.a.centre(item)
        self.desktop.click(x, y)
        wait_for("slide %d shown" % number,
                 lambda: self.a.find_all(page, "heading", "Slide %d " % number, visible=False), 10)

    # ---- fields ----

    def focus(self, node):
        """Brings the element into view with the keyboard focus, as Tab would."""
        try:
            node.queryComponent().grabFocus()
        except Exception:
            pass
        time.sleep(0.3)

    def field(self, label, within=None, index=0):
        """The text field whose label starts with the text (a field is named by its label and
        its value), the index-th of them under `within` (the editor page by default)."""
        root = within if within is not None else self.editor()

        def probe():
            found = [n for n in self.a.find_all(root, "entry", visible=False)
                     if self.a.name(n) == label or self.a.name(n).startswith(label + " ")]
            return found[index] if len(found) > index else None
        return wait_for('a field "%s"' % label, probe, 15)

    def type_into(self, node, text):
        """Types into a field as an author does: focus it, select what is there, type."""
        self.focus(node)
        self.desktop.key("ctrl+a")
        self.desktop.type(text)
        time.sleep(0.4)

    def fill(self, label, text, within=None, index=0):
        self.type_into(self.field(label, within, index), text)

    def tick(self, role, label, within):
        """Checks a radio button or check box (the correct answer), by keyboard."""
        node = self.a.find(within, role, label, visible=False)
        if self.a.checked(node):
            return
        self.focus(node)
        self.desktop.key("space")
        wait_for('"%s" checked' % label, lambda: self.a.checked(node), 10)

    def answer(self, number):
        return self.a.find(self.editor(), "panel", "Answer %d" % number, exact=True, visible=False)

    def write_slides(self, slides):
        """Adds a slide per (ribbon caption, question, answers or None, correct answer numbers)
        after those there are, types its question and answers and ticks the correct ones; then
        checks the slide list reads them."""
        first = len(self.slides()) + 1
        for number, (kind, question, answers, correct) in enumerate(slides, first):
            before = len(self.slides())
            self.ribbon(kind)
            wait_for("the %s slide" % kind, lambda: len(self.slides()) == before + 1, 15)
            self.select_slide(number)
            self.fill("Question", question)
            for index, text in enumerate(answers or [], 1):
                if self.a.find_all(self.editor(), "panel", "Answer %d" % index, exact=True, visible=False) == []:
                    self.press_on_page(self.editor(), "Add Answer", exact=True)
                self.fill("Answer", text, within=self.answer(index))
            for index in correct:
                role = "check box" if kind == "Multiple Response" else "radio button"
                self.tick(role, "Correct", self.answer(index))
        lines = self.slides()
        for number, (kind, question, _, _) in enumerate(slides, first):
            if not any(line.startswith("%d %s %s" % (number, kind, question)) for line in lines):
                raise Failure("slide %d does not read %r: %s" % (number, question, lines))

    # ---- the desktop's dialogs ----

    def file_chooser(self, timeout=20.0):
        """The open or save dialog the program shows."""
        return wait_for("a file chooser", lambda: next(
            (w for w in self.a.children(self.app()) if self.a.role(w) == "file chooser" and self.a.showing(w)), None),
            timeout)

    def choose_file(self, path, timeout=20.0):
        """Types the path into the file chooser shown and accepts it; returns its title."""
        dialog = self.file_chooser(timeout)
        title = self.a.name(dialog)
        self.desktop.activate(self.desktop.window(title)["id"])
        # A save dialog's name field, else the location field, takes the whole path. Its
        # completion reads the file system at every key, which a busy desktop cannot keep up
        # with (keys typed come in after a correction), so the path goes in whole, as a paste does.
        names = self.a.find_all(dialog, "text", visible=True)
        self.a.set_text(names[0] if names else self._location_field(dialog), path)
        self._whole_path(dialog, path)
        time.sleep(0.3)
        self.desktop.key("Return")
        # On a busy desktop the chooser can take the Return before the path is in (its
        # completion takes it): the chooser's own button accepts it then, as a user would.
        if not self._chooser_gone(dialog, 8):
            for label in ("Open", "Save", "Import"):
                buttons = [b for b in self.a.find_all(dialog, "push button", label, exact=True) if self.a.enabled(b)]
                if buttons:
                    self.a.press(buttons[0])
                    break
            if not self._chooser_gone(dialog, 15):
                raise Failure('the file chooser "%s" did not take %s' % (title, path))
        return title

    def _location_field(self, dialog):
        """Opens the chooser's location field (Ctrl+L), again if a busy chooser let it go."""
        def shown():
            fields = self.a.find_all(dialog, "text", visible=True)
            if not fields and time.monotonic() - asked[0] > 5:
                self.desktop.key("ctrl+l")
                asked[0] = time.monotonic()
            return fields[0] if fields else None
        self.desktop.key("ctrl+l")
        asked = [time.monotonic()]
        return wait_for("the file chooser's location field", shown, 20)

    def _whole_path(self, dialog, path):
        """On a busy desktop the chooser's completion can take typed keys as they come: the
        path field holds the whole path before it is accepted, mended as an author would."""
        def typed():
            return any(self.a.text(f) == path for f in self.a.find_all(dialog, "text", visible=True))
        try:
            wait_for("the path typed into the file chooser", typed, 5)
        except Failure:
            field = wait_for("the file chooser's field for the path",
                             lambda: (self.a.find_all(dialog, "text", visible=True) or [None])[0], 15)
            self.a.set_text(field, path)
            wait_for("the path set in the file chooser", typed, 15)

    def _chooser_gone(self, dialog, timeout):
        try:
            wait_for("the file chooser closed", lambda: not self.a.showing(dialog), timeout)
            return True
        except Failure:
            return False

    def message_box(self, timeout=20.0):
        """The message box shown: (window, its text)."""
        def probe():
            for window in self.a.children(self.app()):
                if self.a.role(window) in ("alert", "dialog") and self.a.showing(window):
                    labels = [self.a.name(n) for n in self.a.find_all(window, "label") if self.a.name(n)]
                    if labels:
                        return window, "\n".join(labels)
            return None
        return wait_for("a message box", probe, timeout)

    def answer_box(self, window, button):
        self.a.press(self.a.find(window, "push button", button))
        time.sleep(0.5)

    # ---- the ribbon and the application menu ----

    def ribbon(self, caption, part="caption"):
        ribbon.Captions(self.s).click(caption, part)

    def menu(self, *path):
        menu = ribbon.open_application_menu(self.s)
        for entry in path[:-1]:
            ribbon.choose(self.s, menu, entry)
            menu = ribbon.popup(self.s)
        ribbon.choose(self.s, menu, path[-1])
