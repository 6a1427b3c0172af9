#!/usr/bin/python3
"""A whole section as one picture, with the path of a run drawn over it.

The game draws the whole map (`underfoot --map-picture`: every tile layer and
every object where it stands at the start, 16 pixels a tile, world (0, 0) at
the picture's bottom-left corner); this tool lays over it what a `--trace` of a
run says the player did: the path it took, a triangle where it jumped, a cross
where it died and a flag where the level took over (the next scene opening, or
the complete panel).

    # one section and a run of it (an input script, recorded or written by hand)
    tools/run_picture.py section --scene "World 01" --input data/runs/world01_1.input -o w1.png
    tools/run_picture.py section --scene-file my.tmx --input my.input -o my.png
    # with the section's patient run drawn under it (in pink)
    tools/run_picture.py section --scene "World 01" --input data/runs/world01_1.input \
        --patient data/runs/world01_1.patient.input -o w1.png

    # a picture and a trace you already have
    tools/run_picture.py overlay map.png trace.jsonl "World 01" -o w1.png

    # every picture the README shows: each world section of the manifest that
    # has a recorded run (data/runs/<map file stem>.input, and its patient run
    # <stem>.patient.input where there is one) gets docs/sections/<stem>.png,
    # each world docs/worlds/worldNN.png (its sections stacked), and
    # the designers' screenshot docs/screenshots/world01.png; the README's list
    # of world pictures is brought up to date
    tools/run_picture.py readme

Needs Pillow (Debian: python3-pil; `bash tools/install-deps.sh --tools`) and a
built game (build/default/underfoot, or --binary).
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:  # pragma: no cover - reported to the user
    Image = None

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PIXELS_PER_UNIT = 16
# Frames a run is given after its last command: the finishing music plays
# before the next scene opens or the complete panel shows.
HAND_OVER_FRAMES = 900

PATH_COLOUR = (255, 236, 64)
# The patient run (data/runs/<stem>.patient.input) is drawn under the skilled
# one, in a colour of its own, so the places where it stops show beside it.
PATIENT_COLOUR = (255, 128, 208)
PATH_SHADOW = (20, 20, 30)
JUMP_COLOUR = (64, 224, 255)
DEATH_COLOUR = (255, 48, 48)
FINISH_COLOUR = (64, 232, 96)
START_COLOUR = (255, 255, 255)


class ToolError(Exception):
    pass


# ---- Reading a trace -------------------------------------------------------

def read_trace(lines, scene=None):
    """What the player did in `scene` (None: the first scene with a player), from the lines of a trace.

    Returns a dict: "segments" (lists of (x, y): the path, broken wherever the
    scene was loaded again — a restart after a death, a return from a warp),
    "jumps", "deaths" and "finishes" (lists of (x, y, frame)).
    """
    segments, jumps, deaths, finishes = [], [], [], []
    current = None
    prev = None  # the previous step of the current segment
    for number, line in enumerate(lines, 1):
        line = line.strip()
        if not line:
            continue
        try:
            j = json.loads(line)
        except ValueError as e:
            raise ToolError(f"trace line {number}: not JSON ({e})")
        if "event" in j:
            if j["event"] == "scene":
                current, prev = None, None
            continue
        if "player" not in j:
            continue
        if scene is None:
            scene = j.get("scene")
        if j.get("scene") != scene:
            continue
        p = j["player"]
        x, y = float(p["x"]), float(p["y"])
        if current is None:
            current = []
            segments.append(current)
        current.append((x, y))
        level = j.get("level", {})
        frame = j.get("frame")
        if p.get("jumping") and not (prev and prev["player"].get("jumping")):
            jumps.append((x, y, frame))
        was = prev.get("level", {}) if prev else {}
        if level.get("dying") and not was.get("dying"):
            deaths.append((x, y, frame))
        done = level.get("handedOver") or level.get("completePanel")
        if done and not (was.get("handedOver") or was.get("completePanel")):
            finishes.append((x, y, frame))
        prev = j
    return {"segments": segments, "jumps": jumps, "deaths": deaths, "finishes": finishes}


# ---- Drawing ---------------------------------------------------------------

def _font():
    return ImageFont.load_default()


def to_pixels(height_px, x, y):
    return (x * PIXELS_PER_UNIT, height_px - y * PIXELS_PER_UNIT)


def draw_run(picture, run, colour=PATH_COLOUR):
    """Draws the path (in `colour`) and the marks of `run` (from read_trace) over `picture` (a PIL image)."""
    img = picture.convert("RGB")
    d = ImageDraw.Draw(img)
    h = img.height

    def pt(x, y):
        return to_pixels(h, x, y)

    def mark(x, y):
        # A mark stays on the picture: a death below the map (a fall to the
        # kill plane) shows at the bottom edge above the pit.
        px, py = pt(x, y)
        return min(max(px, 8), img.width - 8), min(max(py, 8), h - 8)

    for seg in run["segments"]:
        pts = [pt(x, y) for x, y in seg]
        if len(pts) >= 2:
            d.line(pts, fill=PATH_SHADOW, width=4, joint="curve")
            d.line(pts, fill=colour, width=2, joint="curve")
        if pts:
            cx, cy = pts[0]
            d.ellipse([cx - 4, cy - 4, cx + 4, cy + 4], fill=START_COLOUR, outline=PATH_SHADOW)
    for x, y, _ in run["jumps"]:
        cx, cy = mark(x, y)
        d.polygon([(cx, cy - 7), (cx - 5, cy + 2), (cx + 5, cy + 2)], fill=JUMP_COLOUR, outline=PATH_SHADOW)
    for x, y, _ in run["deaths"]:
        cx, cy = mark(x, y)
        for dx in (-1, 1):
            d.line([(cx - 7, cy - 7 * dx), (cx + 7, cy + 7 * dx)], fill=PATH_SHADOW, width=6)
        for dx in (-1, 1):
            d.line([(cx - 6, cy - 6 * dx), (cx + 6, cy + 6 * dx)], fill=DEATH_COLOUR, width=3)
    for x, y, _ in run["finishes"]:
        cx, cy = mark(x, y)
        cy = max(cy, 24)
        d.line([(cx, cy), (cx, cy - 22)], fill=PATH_SHADOW, width=3)
        d.polygon([(cx + 1, cy - 22), (cx + 13, cy - 17), (cx + 1, cy - 12)], fill=FINISH_COLOUR, outline=PATH_SHADOW)
    return img


def summary(run):
    def count(n, word):
        return f"{n} {word}{'' if n == 1 else 's'}"

    parts = [count(len(run["jumps"]), "jump"), count(len(run["deaths"]), "death")]
    if run["finishes"]:
        parts.append(f"finished at frame {run['finishes'][0][2]}")
    else:
        parts.append("not finished")
    return ", ".join(parts)


def legend_strip(width):
    """A strip explaining the marks."""
    strip = Image.new("RGB", (width, 20), (24, 24, 32))
    d = ImageDraw.Draw(strip)
    x = 6
    d.line([(x, 10), (x + 18, 10)], fill=PATH_COLOUR, width=2)
    d.text((x + 22, 4), "path", fill=(230, 230, 230), font=_font())
    x += 70
    d.line([(x, 10), (x + 18, 10)], fill=PATIENT_COLOUR, width=2)
    d.text((x + 22, 4), "patient run", fill=(230, 230, 230), font=_font())
    x += 110
    d.polygon([(x + 5, 3), (x, 12), (x + 10, 12)], fill=JUMP_COLOUR)
    d.text((x + 14, 4), "jump", fill=(230, 230, 230), font=_font())
    x += 60
    d.line([(x, 4), (x + 10, 14)], fill=DEATH_COLOUR, width=3)
    d.line([(x, 14), (x + 10, 4)], fill=DEATH_COLOUR, width=3)
    d.text((x + 14, 4), "death", fill=(230, 230, 230), font=_font())
    x += 66
    d.line([(x, 16), (x, 3)], fill=(230, 230, 230), width=2)
    d.polygon([(x + 1, 3), (x + 10, 6), (x + 1, 9)], fill=FINISH_COLOUR)
    d.text((x + 14, 4), "finish (hand-over)", fill=(230, 230, 230), font=_font())
    x += 130
    d.ellipse([x, 6, x + 8, 14], fill=START_COLOUR)
    d.text((x + 12, 4), "start", fill=(230, 230, 230), font=_font())
    return strip


def wrapped(img, width, gap=6):
    """`img` cut into strips of about `width` pixels (all of one width, so a
    map a little wider than `width` stays in one piece), stacked."""
    count = max(1, round(img.width / max(1, width)))
    step = -(-img.width // count)
    strips = [img.crop((x, 0, min(img.width, x + step), img.height)) for x in range(0, img.width, step)]
    out = Image.new("RGB", (step, sum(s.height for s in strips) + gap * (len(strips) - 1)), (24, 24, 32))
    y = 0
    for s in strips:
        out.paste(s, (0, y))
        y += s.height + gap
    return out


def stack(parts, gap=10, background=(24, 24, 32)):
    """(label or None, image) pairs one under the other, each label on a line above its image."""
    width = max(i.width for _, i in parts)
    label_h = 18
    height = sum(i.height + (label_h if label else 0) for label, i in parts) + gap * (len(parts) - 1)
    out = Image.new("RGB", (width, height), background)
    d = ImageDraw.Draw(out)
    y = 0
    for label, i in parts:
        if label:
            d.text((4, y + 3), label, fill=(240, 240, 240), font=_font())
            y += label_h
        out.paste(i, (0, y))
        y += i.height + gap
    return out


# ---- Running the game ------------------------------------------------------

def last_command_frame(script_text):
    last = 0
    for line in script_text.splitlines():
        m = re.match(r"\s*(\d+)\s", line)
        if m:
            last = max(last, int(m.group(1)))
    return last


def run_game(binary, args):
    try:
        r = subprocess.run([binary] + args, capture_output=True, text=True, errors="replace")
    except OSError as e:
        raise ToolError(f"cannot run the game {binary}: {e}")
    if r.returncode != 0:
        raise ToolError(f"the game failed ({' '.join(args)}):\n{(r.stdout + r.stderr).strip()}")
    return r


def replay(binary, common, start, scene, run_file, work):
    """`run_file` replayed headless from the section's spawn; its run (read_trace)."""
    trace = os.path.join(work, "trace.jsonl")
    if os.path.exists(trace):
        os.remove(trace)
    try:
        with open(run_file, encoding="utf-8") as f:
            frames = last_command_frame(f.read()) + HAND_OVER_FRAMES
    except OSError as e:
        raise ToolError(f"cannot read the run {run_file}: {e}")
    prefs = os.path.join(work, "run.sqlite3")
    if os.path.exists(prefs):
        os.remove(prefs)
    run_game(binary, common + start + ["--frames", str(frames), "--prefs", prefs, "--input", run_file,
                                       "--trace", trace])
    with open(trace, encoding="utf-8") as f:
        lines = f.readlines()
    run = read_trace(lines, scene)
    if not run["segments"]:
        raise ToolError(f"the trace of {run_file} shows no player in the scene '{scene or 'it starts in'}'")
    return run


