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
        self.saved = (ms.ROOT, ms.SRC_DIR, ms.OUT_DIR, ms.COMPRESS_SECONDS)
        # Every clip as WAV here, so the tests read the samples as rendered.
        ms.COMPRESS_SECONDS = float("inf")
        ms.ROOT = self.tmp.name
        ms.SRC_DIR = os.path.join(self.tmp.name, "src")
        ms.OUT_DIR = os.path.join(self.tmp.name, "sounds")
        os.makedirs(ms.SRC_DIR)

    def tearDown(self):
        ms.ROOT, ms.SRC_DIR, ms.OUT_DIR, ms.COMPRESS_SECONDS = self.saved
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


def ogg_info(path):
    """(channels, sample rate, samples) of an Ogg Vorbis file: from its
    identification header and the granule position of its last page."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:4] == b"OggS", path
    header = data[28:]
    assert header[:7] == b"\x01vorbis", path
    channels, rate = header[11], struct.unpack("<I", header[12:16])[0]
    last = data.rindex(b"OggS")
    return channels, rate, struct.unpack("<q", data[last + 6:last + 14])[0]


@unittest.skipUnless(ms.shutil.which("oggenc"), "oggenc (vorbis-tools) is not installed")
class LongClips(Workspace):
    def setUp(self):
        super().setUp()
        ms.COMPRESS_SECONDS = 2.0

    def test_a_long_clip_is_ogg_with_its_exact_length_and_replaces_a_wav(self):
        os.makedirs(ms.OUT_DIR)
        open(os.path.join(ms.OUT_DIR, "song.wav"), "wb").close()  # from before it grew long
        self.source("song", "length 2.5\nvoice\n  wave square\n  notes C4/0.5s E4/0.5s\n")
        self.source("blip", "voice\n  notes C5/0.1s\n")
        self.assertEqual(ms.main([]), 0)
        self.assertEqual(sorted(os.listdir(ms.OUT_DIR)), ["blip.wav", "lengths.json", "song.ogg"])
        self.assertEqual(ogg_info(os.path.join(ms.OUT_DIR, "song.ogg")), (1, 22050, int(2.5 * 22050)))
        first = open(os.path.join(ms.OUT_DIR, "song.ogg"), "rb").read()
        self.assertEqual(ms.main(["song"]), 0)
        self.assertEqual(open(os.path.join(ms.OUT_DIR, "song.ogg"), "rb").read(), first)


class ShippedSounds(unittest.TestCase):
    def test_committed_clips_match_lengths_json(self):
        lengths = load_json(os.path.join(ms.OUT_DIR, "lengths.json"))
        sources = sorted(f[:-4] for f in os.listdir(ms.SRC_DIR) if f.endswith(".txt"))
        self.assertEqual(sorted(lengths), sources)
        for name, seconds in lengths.items():
            wav, ogg = (os.path.join(ms.OUT_DIR, name + ext) for ext in (".wav", ".ogg"))
            with self.subTest(name):
                self.assertNotEqual(os.path.exists(wav), os.path.exists(ogg), "exactly one of .wav and .ogg")
                self.assertEqual(os.path.exists(ogg), seconds > ms.COMPRESS_SECONDS)
                if os.path.exists(ogg):
                    channels, rate, frames = ogg_info(ogg)
                else:
                    with wave.open(wav) as w:
                        self.assertEqual(w.getsampwidth(), 2)
                        channels, rate, frames = w.getnchannels(), w.getframerate(), w.getnframes()
                self.assertEqual((channels, rate), (1, 22050))
                self.assertAlmostEqual(frames / 22050, seconds, places=3)


if __name__ == "__main__":
    unittest.main()
