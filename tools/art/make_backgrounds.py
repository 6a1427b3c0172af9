#!/usr/bin/env python3
"""Build the parallax background pictures from text sources.

Run from anywhere:  python3 tools/art/make_backgrounds.py  [--check]

Every tools/art/backgrounds/*.txt is one theme; each `layer` in it becomes
data/backgrounds/<name>.png, a picture the maps place as a Tiled image layer
(with its parallax factor and horizontal repeat). Every shape wraps around the
picture's width, so the picture repeats sideways without a seam. Output is a
pure function of the sources. --check only parses the sources and writes
nothing.

Source format (one directive per line; '#' at the start of a line is a comment; heights are
pixels from the picture's bottom edge, y up; colours #rrggbb or #rrggbbaa)
-----------------------------------------------------------------------------
  layer <name> <width> <height> [floor <px>]
                       a new, transparent picture; nothing is drawn below the
                       floor (the ground's top edge: a pit shows the sky)
  ridge <colour> <base> <wavelength>:<amplitude>[:<phase>] ...
                       fills everything below base + the sum of the sines
                       (each wavelength must divide the width)
  hang <colour> <base> <wavelength>:<amplitude>[:<phase>] ...
                       the same from the top: everything above the curve
  blobs <colour> <base> <radius> <count> <seed>
                       count round shapes along the width, evenly spaced with
                       a seeded jitter, each a cluster of three circles
  spikes <colour> <top> <every> <length> <seed>
                       pointed shapes hanging from `top`, one every `every`
                       pixels, up to `length` long
  bricks <colour> <mortar> <width> <height> <bottom> <top>
                       a brick wall between two heights, rows offset by half
  pillars <colour> <every> <width> <bottom> <top>
                       upright bars, one every `every` pixels
  windows <colour> <every> <width> <height> <bottom>
                       round-topped openings, one every `every` pixels
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sprites import SourceError, fail, parse_color, write_png  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCES = os.path.join(ROOT, "tools", "art", "backgrounds")
OUT = os.path.join(ROOT, "data", "backgrounds")


class Layer:
    def __init__(self, name, width, height, floor=0):
        self.name, self.width, self.height, self.floor = name, width, height, floor
        self.pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]

    def put(self, x, y, colour):
        """y from the bottom; x wraps around the width."""
        if self.floor <= y < self.height:
            row = self.pixels[self.height - 1 - y]
            row[x % self.width] = blend(row[x % self.width], colour)


def blend(under, over):
    a = over[3] / 255
    if a >= 1 or under[3] == 0:
        return over
    out_a = a + under[3] / 255 * (1 - a)
    mix = [round((over[i] * a + under[i] * under[3] / 255 * (1 - a)) / out_a) for i in range(3)]
    return (mix[0], mix[1], mix[2], round(out_a * 255))


class Random:
    """A small linear congruential generator: the same numbers on every machine."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 2**32


def number(where, text):
    try:
        return float(text)
    except ValueError:
        fail(where, f"'{text}' is not a number")


def waves(where, layer, words):
    out = []
    for w in words:
        parts = w.split(":")
        if len(parts) not in (2, 3):
            fail(where, f"'{w}' is not <wavelength>:<amplitude>[:<phase>]")
        wl, amp = number(where, parts[0]), number(where, parts[1])
        phase = number(where, parts[2]) if len(parts) == 3 else 0.0
        if wl <= 0 or layer.width % wl:
            fail(where, f"wavelength {parts[0]} does not divide the width {layer.width} (the picture would not repeat)")
        out.append((wl, amp, phase))
    return out


def curve(base, ws, x):
    return base + sum(amp * math.sin(2 * math.pi * (x / wl + phase)) for wl, amp, phase in ws)


def spacing(where, layer, text):
    """A repeat distance: it must divide the width, so the picture repeats without a seam."""
    every = int(number(where, text))
    if every <= 0 or layer.width % every:
        fail(where, f"every {every} does not divide the width {layer.width}")
    return every


def need(where, words, n, usage):
    if len(words) < n:
        fail(where, f"expected {usage}")


