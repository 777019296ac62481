"""What only pixels show: screenshots, regions of them, and the words drawn in a region as a
reader reads them (Tesseract), with where each word stands on the screen."""

import hashlib
import os
import subprocess
import tempfile
import time

from PIL import Image

from .desktop import Failure, timeline, wait_for


def grab(desktop, region=None):
    """The screen (or the region x, y, w, h of it) as an RGB image."""
    handle, path = tempfile.mkstemp(suffix=".png", dir=desktop.env["TMPDIR"])
    os.close(handle)
    try:
        desktop.screenshot(path)
        image = Image.open(path).convert("RGB")
        image.load()
    finally:
        os.unlink(path)
    if region:
        x, y, w, h = region
        image = image.crop((x, y, x + w, y + h))
    return image


# Ways of showing Tesseract a region, tried in turn: small interface text reads far better
# enlarged, and text on a shaded ground better once thresholded.
VARIANTS = ((3, None), (3, 150), (2, None), (4, None))


# What Tesseract read, by the picture's pixels and the way shown: a wait that looks at a screen
# that has not changed, or a second look for another caption in one picture, reads it once.
_read = {}


def words(image, scale=3, threshold=None):
    """The words Tesseract reads in the image: (text, x, y, w, h) in the image's pixels."""
    if all(low == high for low, high in image.getextrema()):
        # One colour all over (a page still loading): nothing to read.
        return []
    key = (hashlib.blake2b(image.tobytes(), digest_size=20).digest(), image.size, image.mode, scale, threshold)
    if key not in _read:
        if len(_read) > 200:
            _read.clear()
        began = time.monotonic()
        _read[key] = _tesseract(image, scale, threshold)
        timeline.tally("Tesseract reads", time.monotonic() - began)
    return list(_read[key])


def _tesseract(image, scale, threshold):
    big = image.resize((image.width * scale, image.height * scale), Image.LANCZOS).convert("L")
    if threshold is not None:
        big = big.point(lambda v: 0 if v < threshold else 255)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "region.png")
        big.save(path)
        # One thread: on a busy machine its thread pool only waits for cores.
        result = subprocess.run(["tesseract", path, "-", "--psm", "11", "tsv"], capture_output=True, text=True,
                                timeout=60, env={"OMP_THREAD_LIMIT": "1", "PATH": "/usr/bin:/bin"})
    if result.returncode != 0:
        raise Failure("tesseract: " + result.stderr.strip())
    found = []
    for line in result.stdout.splitlines()[1:]:
        cells = line.split("\t")
        if len(cells) < 12 or not cells[11].strip():
            continue
        left, top, width, height = (int(cells[i]) // scale for i in (6, 7, 8, 9))
        found.append((cells[11].strip(), left, top, width, height))
    return found


def filled_boxes(image, min_width=30, min_height=14):
    """The boxes of areas filled with a strong colour (buttons, bars), largest first."""
    small = image.convert("RGB")
    width, height = small.size
    pixels = small.load()

    def strong(x, y):
        r, g, b = pixels[x, y]
        return max(r, g, b) - min(r, g, b) > 60
    seen = bytearray(width * height)
    boxes = []
    for y0 in range(0, height, 2):
        for x0 in range(0, width, 2):
            if seen[y0 * width + x0] or not strong(x0, y0):
                continue
            stack, left, top, right, bottom = [(x0, y0)], x0, y0, x0, y0
            seen[y0 * width + x0] = 1
            while stack:
                x, y = stack.pop()
                left, top, right, bottom = min(left, x), min(top, y), max(right, x), max(bottom, y)
                for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                    if 0 <= nx < width and 0 <= ny < height and not seen[ny * width + nx] and strong(nx, ny):
                        seen[ny * width + nx] = 1
                        stack.append((nx, ny))
            if right - left + 1 >= min_width and bottom - top + 1 >= min_height:
                boxes.append((left, top, right - left + 1, bottom - top + 1))
    return sorted(boxes, key=lambda b: -b[2] * b[3])


def locate_label(image, label):
    """The box of a filled area (a button) whose light text reads as the label, or None."""
    from PIL import ImageOps
    for x, y, w, h in filled_boxes(image):
        crop = ImageOps.invert(image.crop((x, y, x + w, y + h)).convert("RGB"))
        if _chain(words(crop, 3, None), [_normal(part) for part in label.split()]):
            return x, y, w, h
    return None


def read(image):
    """All the words in the image, in reading order, as one string."""
    return " ".join(word for word, *_ in words(image))


def _normal(text):
    return "".join(ch for ch in text.lower() if ch.isalnum())


def _distance(a, b):
    previous = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        current = [i]
        for j, cb in enumerate(b, 1):
            current.append(min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (ca != cb)))
        previous = current
    return previous[-1]


