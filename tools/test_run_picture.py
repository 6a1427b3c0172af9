"""Tests of tools/run_picture.py: reading a run from a trace, where its marks
land on the picture, and a whole section drawn by the real game."""

import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_picture as rp  # noqa: E402

BINARY = os.environ.get("UNDERFOOT_BINARY", os.path.join(rp.ROOT, "build", "default", "underfoot"))
FIXTURES = os.path.join(rp.ROOT, "tests", "e2e", "fixtures")


def step(scene, x, y, frame, jumping=False, dying=False, handed=False, panel=False):
    return json.dumps({"step": frame, "frame": frame, "scene": scene,
                       "player": {"x": x, "y": y, "jumping": jumping},
                       "level": {"dying": dying, "handedOver": handed, "completePanel": panel}})


def scene_event(name, frame):
    return json.dumps({"event": "scene", "name": name, "frame": frame})


class ReadTraceTest(unittest.TestCase):
    def test_path_is_broken_at_each_load_and_marks_are_taken_once_when_they_begin(self):
        lines = [
            scene_event("World 09", 0),
            step("World 09", 1, 5, 1),
            step("World 09", 2, 5, 2, jumping=True),    # take-off
            step("World 09", 3, 7, 3, jumping=True),    # still the same jump
            step("World 09", 4, 2, 4, dying=True),      # falls into a pit
            step("World 09", 4, 1, 5, dying=True),
            scene_event("World 09", 6),                 # restart after the death
            step("World 09", 1, 5, 7),
            scene_event("World 09 Bonus", 8),           # a warp: not this section
            step("World 09 Bonus", 50, 50, 9, jumping=True),
            scene_event("World 09", 10),
            step("World 09", 8, 5, 11, jumping=True),
            step("World 09", 9, 5, 12, handed=True),
            step("World 09", 9, 5, 13, handed=True, panel=True),
            json.dumps({"event": "log", "level": "info", "message": "x", "frame": 13}),
        ]
        run = rp.read_trace(lines, "World 09")
        self.assertEqual(run["segments"], [[(1, 5), (2, 5), (3, 7), (4, 2), (4, 1)], [(1, 5)], [(8, 5), (9, 5), (9, 5)]])
        self.assertEqual(run["jumps"], [(2, 5, 2), (8, 5, 11)])
        self.assertEqual(run["deaths"], [(4, 2, 4)])
        self.assertEqual(run["finishes"], [(9, 5, 12)])
        # Without a scene name: the first scene with a player.
        self.assertEqual(rp.read_trace(lines)["deaths"], run["deaths"])

    def test_a_line_that_is_not_json_is_named(self):
        with self.assertRaisesRegex(rp.ToolError, "trace line 2"):
            rp.read_trace([scene_event("A", 0), "{not json"], "A")


class UpdateReadmeTest(unittest.TestCase):
    def test_the_world_pictures_block_is_rewritten_and_the_rest_kept(self):
        with tempfile.TemporaryDirectory() as work:
            readme = os.path.join(work, "README.md")
            with open(readme, "w") as f:
                f.write(f"intro\n{rp.README_START}\n![old](docs/worlds/world09.png)\n{rp.README_END}\nafter\n")
            pictures = [("World 01", os.path.join(work, "docs/worlds/world01.png")),
                        ("World 02", os.path.join(work, "docs/worlds/world02.png"))]
            rp.update_readme(readme, pictures)
            with open(readme) as f:
                self.assertEqual(f.read(), f"intro\n{rp.README_START}\n"
                                 "![World 01: each section with its recorded run](docs/worlds/world01.png)\n"
                                 "![World 02: each section with its recorded run](docs/worlds/world02.png)\n"
                                 f"{rp.README_END}\nafter\n")
            with open(readme, "w") as f:
                f.write("no block here\n")
            with self.assertRaisesRegex(rp.ToolError, "no world pictures block"):
                rp.update_readme(readme, pictures)


