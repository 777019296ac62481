#!/usr/bin/python3
"""The harness's own reading of the screen, without a desktop: Tesseract finds a caption drawn
in a picture and not one that is absent, a picture is read once however often it is looked at,
and a wait reads a changing picture one way and a still one every way."""

import os
import sys
import unittest
from unittest import mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image, ImageDraw, ImageFont  # noqa: E402

from harness import screen  # noqa: E402
from harness.desktop import Failure, timeline  # noqa: E402

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def picture(text="", at=(40, 20), size=(360, 70), ground=(245, 245, 245)):
    image = Image.new("RGB", size, ground)
    if text:
        if not os.path.isfile(FONT):
            raise Failure("no font to draw with at " + FONT + " (fonts-dejavu-core)")
        ImageDraw.Draw(image).text(at, text, fill=(20, 20, 20), font=ImageFont.truetype(FONT, 15))
    return image


class Reading(unittest.TestCase):
    def setUp(self):
        screen._read.clear()

    def test_caption_found_where_drawn_and_absent_one_not(self):
        image = picture("Publish   Quiz Settings", at=(40, 20))
        cases = [("Publish", True), ("Quiz Settings", True), ("Preview", False), ("Settings Quiz", False)]
        for phrase, drawn in cases:
            with self.subTest(phrase=phrase):
                box = screen.locate(image, phrase)
                self.assertEqual(box is not None, drawn, box)
        x, y, w, h = screen.locate(image, "Publish")
        self.assertTrue(30 <= x <= 50 and 12 <= y <= 30 and 40 <= w <= 80, (x, y, w, h))

    def test_same_pixels_read_once_other_pixels_or_ways_again(self):
        runs = []
        real = screen._tesseract

        def counted(image, scale, threshold):
            runs.append((scale, threshold))
            return real(image, scale, threshold)
        with mock.patch.object(screen, "_tesseract", counted):
            first = screen.words(picture("Publish"))
            # Another picture with the same pixels: a second look at an unchanged screen.
            self.assertEqual(screen.words(picture("Publish")), first)
            self.assertEqual(len(runs), 1)
            self.assertTrue(any(word == "Publish" for word, *_ in first), first)
            screen.words(picture("Publish"), 2, None)
            screen.words(picture("Preview"))
            self.assertEqual(runs, [(3, None), (2, None), (3, None)])

    def test_blank_picture_has_no_words_without_reading(self):
        with mock.patch.object(screen, "_tesseract", side_effect=AssertionError("read a blank picture")):
            self.assertEqual(screen.words(picture()), [])
            self.assertIsNone(screen.locate(picture(ground=(255, 255, 255)), "Publish"))


class Waiting(unittest.TestCase):
    """wait_drawn over a scripted series of looks, with a reader that reads "Start" only in
    the pictures and ways given."""

    def run_looks(self, looks, readable, timeout=5.0):
        tried = []
        pictures = iter(looks)

        def words(image, scale=3, threshold=None):
            tried.append((image.getpixel((0, 0))[0], scale, threshold))
            if (image.getpixel((0, 0))[0], scale, threshold) in readable:
                return [("Start", 10, 10, 40, 12)]
            return []
        with mock.patch.object(screen, "words", words):
            image, box = screen.wait_drawn("Start", lambda: next(pictures), "Start", timeout, interval=0)
        return image, box, tried

    def test_changing_picture_read_one_way_still_picture_every_way(self):
        a, b = Image.new("RGB", (8, 8), (1, 1, 1)), Image.new("RGB", (8, 8), (2, 2, 2))
        # "Start" reads in picture 2 only the third way: found once picture 2 holds still.
        image, box, tried = self.run_looks([a, b, b.copy()], {(2, 2, None)})
        self.assertEqual(image.getpixel((0, 0)), (2, 2, 2))
        self.assertEqual(box, (10, 10, 40, 12))
        self.assertEqual(tried, [(1, 3, None), (2, 3, None), (2, 3, None), (2, 3, 150), (2, 2, None)])

    def test_found_the_first_way_at_once(self):
        a = Image.new("RGB", (8, 8), (1, 1, 1))
        image, box, tried = self.run_looks([a], {(1, 3, None)})
        self.assertEqual(tried, [(1, 3, None)])

    def test_moving_picture_still_read_every_way_now_and_then(self):
        def moving():
            shade = 0
            while shade < 200:
                shade += 1
                yield Image.new("RGB", (8, 8), (shade, shade, shade))
        clock = [0.0]

        def ticking():
            clock[0] += 1.5
            return clock[0]
        readable = {(shade, 4, None) for shade in range(1, 200)}
        with mock.patch.object(screen.time, "monotonic", ticking):
            image, box, tried = self.run_looks(moving(), readable, timeout=10000)
        looks = sorted({shade for shade, _, _ in tried})
        self.assertGreater(len(looks), 2, tried)
        self.assertEqual(tried[-1][1:], (4, None))
        # The looks before were read the first way only.
        self.assertTrue(all(t[1:] == (3, None) for t in tried if t[0] < looks[-1]), tried)

    def test_never_drawn_fails_naming_the_wait(self):
        a = Image.new("RGB", (8, 8), (1, 1, 1))
        with self.assertRaisesRegex(Failure, "waiting for the ribbon shown"):
            with mock.patch.object(screen, "words", lambda *args: []):
                screen.wait_drawn("the ribbon shown", lambda: a, "Publish", 0.3, interval=0.05)


class Timing(unittest.TestCase):
    def test_long_waits_and_tallies_are_kept(self):
        import tempfile
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "timeline.log")
            timeline.open(path)
            self.addCleanup(setattr, timeline, "path", None)
            timeline.tally("program starts", 12.0)
            timeline.tally("program starts", 8.0)
            timeline.tally("Tesseract reads", 1.5)
            timeline.note("program started")
            self.assertEqual(timeline.summary(), "Tesseract reads 1 (2 s), program starts 2 (20 s)")
            with open(path) as log:
                self.assertRegex(log.read(), r"^\s+\d+\.\d s  program started\n$")


if __name__ == "__main__":
    unittest.main()
