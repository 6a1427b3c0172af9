#!/usr/bin/env python3
"""Checks for the sprite generator.  Run: python3 -m unittest discover -s tools/art -p 'test_*.py'"""

import json
import os
import struct
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_sprites as ms  # noqa: E402


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    i, idat = 8, b""
    while i < len(data):
        (n,) = struct.unpack(">I", data[i:i + 4])
        tag, body = data[i + 4:i + 8], data[i + 8:i + 8 + n]
        if zlib.crc32(tag + body) & 0xFFFFFFFF != struct.unpack(">I", data[i + 8 + n:i + 12 + n])[0]:
            raise AssertionError(f"bad CRC in {tag}")
        if tag == b"IHDR":
            w, h = struct.unpack(">II", body[:8])
        elif tag == b"IDAT":
            idat += body
        i += 12 + n
    raw = zlib.decompress(idat)
    stride = w * 4 + 1
    return w, h, [[tuple(raw[y * stride + 1 + x * 4:y * stride + 5 + x * 4]) for x in range(w)] for y in range(h)]


def load_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


class Workspace(unittest.TestCase):
    """Points the generator at a temporary source and output tree."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        root = self.tmp.name
        self.saved = (ms.ROOT, ms.SRC_DIR, ms.SPRITE_DIR, ms.TILESET_DIR, ms.ICON_DIR)
        ms.ROOT = root
        ms.SRC_DIR = os.path.join(root, "src")
        ms.SPRITE_DIR = os.path.join(root, "sprites")
        ms.TILESET_DIR = os.path.join(root, "tilesets")
        ms.ICON_DIR = os.path.join(root, "icons")
        os.makedirs(ms.SRC_DIR)

    def tearDown(self):
        ms.ROOT, ms.SRC_DIR, ms.SPRITE_DIR, ms.TILESET_DIR, ms.ICON_DIR = self.saved
        self.tmp.cleanup()

    def source(self, name, text):
        path = os.path.join(ms.SRC_DIR, name + ".txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path


class SheetOutput(Workspace):
    def test_pack_sheet_pixels_metadata_and_derived_frames(self):
        path = self.source("hero", """palette
A #ff0000
B #00ff0080
layout pack 64

frame stand pivot 0.25 0
AB
.A