@unittest.skipIf(rp.Image is None, "needs Pillow (python3-pil)")
class DrawRunTest(unittest.TestCase):
    def test_marks_land_where_the_player_was_with_y_up_from_the_bottom(self):
        # 10 × 4 tiles; world (x, y) is pixel (16x, 64 - 16y).
        picture = rp.Image.new("RGB", (160, 64), (0, 0, 0))
        run = {"segments": [[(1, 1), (9, 1)]], "jumps": [(3, 2, 5)], "deaths": [(6, 1, 9)], "finishes": [(9, 2, 20)]}
        img = rp.draw_run(picture, run)
        self.assertEqual(img.getpixel((80, 48)), rp.PATH_COLOUR)          # on the path, y = 1
        self.assertEqual(img.getpixel((48, 64 - 32)), rp.JUMP_COLOUR)     # inside the jump's triangle
        self.assertEqual(img.getpixel((96, 48)), rp.DEATH_COLOUR)         # the cross's centre
        self.assertEqual(img.getpixel((149, 64 - 32 - 17)), rp.FINISH_COLOUR)  # the flag's cloth
        self.assertEqual(img.getpixel((80, 10)), (0, 0, 0))               # nothing elsewhere
        self.assertEqual(picture.getpixel((80, 48)), (0, 0, 0))           # the original is left alone

    def test_a_wide_picture_is_cut_into_strips_of_one_width(self):
        for width, wrap, strips in [(300, 100, 3), (1216, 1200, 1), (1920, 1200, 2), (2400, 1200, 2)]:
            img = rp.Image.new("RGB", (width, 20), (255, 0, 0))
            out = rp.wrapped(img, wrap, gap=5)
            step = -(-width // strips)
            self.assertEqual(out.size, (step, strips * 20 + (strips - 1) * 5), (width, wrap))
            # The last strip is as wide as the others or ends early, never holds a sliver.
            self.assertEqual(out.getpixel((step - 1, 0)), (255, 0, 0))

    def test_labels_span_the_whole_stack(self):
        out = rp.stack([("a label", rp.Image.new("RGB", (40, 10))), (None, rp.Image.new("RGB", (300, 10)))], gap=2)
        self.assertEqual(out.size, (300, 18 + 10 + 2 + 10))


@unittest.skipIf(rp.Image is None or not os.access(BINARY, os.X_OK), "needs Pillow and the built game")
class SectionTest(unittest.TestCase):
    def test_a_run_into_the_pit_is_drawn_over_the_whole_map_with_its_death(self):
        with tempfile.TemporaryDirectory() as work:
            script = os.path.join(work, "run.input")
            with open(script, "w") as f:
                f.write("0 axis Horizontal 1\n")
            out = os.path.join(work, "pit.png")
            code = rp.main(["--binary", BINARY, "section", "--scene-file", os.path.join(FIXTURES, "pit.tmx"),
                            "--input", script, "-o", out])
            self.assertEqual(code, 0)
            with rp.Image.open(out) as img:
                self.assertEqual(img.size, (40 * 16, 15 * 16))  # the whole map, not the camera's view
                colours = set(img.getdata())
            self.assertIn(rp.PATH_COLOUR, colours)
            self.assertIn(rp.DEATH_COLOUR, colours)
            self.assertNotIn(rp.FINISH_COLOUR, colours)

    def test_a_game_that_fails_is_reported_with_its_output(self):
        with tempfile.TemporaryDirectory() as work:
            script = os.path.join(work, "run.input")
            with open(script, "w") as f:
                f.write("0 fly Horizontal 1\n")
            with self.assertRaisesRegex(rp.ToolError, "unknown command 'fly'"):
                rp.section_picture(BINARY, ["--scene-file", os.path.join(FIXTURES, "pit.tmx")], None, script, work)


if __name__ == "__main__":
    unittest.main()
