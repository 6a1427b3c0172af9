#!/usr/bin/env python3
"""Checks for the sound generator.  Run: python3 -m unittest discover -s tools/sound -p 'test_*.py'"""

import json
import os
import struct
import sys
import tempfile
import unittest
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_sounds as ms  # noqa: E402


def load_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


class Workspace(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.saved = (ms.ROOT, ms.SRC_DIR, ms.OUT_DIR)
        ms.ROOT = self.tmp.name
        ms.SRC_DIR = os.path.join(self.tmp.name, "src")
        ms.OUT_DIR = os.path.join(self.tmp.name, "sounds")
        os.makedirs(ms.SRC_DIR)

    def tearDown(self):
        ms.ROOT, ms.SRC_DIR, ms.OUT_DIR = self.saved
        self.tmp.cleanup()

    def source(self, name, text):
        with open(os.path.join(ms.SRC_DIR, name + ".txt"), "w", encoding="utf-8") as f:
            f.write(text)

    def samples(self, name):
        with wave.open(os.path.join(ms.OUT_DIR, name + ".wav")) as w:
            self.assertEqual((w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getcomptype()),
                             (1, 2, 22050, "NONE"))
            n = w.getnframes()
            return list(struct.unpack(f"<{n}h", w.readframes(n)))


class Rendering(Workspace):
    def test_note_lengths_follow_the_tempo_and_lengths_json_lists_every_clip(self):
        # tempo 120: a quarter is 0.5 s, a dotted eighth 0.375 s, plus the 0.1 s release
        self.source("blip", "tempo 120\nvoice\n  env 0.001 0.01 0.5 0.1\n  notes C4/4 R/8. A4/16\n")
        self.source("pad", "length 1.5\nvoice\n  wave triangle\n  notes [ E4/0.2s ]2 # a comment\n")
        self.assertEqual(ms.main([]), 0)
        self.assertEqual(len(self.samples("blip")), round((0.5 + 0.375 + 0.125 + 0.1) * 22050))
        pad = self.samples("pad")
        self.assertEqual(len(pad), round(1.5 * 22050))
        self.assertTrue(all(s == 0 for s in pad[round(0.6 * 22050):]))       # padded with silence
        self.assertEqual(max(abs(s) for s in pad), round(0.85 * 32767))      # scaled to the default peak
        lengths = load_json(os.path.join(ms.OUT_DIR, "lengths.json"))
        self.assertEqual(lengths, {"blip": 1.1, "pad": 1.5})

    def test_loop_is_exactly_its_beats_long_and_the_tail_wraps_to_the_start(self):
        # the note starts half a beat before the end and rings on into the start
        self.source("tune", "tempo 60\nloop 4\nvoice\n  env 0.001 0.01 1 0.3\n  notes R/4 R/4 R/4 R/8 A4/8\n")
        self.assertEqual(ms.main(["tune"]), 0)
        tune = self.samples("tune")
        self.assertEqual(len(tune), 4 * 22050)
        self.assertTrue(any(s != 0 for s in tune[:round(0.25 * 22050)]))
        self.assertTrue(all(s == 0 for s in tune[round(0.35 * 22050):round(3.4 * 22050)]))

    def test_output_is_the_same_on_every_run(self):
        self.source("hiss", "voice\n  wave noise\n  notes 4000hz~500hz/0.3s\n")
        ms.main(["hiss"])
        first = self.samples("hiss")
        ms.main(["hiss"])
        self.assertEqual(first, self.samples("hiss"))
        self.assertGreater(len(set(first)), 100)

    def test_pulse_waves_have_no_offset(self):
        for kind in ("square", "pulse25", "pulse12"):
            with self.subTest(kind):
                mean = sum(ms.oscillator(kind, k / 1000, None, None) for k in range(1000)) / 1000
                self.assertAlmostEqual(mean, 0.0, places=6)


class SourceErrors(Workspace):
    CASES = [
        ("unknown wave", "voice\n  wave buzz\n", "src/bad.txt:2", "unknown wave 'buzz'"),
        ("bad pitch", "voice\n  notes H4/8\n", "src/bad.txt:2", "'H4' is not a pitch"),
        ("no length", "voice\n  notes C4\n", "src/bad.txt:2", "needs a length"),
        ("bad length", "voice\n  notes C4/3\n", "src/bad.txt:2", "'3' is not a note length"),
        ("open repeat", "voice\n  notes [ C4/8\n", "src/bad.txt:2", "never closed"),
        ("stray close", "voice\n  notes C4/8 ]2\n", "src/bad.txt:2", "without '['"),
        ("bad envelope", "voice\n  env 0 0 2 0\n", "src/bad.txt:2", "sustain in 0..1"),
        ("header typo", "tempi 120\nvoice\n", "src/bad.txt:1", "unknown header line"),
        ("no voices", "tempo 100\n", "src/bad.txt", "no voices"),
        ("loop with length", "loop 4\nlength 2\nvoice\n  notes C4/4\n", "src/bad.txt", "not from 'length'"),
    ]

    def test_bad_sources_name_the_place_and_the_fault(self):
        for label, text, where, what in self.CASES:
            with self.subTest(label):
                self.source("bad", text)
                with self.assertRaises(ms.SourceError) as caught:
                    song = ms.parse(os.path.join(ms.SRC_DIR, "bad.txt"))
                    for voice in song.voices:
                        ms.voice_notes(song, voice)
                self.assertIn(where, str(caught.exception))
                self.assertIn(what, str(caught.exception))

    def test_a_failing_source_leaves_lengths_json_untouched(self):
        self.source("good", "voice\n  notes C4/8\n")
        self.source("bad", "voice\n  wave buzz\n")
        self.assertEqual(ms.main([]), 1)
        self.assertTrue(os.path.exists(os.path.join(ms.OUT_DIR, "good.wav")))
        self.assertFalse(os.path.exists(os.path.join(ms.OUT_DIR, "lengths.json")))


class ShippedSounds(unittest.TestCase):
    def test_committed_clips_match_lengths_json(self):
        lengths = load_json(os.path.join(ms.OUT_DIR, "lengths.json"))
        sources = sorted(f[:-4] for f in os.listdir(ms.SRC_DIR) if f.endswith(".txt"))
        self.assertEqual(sorted(lengths), sources)
        for name, seconds in lengths.items():
            with self.subTest(name), wave.open(os.path.join(ms.OUT_DIR, name + ".wav")) as w:
                self.assertEqual((w.getnchannels(), w.getsampwidth(), w.getframerate()), (1, 2, 22050))
                self.assertAlmostEqual(w.getnframes() / 22050, seconds, places=3)


if __name__ == "__main__":
    unittest.main()