def section_picture(binary, start, scene, run_file, work, data=None, patient_file=None):
    """Runs the game on a section: its whole-map picture, then `run_file`
    replayed from its spawn with a trace (and `patient_file`, the patient run,
    if given, drawn under it). `start` is ["--scene", NAME] or
    ["--scene-file", PATH]; `scene` the scene name the trace shows (None: the
    first one with a player). Returns the overlaid PIL image and the run
    (read_trace); with a patient run, a pair (skilled run, patient run)."""
    common = ["--headless", "--no-adverts"] + (["--data", data] if data else [])
    picture = os.path.join(work, "map.png")
    if os.path.exists(picture):
        os.remove(picture)
    run_game(binary, common + start + ["--frames", "1", "--prefs", os.path.join(work, "picture.sqlite3"),
                                       "--map-picture", picture])
    run = replay(binary, common, start, scene, run_file, work)
    patient = replay(binary, common, start, scene, patient_file, work) if patient_file else None
    with Image.open(picture) as img:
        if patient:
            img = draw_run(img, patient, PATIENT_COLOUR)
        return draw_run(img, run), ((run, patient) if patient else run)


def manifest_sections(data):
    """World sections of the manifest (names "World NN…") with their map files, in world order."""
    with open(os.path.join(data, "scenes", "manifest.json"), encoding="utf-8") as f:
        scenes = json.load(f)["scenes"]
    out = [(name, file) for name, file in scenes.items() if re.match(r"World \d\d", name)]
    # A world's first scene, then its numbered sections, then its other rooms.
    def key(item):
        name = item[0]
        rest = name[8:]
        m = re.fullmatch(r"-(\d+)", rest)
        return (name[:8], 0 if rest == "" else 1 if m else 2, int(m.group(1)) if m else 0, rest)
    return sorted(out, key=key)


