#!/usr/bin/env python3
"""Checks for the background generator.  Run: python3 -m unittest discover -s tools/art -p 'test_*.py'"""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_backgrounds as mb  # noqa: E402
from make_sprites import SourceError  # noqa: E402


class Backgrounds(unittest.TestCase):
    def test_shipped_sources_rebuild_to_the_committed_pictures(self):
        real = mb.OUT
        with tempfile.TemporaryDirectory() as tmp:
            mb.OUT = tmp
            try:
                self.assertEqual(mb.main([]), 0)
            finally:
                mb.OUT = real
            names = sorted(os.listdir(tmp))
            themes = [f for f in os.listdir(mb.SOURCES) if f.endswith(".txt")]
            self.assertEqual(len(names), 2 * len(themes), "two layers (far and near) for each theme")
            for name in names:
                with self.subTest(name), open(os.path.join(tmp, name), "rb") as a, open(os.path.join(real, name), "rb") as b:
                    self.assertEqual(a.read(), b.read(), f"backgrounds/{name} is stale: run make_backgrounds.py")

    def test_shapes_wrap_so_the_picture_repeats_without_a_seam(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "t.txt")
            with open(src, "w") as f:
                f.write("layer t 64 32\nridge #ff0000 10 64:6 32:3:0.25\nblobs #00ff00 20 6 3 7\n")
            (layer,) = mb.parse(src)
            # A ridge of whole wavelengths: the column after the last is the first.
            first = [row[0] for row in layer.pixels]
            wrapped = [(255, 0, 0, 255) if 31 - y < mb.curve(10, [(64, 6, 0), (32, 3, 0.25)], 64) else None
                       for y in range(32)]
            for y in range(32):
                if wrapped[y] and first[y][1] != 255:  # blobs may cover the ridge
                    self.assertEqual(first[y], wrapped[y], y)

    def test_bad_sources_name_the_line_and_the_fault(self):
        cases = [
            ("ridge #ff0000 10 64:3\n", "before the first layer"),
            ("layer t 64 32\nridge #ff0000 10 48:3\n", "does not divide the width 64"),
            ("layer t 64 32\nbricks #ff0000 #000000 32 8 0\n", ":2: expected bricks"),
            ("layer t 64 32\nclouds #fff 1\n", "unknown directive 'clouds'"),
        ]
        for text, message in cases:
            with self.subTest(message), tempfile.TemporaryDirectory() as tmp:
                src = os.path.join(tmp, "t.txt")
                with open(src, "w") as f:
                    f.write(text)
                with self.assertRaises(SourceError) as e:
                    mb.parse(src)
                self.assertIn(message, str(e.exception))


if __name__ == "__main__":
    unittest.main()