def parse(path):
    layers, layer = [], None
    with open(path) as f:
        lines = f.read().splitlines()
    for number_, line in enumerate(lines, 1):
        where = f"{os.path.relpath(path, ROOT)}:{number_}"
        words = [] if line.lstrip().startswith("#") else line.split()
        if not words:
            continue
        cmd, args = words[0], words[1:]
        if cmd == "layer":
            need(where, args, 3, "layer <name> <width> <height> [floor <px>]")
            w, h = int(number(where, args[1])), int(number(where, args[2]))
            if not (16 <= w <= 4096 and 16 <= h <= 4096):
                fail(where, "a layer is 16 to 4096 pixels each way")
            floor = 0
            if len(args) >= 5 and args[3] == "floor":
                floor = int(number(where, args[4]))
            elif len(args) > 3:
                fail(where, f"unexpected '{args[3]}' (only: floor <px>)")
            layer = Layer(args[0], w, h, floor)
            layers.append(layer)
            continue
        if layer is None:
            fail(where, f"'{cmd}' before the first layer")
        if cmd in ("ridge", "hang"):
            need(where, args, 3, f"{cmd} <colour> <base> <wavelength>:<amplitude> ...")
            colour, base = parse_color(where, args[0]), number(where, args[1])
            ws = waves(where, layer, args[2:])
            for x in range(layer.width):
                edge = curve(base, ws, x)
                for y in range(layer.height):
                    if (y < edge) if cmd == "ridge" else (y >= edge):
                        layer.put(x, y, colour)
        elif cmd == "blobs":
            need(where, args, 5, "blobs <colour> <base> <radius> <count> <seed>")
            colour = parse_color(where, args[0])
            base, radius = number(where, args[1]), number(where, args[2])
            count, rnd = int(number(where, args[3])), Random(int(number(where, args[4])))
            for i in range(count):
                cx = (i + 0.5) * layer.width / count + (rnd.next() - 0.5) * layer.width / count * 0.6
                cy = base + (rnd.next() - 0.5) * radius
                r = radius * (0.75 + 0.5 * rnd.next())
                for dx, dy, k in ((0, 0, 1.0), (-0.8, -0.35, 0.7), (0.8, -0.35, 0.7)):
                    disc(layer, cx + dx * r, cy + dy * r, r * k, colour)
        elif cmd == "spikes":
            need(where, args, 5, "spikes <colour> <top> <every> <length> <seed>")
            colour, top = parse_color(where, args[0]), number(where, args[1])
            every, length, rnd = spacing(where, layer, args[2]), number(where, args[3]), Random(int(number(where, args[4])))
            for x0 in range(0, layer.width, every):
                long_ = length * (0.4 + 0.6 * rnd.next())
                half = every * (0.25 + 0.2 * rnd.next())
                cx = x0 + every / 2
                for x in range(int(cx - half), int(cx + half) + 1):
                    reach = long_ * (1 - abs(x - cx) / half)
                    for y in range(int(top - reach), int(top) + 1):
                        layer.put(x, y, colour)
        elif cmd == "bricks":
            need(where, args, 6, "bricks <colour> <mortar> <width> <height> <bottom> <top>")
            colour, mortar = parse_color(where, args[0]), parse_color(where, args[1])
            bw, bh, bottom, top = (int(number(where, a)) for a in args[2:6])
            if bw <= 1 or bh <= 1 or layer.width % bw:
                fail(where, f"brick width {bw} does not divide the width {layer.width}")
            for y in range(bottom, top):
                row = (y - bottom) // bh
                for x in range(layer.width):
                    joint = (y - bottom) % bh == 0 or (x + (bw // 2 if row % 2 else 0)) % bw == 0
                    layer.put(x, y, mortar if joint else colour)
        elif cmd == "pillars":
            need(where, args, 5, "pillars <colour> <every> <width> <bottom> <top>")
            colour = parse_color(where, args[0])
            every = spacing(where, layer, args[1])
            width, bottom, top = (int(number(where, a)) for a in args[2:5])
            for x0 in range(0, layer.width, every):
                for x in range(x0, x0 + width):
                    for y in range(bottom, top):
                        layer.put(x, y, colour)
        elif cmd == "windows":
            need(where, args, 5, "windows <colour> <every> <width> <height> <bottom>")
            colour = parse_color(where, args[0])
            every = spacing(where, layer, args[1])
            width, height, bottom = (int(number(where, a)) for a in args[2:5])
            for x0 in range(0, layer.width, every):
                cx = x0 + every / 2
                for x in range(int(cx - width / 2), int(cx + width / 2)):
                    for y in range(bottom, bottom + height - width // 2):
                        layer.put(x, y, colour)
                disc(layer, cx - 0.5, bottom + height - width / 2, width / 2, colour)
        else:
            fail(where, f"unknown directive '{cmd}'")
    return layers


def disc(layer, cx, cy, r, colour):
    for y in range(int(cy - r), int(cy + r) + 1):
        for x in range(int(cx - r), int(cx + r) + 1):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                layer.put(x, y, colour)


def build(write):
    names = []
    for file in sorted(os.listdir(SOURCES)):
        if not file.endswith(".txt"):
            continue
        for layer in parse(os.path.join(SOURCES, file)):
            names.append(layer.name)
            if write:
                write_png(os.path.join(OUT, layer.name + ".png"), layer.width, layer.height, layer.pixels)
    return names


def main(argv):
    try:
        names = build(write="--check" not in argv)
    except SourceError as e:
        print(e, file=sys.stderr)
        return 1
    print(f"{len(names)} background layers: {', '.join(names)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
