#!/usr/bin/env python3
"""Plays the same scenes headless with two builds of the game and says whether
their traces and final scene dumps are byte for byte the same.

Every world section is played by its recorded run (data/runs/<map file>.input);
the showcase scenes get a blind run to the right (Dash held, a jump every second).

    tools/compare_runs.py OLD_BINARY NEW_BINARY [--frames N] [--scene NAME ...]
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHOWCASES = ["Blocks", "Enemies", "Goals", "Lifts", "Boss"]


def blind_run(path, frames):
    with open(path, "w") as f:
        f.write("0 axis Horizontal 1\n0 hold Dash\n")
        for start in range(0, frames, 60):
            f.write(f"{start} hold Jump\n{start + 20} release Jump\n")


def play(binary, scene, script, frames, out):
    trace, dump, prefs = out + ".trace", out + ".dump", out + ".prefs.sqlite3"
    for p in (trace, dump, prefs):
        if os.path.exists(p):
            os.remove(p)
    # A fresh preference store each time: what one run saves (lives, progress) is not the next's start.
    cmd = [binary, "--headless", "--no-adverts", "--prefs", prefs, "--scene", scene, "--input", script,
           "--frames", str(frames), "--trace", trace, "--dump-scene", dump]
    done = subprocess.run(cmd, capture_output=True, text=True)
    contents = []
    for p in (trace, dump):
        contents.append(open(p, "rb").read() if os.path.exists(p) else b"")
    return done.returncode, contents


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--frames", type=int, default=3000)
    ap.add_argument("--scene", action="append")
    args = ap.parse_args()
    manifest = json.load(open(os.path.join(ROOT, "data/scenes/manifest.json")))["scenes"]
    runs = {}
    for scene, map_file in manifest.items():
        run = os.path.join(ROOT, "data/runs", os.path.splitext(map_file)[0] + ".input")
        if os.path.exists(run):
            runs[scene] = run
    tmp = tempfile.mkdtemp(prefix="compare_runs_")
    blind = os.path.join(tmp, "blind.input")
    blind_run(blind, args.frames)
    scenes = args.scene or sorted(runs) + SHOWCASES
    differ = 0
    for scene in scenes:
        script = runs.get(scene, blind)
        old = play(args.old, scene, script, args.frames, os.path.join(tmp, "old"))
        new = play(args.new, scene, script, args.frames, os.path.join(tmp, "new"))
        same = old == new and old[1][0]
        steps = old[1][0].count(b"\n")
        print(f"{'same  ' if same else 'DIFFER'} {scene} ({'recorded run' if scene in runs else 'blind run'}, "
              f"{steps} trace lines, exit {old[0]}/{new[0]})")
        if not same:
            differ += 1
            for name, a, b in (("trace", old[1][0], new[1][0]), ("dump", old[1][1], new[1][1])):
                if a != b:
                    al, bl = a.splitlines(), b.splitlines()
                    first = next((i for i in range(min(len(al), len(bl))) if al[i] != bl[i]), min(len(al), len(bl)))
                    print(f"    {name} first differs at line {first + 1}")
    print(f"{len(scenes) - differ} of {len(scenes)} the same")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