README_START = "<!-- world pictures: written by tools/run_picture.py readme -->"
README_END = "<!-- end of world pictures -->"


def update_readme(readme, pictures):
    """Writes one image line per world picture between the README's two marker lines."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    start, end = text.find(README_START), text.find(README_END)
    if start < 0 or end < start:
        raise ToolError(f"{readme} has no world pictures block ({README_START} ... {README_END})")
    base = os.path.dirname(os.path.abspath(readme))
    lines = [f"![{world}: each section with its recorded run]({os.path.relpath(path, base)})" for world, path in pictures]
    block = README_START + "\n" + "".join(line + "\n" for line in lines)
    new = text[:start] + block + text[end:]
    if new != text:
        with open(readme, "w", encoding="utf-8") as f:
            f.write(new)
        print(f"updated the world pictures in {os.path.relpath(readme, ROOT)}")


def readme_pictures(binary, data, out_dir, wrap, readme=None):
    sections = manifest_sections(data)
    worlds = {}
    os.makedirs(os.path.join(out_dir, "sections"), exist_ok=True)
    os.makedirs(os.path.join(out_dir, "worlds"), exist_ok=True)
    os.makedirs(os.path.join(out_dir, "screenshots"), exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="underfoot-pictures.") as work:
        for name, file in sections:
            stem = os.path.splitext(os.path.basename(file))[0]
            run_file = os.path.join(data, "runs", stem + ".input")
            if not os.path.exists(run_file):
                print(f"skip {name}: no recorded run {os.path.relpath(run_file, ROOT)}")
                continue
            patient_file = os.path.join(data, "runs", stem + ".patient.input")
            patient_file = patient_file if os.path.exists(patient_file) else None
            img, runs = section_picture(binary, ["--scene", name], name, run_file, work, data, patient_file)
            label = f"{stem}.input: {summary(runs[0] if patient_file else runs)}"
            if patient_file:
                label += f"; {stem}.patient.input: {summary(runs[1])}"
            path = os.path.join(out_dir, "sections", stem + ".png")
            img.save(path, optimize=True)
            print(f"wrote {os.path.relpath(path, ROOT)} ({name}: {label})")
            worlds.setdefault(name[:8], []).append((f"{name}  ({label})", wrapped(img, wrap)))
        pictures = []
        for world, parts in worlds.items():
            number = world[6:8]
            img = stack(parts + [(None, legend_strip(max(p.width for _, p in parts)))])
            path = os.path.join(out_dir, "worlds", f"world{number}.png")
            img.save(path, optimize=True)
            pictures.append((world, path))
            print(f"wrote {os.path.relpath(path, ROOT)}")
        if readme:
            update_readme(readme, pictures)
        # The designers' screenshot: World 01 in the game's own window picture,
        # a little after its start.
        shot = os.path.join(out_dir, "screenshots", "world01.png")
        run_game(binary, ["--headless", "--no-adverts", "--data", data, "--scene", "World 01",
                          "--prefs", os.path.join(work, "shot.sqlite3"), "--frames", "150",
                          "--input", os.path.join(ROOT, "data", "runs", "world01_1.input"), "--screenshot", shot])
        print(f"wrote {os.path.relpath(shot, ROOT)}")


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "default", "underfoot"), help="the game binary")
    sub = ap.add_subparsers(dest="command", required=True)

    o = sub.add_parser("overlay", help="lay a trace over a whole-map picture")
    o.add_argument("picture")
    o.add_argument("trace")
    o.add_argument("scene", help="the scene name whose steps to draw")
    o.add_argument("-o", "--output", required=True)

    s = sub.add_parser("section", help="run the game on a section and draw its run")
    g = s.add_mutually_exclusive_group(required=True)
    g.add_argument("--scene")
    g.add_argument("--scene-file")
    s.add_argument("--input", required=True, help="the run: an input script")
    s.add_argument("--patient", help="the section's patient run, drawn under the run in a colour of its own")
    s.add_argument("--data", help="the data folder")
    s.add_argument("-o", "--output", required=True)

    r = sub.add_parser("readme", help="regenerate every picture the README shows")
    r.add_argument("--data", default=os.path.join(ROOT, "data"))
    r.add_argument("--out", default=os.path.join(ROOT, "docs"))
    r.add_argument("--wrap", type=int, default=1200, help="width of the strips a world picture is cut into")
    r.add_argument("--readme", default=os.path.join(ROOT, "README.md"), help="the README whose list of world pictures to update")
    r.add_argument("--no-readme", action="store_true", help="leave the README alone")

    a = ap.parse_args(argv)
    if Image is None:
        print(f"run_picture: needs Pillow, which {sys.executable} does not find "
              "(Debian's python3-pil serves /usr/bin/python3: bash tools/install-deps.sh --tools)", file=sys.stderr)
        return 2
    try:
        if a.command == "overlay":
            with open(a.trace, encoding="utf-8") as f:
                run = read_trace(f.readlines(), a.scene)
            if not run["segments"]:
                raise ToolError(f"the trace {a.trace} shows no player in the scene '{a.scene}'")
            with Image.open(a.picture) as img:
                draw_run(img, run).save(a.output)
            print(f"wrote {a.output} ({summary(run)})")
        elif a.command == "section":
            if a.scene:
                start, scene = ["--scene", a.scene], a.scene
            else:
                start, scene = ["--scene-file", os.path.abspath(a.scene_file)], None
            with tempfile.TemporaryDirectory(prefix="underfoot-picture.") as work:
                img, runs = section_picture(a.binary, start, scene, a.input, work, a.data, a.patient)
                img.save(a.output)
            if a.patient:
                print(f"wrote {a.output} (run: {summary(runs[0])}; patient run: {summary(runs[1])})")
            else:
                print(f"wrote {a.output} ({summary(runs)})")
        else:
            readme_pictures(a.binary, os.path.abspath(a.data), os.path.abspath(a.out), a.wrap,
                            None if a.no_readme else a.readme)
    except (ToolError, OSError) as e:
        print(f"run_picture: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
