#!/usr/bin/env python3
"""Measures how much of a CPU core the game's window takes in three states:
a running level, a paused level and the still main menu.

Each state runs the real binary in a window on a virtual X display (Xvfb,
1280x720, software rendering), waits for it to settle, then reads the
process's CPU time over a few seconds of wall time.

  tools/cpu_share.py [--binary build/default/underfoot] [--seconds 5] [--display N]

Needs Xvfb (tools/install-deps.sh --measure installs it). Not part of CI.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# name, extra arguments, input script
STATES = [
    ("running level", ["--scene", "World 01"], "0 axis Horizontal 1\n0 hold Dash\n"),
    # "Submit" with no panel showing pauses the level.
    ("paused level", ["--scene", "World 01"], "60 hold Submit\n62 release Submit\n"),
    ("main menu", [], ""),
]


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the whole line (11 and 12 after the name).
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def free_display():
    for n in range(90, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    sys.exit("no free X display number between 90 and 199")


def measure(binary, args, script, env, workdir, settle, seconds):
    script_path = os.path.join(workdir, "input.txt")
    with open(script_path, "w") as f:
        f.write(script)
    prefs = os.path.join(workdir, f"prefs-{time.monotonic_ns()}.db")
    cmd = [binary, "--prefs", prefs, "--input", script_path] + args
    game = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        time.sleep(settle)
        if game.poll() is not None:
            sys.exit(f"{' '.join(cmd)} ended early ({game.returncode}): {game.stderr.read()}")
        c0, t0 = cpu_seconds(game.pid), time.monotonic()
        time.sleep(seconds)
        c1, t1 = cpu_seconds(game.pid), time.monotonic()
        return (c1 - c0) / (t1 - t0)
    finally:
        game.send_signal(signal.SIGTERM)
        try:
            game.wait(timeout=10)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build/default/underfoot"))
    ap.add_argument("--seconds", type=float, default=5.0, help="wall time measured per state")
    ap.add_argument("--settle", type=float, default=3.0, help="wall time before measuring")
    ap.add_argument("--display", type=int, help="the X display number to start Xvfb on (default: a free one from 90)")
    opt = ap.parse_args()
    if not shutil.which("Xvfb"):
        sys.exit("Xvfb is missing: run tools/install-deps.sh --measure")
    if not os.path.exists(opt.binary):
        sys.exit(f"{opt.binary} does not exist: build first (cmake --build --preset default)")

    display = opt.display if opt.display is not None else free_display()
    xvfb = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(50):
            if os.path.exists(f"/tmp/.X11-unix/X{display}"):
                break
            time.sleep(0.1)
        env = dict(os.environ, DISPLAY=f":{display}", LIBGL_ALWAYS_SOFTWARE="1")
        env.pop("SDL_VIDEODRIVER", None)
        with tempfile.TemporaryDirectory(prefix="underfoot-cpu-") as workdir:
            results = []
            for name, args, script in STATES:
                share = measure(opt.binary, args, script, env, workdir, opt.settle, opt.seconds)
                results.append((name, share))
                print(f"{name:15s} {share * 100:5.1f} % of a core", flush=True)
        running = results[0][1]
        for name, share in results[1:]:
            if running > 0:
                print(f"{name}: {share / running:.2f} of the running level")
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
