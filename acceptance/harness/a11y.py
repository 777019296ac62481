"""The accessibility tree of the desktop (AT-SPI), as a screen reader sees it: the program's
windows, dialogs and controls by role and name, the editor page's elements among them. Imported
only once the desktop's session bus is in this process's environment."""

import time
import traceback

import pyatspi

from .desktop import Failure, timeline, wait_for


def applications():
    desktop = pyatspi.Registry.getDesktop(0)
    return [desktop[i] for i in range(desktop.childCount) if desktop[i] is not None]


def application(name_part, timeout=30.0):
    def probe():
        for app in applications():
            try:
                if name_part in (app.name or ""):
                    return app
            except Exception:
                continue
        return None
    return wait_for('the application "%s" on the accessibility bus' % name_part, probe, timeout)


def _safe(call, default=None):
    began = time.monotonic()
    try:
        return call()
    except Exception as error:
        if time.monotonic() - began > 5:
            # The program let the question wait for the bus's timeout.
            timeline.note("no answer in %.0f s to %s, from %s: %s" % (
                time.monotonic() - began, _what(call), " < ".join(f.name for f in traceback.extract_stack()[-2:-9:-1]),
                error))
        return default


def _what(call):
    code = getattr(call, "__code__", None)
    return "%s (%s line %d)" % (getattr(call, "__qualname__", call), code.co_filename, code.co_firstlineno) if code \
        else str(call)


def role(node):
    return _safe(node.getRoleName, "")


def name(node):
    return _safe(lambda: node.name, "") or ""


def description(node):
    return _safe(lambda: node.description, "") or ""


def showing(node):
    states = _safe(node.getState)
    return bool(states) and states.contains(pyatspi.STATE_SHOWING)


def enabled(node):
    states = _safe(node.getState)
    return bool(states) and states.contains(pyatspi.STATE_ENABLED) and states.contains(pyatspi.STATE_SENSITIVE)


def checked(node):
    states = _safe(node.getState)
    return bool(states) and (states.contains(pyatspi.STATE_CHECKED) or states.contains(pyatspi.STATE_PRESSED))


def children(node):
    count = _safe(lambda: node.childCount, 0) or 0
    return [c for c in (_safe(lambda i=i: node[i]) for i in range(count)) if c is not None]


def walk(node, depth=0, limit=60):
    yield node
    if depth >= limit:
        return
    for child in children(node):
        yield from walk(child, depth + 1, limit)


def matching(root, role_name=None, name_text=None, exact=False, visible=True):
    """The elements under root by role and (part of their) name, in tree order, as found."""
    for node in walk(root):
        if role_name and role(node) != role_name:
            continue
        if name_text is not None:
            label = name(node)
            if (label != name_text) if exact else (name_text not in label):
                continue
        if visible and not showing(node):
            continue
        yield node


def find_all(root, role_name=None, name_text=None, exact=False, visible=True):
    return list(matching(root, role_name, name_text, exact, visible))


def find(root, role_name=None, name_text=None, exact=False, timeout=20.0, visible=True):
    """Waits for one element by role and (part of its) name under root: the first in tree
    order, found without reading the rest of the tree (each element read is a call to the
    program)."""
    what = "%s %r" % (role_name or "an element", name_text)
    return wait_for(what, lambda: next(matching(root, role_name, name_text, exact, visible), None), timeout)


def frame(app, title_part, timeout=30.0):
    """A top-level window (frame or dialog) of the application by part of its title."""
    def probe():
        for window in children(app):
            if title_part in name(window) and role(window) in ("frame", "dialog", "window", "file chooser", "alert"):
                return window
        return None
    return wait_for('a window "%s" of %s' % (title_part, name(app)), probe, timeout)


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def centre(node):
    x, y, w, h = extents(node)
    return x + w // 2, y + h // 2


def press(node):
    """The element's own action, as a screen reader user presses it."""
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("click", "press", "activate", "jump", "toggle"):
            action.doAction(i)
            return
    if action.nActions:
        action.doAction(0)
        return
    raise Failure("%s %r has no action" % (role(node), name(node)))


def text(node):
    value = _safe(lambda: node.queryText())
    if value is None:
        return name(node)
    return _safe(lambda: value.getText(0, -1), "") or ""


def set_text(node, value):
    node.queryEditableText().setTextContents(value)


def texts(root):
    """Every piece of text shown under root, in tree order: what a reader reads out."""
    found = []
    for node in walk(root):
        if not showing(node):
            continue
        label = name(node)
        if label:
            found.append(label)
        if role(node) in ("text", "label", "static", "paragraph", "heading", "entry", "section", "list item",
                          "table cell", "link", "push button"):
            value = text(node)
            if value and value != label:
                found.append(value)
    return found


def dump(root, depth=0, limit=12, out=None):
    """The tree as indented lines, for a failure's report."""
    lines = out if out is not None else []
    if depth > limit:
        return lines
    lines.append("%s%s %r%s" % ("  " * depth, role(root), name(root), "" if showing(root) else " (hidden)"))
    for child in children(root):
        dump(child, depth + 1, limit, lines)
    return lines


def settle(seconds=0.3):
    time.sleep(seconds)