flip stand_left stand
recolor stand_blue stand AB
""")
        ms.build(path, True)
        meta = load_json(os.path.join(ms.SPRITE_DIR, "hero.json"))
        self.assertEqual(meta["image"], "hero.png")
        self.assertEqual(meta["pixelsPerUnit"], 16)
        self.assertEqual(list(meta["frames"]), ["stand", "stand_left", "stand_blue"])
        stand, left, blue = (meta["frames"][k] for k in ("stand", "stand_left", "stand_blue"))
        self.assertEqual((stand["x"], stand["y"], stand["w"], stand["h"]), (0, 0, 2, 2))
        self.assertEqual(stand["pivot"], [0.25, 0.0])
        self.assertEqual(left["pivot"], [0.75, 0.0])          # mirrored with the frame
        self.assertEqual(left["x"], 2 + ms.PACK_GAP)
        w, h, px = read_png(os.path.join(ms.SPRITE_DIR, "hero.png"))
        self.assertEqual((px[0][0], px[0][1], px[1][0]), ((255, 0, 0, 255), (0, 255, 0, 128), (0, 0, 0, 0)))
        lx = left["x"]
        self.assertEqual((px[0][lx], px[0][lx + 1], px[1][lx], px[1][lx + 1]),
                         ((0, 255, 0, 128), (255, 0, 0, 255), (255, 0, 0, 255), (0, 0, 0, 0)))
        bx = blue["x"]
        self.assertEqual(px[0][bx], (0, 255, 0, 128))        # A became B
        self.assertFalse(os.path.exists(os.path.join(ms.TILESET_DIR, "hero.tsx")))

    def test_grid_sheet_cells_split_and_tileset(self):
        solid = "A" * 16 + "\n"
        path = self.source("terrain", "palette\nA #102030\nlayout grid 2\n\n"
                           "frame ground props solid=true kind=dirt\n" + solid * 16 + "\n"
                           "frame pebble\nAA\nAA\n\n"
                           "split left right\n" + ("A" * 16 + "." * 16 + "\n") * 16 + "\n")
        ms.build(path, True)
        frames = load_json(os.path.join(ms.SPRITE_DIR, "terrain.json"))["frames"]
        self.assertEqual((frames["pebble"]["x"], frames["pebble"]["y"]), (16 + 7, 7))   # centred in its cell
        self.assertEqual((frames["left"]["x"], frames["left"]["y"]), (0, 16))
        self.assertEqual((frames["right"]["x"], frames["right"]["y"]), (16, 16))
        w, h, px = read_png(os.path.join(ms.SPRITE_DIR, "terrain.png"))
        self.assertEqual((w, h), (32, 32))
        self.assertEqual(px[20][20], (0, 0, 0, 0))            # "right" piece is the empty half
        tsx = ET.parse(os.path.join(ms.TILESET_DIR, "terrain.tsx")).getroot()
        self.assertEqual((tsx.get("version"), tsx.get("tilewidth"), tsx.get("columns"), tsx.get("tilecount")),
                         ("1.8", "16", "2", "4"))
        self.assertEqual(tsx.find("image").get("source"), "../sprites/terrain.png")
        props = {p.get("name"): (p.get("type"), p.get("value")) for p in tsx.find("tile[@id='0']/properties")}
        self.assertEqual(props, {"name": (None, "ground"), "solid": ("bool", "true"), "kind": (None, "dirt")})
        names = {t.get("id"): t.find("properties/property[@name='name']").get("value") for t in tsx.findall("tile")}
        self.assertEqual(names, {"0": "ground", "1": "pebble", "2": "left", "3": "right"})

    def test_font_sheet(self):
        glyphs = "".join(f"char {'space' if c == ' ' else c}\nX.\n.X\n" for c in map(chr, range(32, 127)))
        path = self.source("font", "font 2x2 cell 4x3 columns 10 bold\n" + glyphs)
        ms.build(path, True)
        meta = load_json(os.path.join(ms.SPRITE_DIR, "font.json"))
        self.assertEqual({k: meta[k] for k in ("image", "glyphWidth", "glyphHeight", "firstChar", "columns")},
                         {"image": "font.png", "glyphWidth": 4, "glyphHeight": 3, "firstChar": 32, "columns": 10})
        self.assertEqual(meta["chars"], "".join(map(chr, range(32, 127))))
        w, h, px = read_png(os.path.join(ms.SPRITE_DIR, "font.png"))
        self.assertEqual((w, h), (40, 30))
        white = (255, 255, 255, 255)
        self.assertEqual([px[0][x] == white for x in range(4)], [True, True, False, False])   # bold widens by one
        self.assertEqual([px[1][x] == white for x in range(4)], [False, True, True, False])


class SourceErrors(Workspace):
    CASES = [
        ("unknown char", "palette\nA #000000\nframe f\nAZ\n", "src/bad.txt:3", "'Z' is not in the palette"),
        ("ragged rows", "palette\nA #000000\nframe f\nAA\nA\n", "src/bad.txt:3", "row 2 is 1 wide"),
        ("duplicate name", "palette\nA #000000\nframe f\nA\n\nframe f\nA\n", "src/bad.txt:6", "defined twice"),
        ("bad name", "palette\nA #000000\nframe WalkOne\nA\n", "src/bad.txt:3", "lower_snake_case"),
        ("too big for grid", "palette\nA #000000\nlayout grid 4\nframe f\n" + "A" * 17 + "\n", "src/bad.txt:4", "16x16 cells only"),
        ("unknown source", "palette\nA #000000\nflip g f\n", "src/bad.txt:3", "unknown source frame 'f'"),
        ("bad colour", "palette\nA #12345\n", "src/bad.txt:2", "not #rrggbb"),
        ("unknown directive", "palette\nA #000000\nframes f\nA\n", "src/bad.txt:3", "unknown directive 'frames'"),
        ("split size", "palette\nA #000000\nsplit a b\n" + "A" * 16 + "\n", "src/bad.txt:3", "the names need 32x16"),
        ("missing include", "include nowhere.txt\n", "nowhere.txt", "cannot read"),
        ("missing glyphs", "font 2x2 cell 3x3 columns 4\nchar a\nX.\n.X\n", "src/bad.txt", "missing glyphs"),
    ]

    def test_bad_sources_name_the_place_and_the_fault(self):
        for label, text, where, what in self.CASES:
            with self.subTest(label):
                path = self.source("bad", text)
                with self.assertRaises(ms.SourceError) as caught:
                    ms.build(path, False)
                self.assertIn(where, str(caught.exception))
                self.assertIn(what, str(caught.exception))

    def test_export_writes_the_frame_alone_scaled(self):
        self.source("logo", "palette\nA #ff0000\nB #0000ff\nframe other\nA\nframe mark\nAB\n.A\nexport mark 3\n")
        self.assertEqual(ms.main([]), 0)
        w, h, px = read_png(os.path.join(ms.ICON_DIR, "mark.png"))
        self.assertEqual((w, h), (6, 6))
        red, blue, clear = (255, 0, 0, 255), (0, 0, 255, 255), (0, 0, 0, 0)
        self.assertEqual(px[0], [red] * 3 + [blue] * 3)
        self.assertEqual(px[5], [clear] * 3 + [red] * 3)
        # A fraction: 3 times, then each 2 x 2 block averaged (alpha-weighted), under another name.
        self.source("logo", "palette\nA #ff0000\nB #0000ff\nframe mark\nAB\n.A\nexport mark 3/2 mark-3\n")
        self.assertEqual(ms.main([]), 0)
        w, h, px = read_png(os.path.join(ms.ICON_DIR, "mark-3.png"))
        self.assertEqual((w, h), (3, 3))
        self.assertEqual(px[0], [red, (128, 0, 128, 255), blue])
        self.assertEqual(px[1][0], (255, 0, 0, 128), "half red, half clear")
        self.assertEqual(px[2], [clear, (255, 0, 0, 128), red])
        for bad, message in (("export nothing 2", "nothing"), ("export mark 0", "scale"), ("export mark", "scale"),
                             ("export mark 1/2", "whole number of pixels"), ("export mark 2 a/b", "scale")):
            self.source("logo", "palette\nA #ff0000\nframe mark\nA\n" + bad + "\n")
            with self.subTest(bad), self.assertRaises(ms.SourceError) as e:
                ms.build(os.path.join(ms.SRC_DIR, "logo.txt"), False)
            self.assertIn(message, str(e.exception))

    def test_main_reports_errors_and_keeps_building_the_rest(self):
        self.source("bad", "palette\nA #000000\nframe f\nAZ\n")
        self.source("good", "palette\nA #000000\nframe f\nA\n")
        self.assertEqual(ms.main([]), 1)
        self.assertTrue(os.path.exists(os.path.join(ms.SPRITE_DIR, "good.png")))
        self.assertFalse(os.path.exists(os.path.join(ms.SPRITE_DIR, "bad.png")))


class ShippedSources(unittest.TestCase):
    def test_shipped_sources_rebuild_to_the_committed_files(self):
        real_sprites, real_tilesets, real_icons = ms.SPRITE_DIR, ms.TILESET_DIR, ms.ICON_DIR
        with tempfile.TemporaryDirectory() as tmp:
            ms.SPRITE_DIR = os.path.join(tmp, "sprites")
            ms.TILESET_DIR = os.path.join(tmp, "tilesets")
            ms.ICON_DIR = os.path.join(tmp, "icons")
            try:
                self.assertEqual(ms.main([]), 0)
            finally:
                ms.SPRITE_DIR, ms.TILESET_DIR, ms.ICON_DIR = real_sprites, real_tilesets, real_icons
            for sub, real in (("sprites", real_sprites), ("tilesets", real_tilesets), ("icons", real_icons)):
                for name in sorted(os.listdir(os.path.join(tmp, sub))):
                    with self.subTest(name), open(os.path.join(tmp, sub, name), "rb") as a, \
                            open(os.path.join(real, name), "rb") as b:
                        self.assertEqual(a.read(), b.read(), f"{sub}/{name} is stale: run make_sprites.py")


if __name__ == "__main__":
    unittest.main()
