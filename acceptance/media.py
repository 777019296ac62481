#!/usr/bin/python3
"""Media on a slide, as an author meets them: a picture chosen through the file chooser shows on
the editor page with the name of the file chosen; a video chosen the same way plays in the
video preview, which Escape closes; a file that is no video gets its message instead."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image  # noqa: E402

from harness import screen  # noqa: E402
from harness.author import Author  # noqa: E402
from harness.case import main  # noqa: E402
from harness.desktop import Failure, wait_for  # noqa: E402

PICTURE = "Danube Delta.png"
# The media rows of a slide, in the page's order.
ROWS = {"picture": 0, "video": 2}


def make_files(folder):
    os.makedirs(folder, exist_ok=True)
    Image.new("RGB", (40, 30), (200, 30, 30)).save(os.path.join(folder, PICTURE))
    clip = os.path.join(folder, "delta.mp4")
    subprocess.run(["/usr/bin/ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                    "testsrc=duration=2:size=320x240:rate=25", "-an", "-c:v", "libx264", "-pix_fmt", "yuv420p", clip],
                   check=True, timeout=120)
    broken = os.path.join(folder, "broken.mp4")
    with open(broken, "w") as f:
        f.write("these are no video frames")
    return clip, broken


def choose_button(author, row):
    # The page draws its rows again after each choice: the buttons are looked up each time.
    buttons = author.a.find_all(author.editor(), "push button", "Choose", visible=False)
    if len(buttons) <= row:
        raise Failure("the slide shows %d media rows" % len(buttons))
    return buttons[row]


def choose_media(author, row, path):
    author.a.press(choose_button(author, row))
    title = author.choose_file(path)
    if title != "Open":
        raise Failure("the media file chooser is titled %r" % title)


def row_reads(author, row, phrase):
    """Whether the media row shows the phrase left of its Choose button, as a reader reads it."""
    try:
        x, y, w, h = author.a.extents(choose_button(author, row))
    except NotImplementedError:
        # The page drew its rows again between the lookup and the question: not yet.
        return False
    return screen.locate(screen.grab(author.desktop, (max(0, x - 620), y - 6, 620, h + 12)), phrase) is not None


def red_pixels(author):
    """The chosen picture's red on the slide's form, above its media rows."""
    try:
        x, y, w, h = author.a.extents(choose_button(author, ROWS["picture"]))
    except NotImplementedError:
        return 0
    image = screen.grab(author.desktop, (max(0, x - 700), max(0, y - 120), 700 + w, 110))
    return sum(1 for r, g, b in image.getdata() if r > 150 and g < 80 and b < 80)


def media_on_a_slide(s):
    clip, broken = make_files(os.path.join(s.desktop.env["HOME"], "Pictures"))
    s.program.start()
    author = Author(s)
    author.new_quiz_from_quick_start(graded=True)
    author.ribbon("True/False")
    wait_for("the True/False slide", lambda: len(author.slides()) == 1, 15)
    author.select_slide(1)

    # The picture: its own name on its row (not the name it is kept under), and the picture.
    if not row_reads(author, ROWS["picture"], "none"):
        raise Failure("the picture row of a new slide does not read none")
    choose_media(author, ROWS["picture"], os.path.join(s.desktop.env["HOME"], "Pictures", PICTURE))
    wait_for("the picture row reading %r" % PICTURE, lambda: row_reads(author, ROWS["picture"], PICTURE), 15)
    wait_for("the chosen picture on the slide", lambda: red_pixels(author) > 400, 15)

    # A video plays in the preview; Escape closes it.
    choose_media(author, ROWS["video"], clip)
    wait_for("the video row reading delta.mp4", lambda: row_reads(author, ROWS["video"], "delta.mp4"), 15)
    author.press_on_page(author.editor(), "Play", exact=True)
    preview = s.desktop.window("Question Video Preview", timeout=30)
    s.desktop.activate(preview["id"])
    s.desktop.key("Escape")
    s.desktop.no_window("Question Video Preview", timeout=15)

    # A file that is no video: the preview says so, and closes after.
    choose_media(author, ROWS["video"], broken)
    wait_for("the video row reading broken.mp4", lambda: row_reads(author, ROWS["video"], "broken.mp4"), 15)
    author.press_on_page(author.editor(), "Play", exact=True)
    box, text = author.message_box(timeout=30)
    if not text.startswith("Play video:"):
        raise Failure("the message for a file that is no video reads %r" % text)
    author.answer_box(box, "OK")
    preview = s.desktop.window("Question Video Preview", timeout=15)
    s.desktop.activate(preview["id"])
    s.desktop.key("Escape")
    s.desktop.no_window("Question Video Preview", timeout=15)
    if not s.program.running():
        raise Failure("the program ended")


if __name__ == "__main__":
    main({"media_on_a_slide": media_on_a_slide})