def _same(found, wanted):
    # An icon right beside a caption often reads as a stray letter or two in front of it, or
    # takes a letter of it; a longer word may be misread by one letter.
    found = _normal(found)
    if found == wanted:
        return True
    if len(wanted) >= 3 and found.endswith(wanted) and len(found) - len(wanted) <= 3:
        return True
    return len(wanted) >= 5 and _distance(found, wanted) <= 1


def _alone(found, chain, mark=False):
    """No other word stands on the chain's line: a button's label, not the same words in a
    sentence. With `mark`, a word of one or two characters before the chain is allowed (the
    radio or check mark beside an answer, as the reader reads it)."""
    top = min(w[2] for w in chain)
    bottom = max(w[2] + w[4] for w in chain)
    left = min(w[1] for w in chain)
    return not any(word not in chain and word[2] < bottom and word[2] + word[4] > top and _normal(word[0])
                   and not (mark and len(word[0]) <= 2 and word[1] < left)
                   for word in found)


def _chain(found, wanted, alone=False, mark=False):
    for i in range(len(found)):
        if not _same(found[i][0], wanted[0]):
            continue
        chain = [found[i]]
        j = i + 1
        while len(chain) < len(wanted) and j < len(found):
            word = found[j]
            if _same(word[0], wanted[len(chain)]) and abs(word[2] - chain[-1][2]) < max(8, chain[-1][4]):
                chain.append(word)
            j += 1
        if len(chain) == len(wanted) and (not alone or _alone(found, chain, mark)):
            left = min(w[1] for w in chain)
            top = min(w[2] for w in chain)
            right = max(w[1] + w[3] for w in chain)
            bottom = max(w[2] + w[4] for w in chain)
            return left, top, right - left, bottom - top
    return None


def locate(image, phrase, alone=False, mark=False, variants=VARIANTS):
    """Where a phrase of one or more words stands in the image: its box, or None. Words are
    compared without case and punctuation, in order, on one line; with `alone`, nothing else
    may stand on that line (with `mark` too, but an answer's mark before it)."""
    wanted = [_normal(w) for w in phrase.split()]
    for scale, threshold in variants:
        box = _chain(words(image, scale, threshold), wanted, alone, mark)
        if box:
            return box
    return None


def wait_drawn(what, look, phrase, timeout, interval=0.5):
    """Waits until the phrase is drawn in the pictures look() takes; returns the picture and
    the phrase's box. A picture that differs from the one before is read the one way that
    reads most; every way is tried once the picture holds still, and every few seconds while
    it moves: a picture about to change is not worth reading four times."""
    from PIL import ImageChops
    last = [None, time.monotonic()]

    def probe():
        image = look()
        still = last[0] is not None and last[0].size == image.size and \
            ImageChops.difference(image, last[0]).getbbox() is None
        last[0] = image
        whole = still or time.monotonic() - last[1] > 10
        if whole:
            last[1] = time.monotonic()
        box = locate(image, phrase, variants=VARIANTS if whole else VARIANTS[:1])
        return (image, box) if box else None
    return wait_for(what, probe, timeout, interval)


def locate_on_screen(desktop, phrase, region, timeout=10.0):
    """Waits until the phrase is drawn inside the screen region; returns its centre on the
    screen."""
    image, box = wait_drawn('"%s" drawn on the screen' % phrase, lambda: grab(desktop, region), phrase, timeout)
    return region[0] + box[0] + box[2] // 2, region[1] + box[1] + box[3] // 2


def ink(image, threshold=96):
    """The share of dark pixels: how much is drawn on a light ground."""
    grey = image.convert("L")
    histogram = grey.histogram()
    return sum(histogram[:threshold]) / float(grey.width * grey.height)


def colours(image):
    """How many different colours the image holds (a blank area holds one or two)."""
    return len(image.getcolors(maxcolors=1 << 20) or [])
