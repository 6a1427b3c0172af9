#!/usr/bin/env python3
"""Kills a process that is writing to the preference store (kill -9) at random
moments, then checks that every acknowledged write survived and the store is
intact. The test suite runs 40 kills (ctest -R prefs_survive_kill_9); 200
take a minute or two.

    python3 tools/prefs_kill_test.py [--kills 200] [--writer build/default/prefs_writer] [--hold-lock]

With --hold-lock another connection holds the store's write lock while the
writer runs, so every write is kept in the journal beside the store
(prefs.sqlite3.kept); the lock is let go after the kill and the check opens
the store, which replays the journal.

The writer is built with the default preset (bash tools/test.sh builds it).
"""
import argparse
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--kills", type=int, default=200)
    ap.add_argument("--writer", default=os.path.join(root, "build", "default", "prefs_writer"))
    ap.add_argument("--max-delay", type=float, default=0.25, help="longest run before a kill, seconds")
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--hold-lock", action="store_true", help="hold the store's write lock while the writer runs")
    args = ap.parse_args()
    if not os.path.exists(args.writer):
        sys.exit(f"no writer at {args.writer}: build first (bash tools/test.sh)")
    rng = random.Random(args.seed)

    with tempfile.TemporaryDirectory(prefix="underfoot-kill-") as tmp:
        path = os.path.join(tmp, "prefs.sqlite3")
        lost = corrupted = 0
        acked = 0
        started = time.time()
        for kill in range(1, args.kills + 1):
            holder = None
            if args.hold_lock and os.path.exists(path):
                holder = sqlite3.connect(path, isolation_level=None, timeout=10)
                holder.execute("BEGIN IMMEDIATE")
            proc = subprocess.Popen([args.writer, "write", path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            first = b""
            if holder is not None:
                first = proc.stdout.readline()  # under the lock: kill once the writer is writing
            time.sleep(rng.uniform(0.0, args.max_delay))
            proc.send_signal(signal.SIGKILL)
            out, _ = proc.communicate()
            out = first + out
            if holder is not None:
                holder.execute("COMMIT")
                holder.close()
            lines = [l for l in out.decode().splitlines() if l.strip().isdigit()]
            if lines:
                acked = int(lines[-1])
            check = subprocess.run([args.writer, "check", path, str(acked)], capture_output=True, text=True)
            verdict = check.stdout.strip()
            if check.returncode != 0:
                if verdict.startswith("corrupted"):
                    corrupted += 1
                else:
                    lost += 1
                print(f"kill {kill}: {verdict}")
                # Carry on from what is stored, so one fault is counted once.
                if verdict.startswith("corrupted"):
                    acked = 0
                    for suffix in ("", "-wal", "-shm", ".kept"):
                        if os.path.exists(path + suffix):
                            os.remove(path + suffix)
                else:
                    acked = int(verdict.rsplit("(round ", 1)[1].rstrip(")"))
            elif kill % 20 == 0:
                print(f"kill {kill}: {verdict}")
        mode = " with the lock held" if args.hold_lock else ""
        print(f"{args.kills} kills{mode} in {time.time() - started:.0f} s, {acked} acknowledged rounds "
              f"({acked * 3} writes): {lost} lost, {corrupted} corrupted")
        return 0 if lost == 0 and corrupted == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
