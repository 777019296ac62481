"""The ribbon as a user reaches it with the pointer: the application button and the
quick-access strip by their places in the window's accessibility tree, the ribbon's own
commands by the captions drawn on it (read from the screen), and the menus they open through
the accessibility tree."""

import time

from . import screen
from .desktop import Failure, wait_for


def _frame(session):
    a = session.a11y
    app = a.application("tessaly")
    return wait_for("the main window", lambda: next(
        (w for w in a.children(app) if a.role(w) == "frame" and "Free Examora" in a.name(w) and a.showing(w)), None), 30)


def region(session):
    """The screen area of the ribbon: the window's top down to the editor page."""
    a = session.a11y
    frame = _frame(session)
    x, y, w, h = a.extents(frame)
    page = a.find(frame, "document web", "quiz editor", timeout=30)
    return x, y, w, max(40, a.extents(page)[1] - y)


def press_at(session, x, y):
    """A press and release a moment apart, as a hand makes them, after the pointer rests. What
    the press brings is waited for by the caller."""
    d = session.desktop
    d.xdotool("mousemove", "--sync", int(x), int(y))
    time.sleep(0.4)
    d.xdotool("mousedown", 1)
    time.sleep(0.08)
    d.xdotool("mouseup", 1)
    time.sleep(0.1)


class Captions:
    """Where each caption of the ribbon is drawn, read once for a state of the window."""

    def __init__(self, session):
        self.session = session
        self.area = region(session)
        # The pointer rests off the ribbon, so that no highlight or tooltip hides a caption.
        x, y, w, h = self.area
        session.desktop.xdotool("mousemove", "--sync", x + w - 8, y + 8)
        time.sleep(0.8)
        self.image = screen.grab(session.desktop, self.area)

    def box(self, caption):
        found = screen.locate(self.image, caption)
        if found is None:
            return None
        x, y, w, h = found
        return self.area[0] + x, self.area[1] + y, w, h

    def shows(self, caption):
        return self.box(caption) is not None

    def click(self, caption, part="caption"):
        """part: "caption" (the caption's middle), "icon" (a large button's picture above its
        caption: its main part), "arrow" (the drop-down mark that ends a small split button's
        caption)."""
        box = self.box(caption)
        if box is None:
            raise Failure('the ribbon shows no "%s"' % caption)
        x, y, w, h = box
        if part == "icon":
            press_at(self.session, x + w // 2, y - 22)
        elif part == "arrow":
            press_at(self.session, x + w - 3, y + h // 2)
        else:
            press_at(self.session, x + w // 2, y + h // 2)


def buttons(session):
    """The application button, then the quick-access strip's buttons, in the window's order."""
    a = session.a11y
    top = region(session)[1] + 60
    found = [b for b in a.find_all(_frame(session), "push button") if a.extents(b)[1] < top]
    if not found:
        raise Failure("the window shows no application button")
    return found


def strip_button(session, command):
    """The quick-access strip's button of the command, known by its tooltip ("Open (Ctrl+O)")."""
    a = session.a11y
    for button in buttons(session):
        tip = a.description(button)
        if tip == command or tip.startswith(command + " ("):
            return button
    raise Failure('the quick-access strip has no "%s"' % command)


def press_button(session, button):
    a = session.a11y
    x, y = a.centre(button)
    press_at(session, x, y)


def popup(session, timeout=10.0):
    """The pop-up window shown last (the application menu, a drop-down menu)."""
    a = session.a11y
    app = a.application("tessaly")

    def probe():
        shown = [w for w in a.children(app) if a.role(w) in ("window", "menu") and a.showing(w)]
        return shown[-1] if shown else None
    return wait_for("a pop-up menu", probe, timeout)


def open_application_menu(session):
    press_button(session, buttons(session)[0])
    return popup(session)


def menu_entry(session, menu, name):
    a = session.a11y
    return a.find(menu, None, name, exact=True)


def choose(session, menu, name):
    """Clicks the entry of an open menu; fails when it is disabled."""
    a = session.a11y
    entry = menu_entry(session, menu, name)
    if not a.enabled(entry):
        raise Failure('the menu entry "%s" is disabled' % name)
    x, y = a.centre(entry)
    press_at(session, x, y)


def close_menus(session):
    """Closes an open menu as a hand does: a click on an empty part of the window's top strip."""
    a = session.a11y
    app = a.application("tessaly")
    shown = lambda: [w for w in a.children(app) if a.role(w) in ("window", "menu") and a.showing(w)]
    if not shown():
        return
    x, y, w, h = a.extents(_frame(session))
    press_at(session, x + w - 12, y + 12)
    wait_for("the menu closed", lambda: not shown(), 10)
