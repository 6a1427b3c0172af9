#!/usr/bin/env python3
"""Render the game's sound effects and music from text sources.

Run from anywhere:  python3 tools/sound/make_sounds.py [--check] [name ...]

Every tools/sound/src/<name>.txt becomes data/sounds/<name>.wav (22050 Hz,
16-bit, mono PCM), or data/sounds/<name>.ogg (Ogg Vorbis, through oggenc from
Debian's vorbis-tools) for a clip longer than COMPRESS_SECONDS: the music and
the long jingles, which make most of the download of the web page and sound
the same compressed. data/sounds/lengths.json lists every clip's length in
seconds (an Ogg file keeps the exact sample count). The noise generator uses fixed seeds, so the output is the same on
every run. --check parses the sources and writes nothing; names limit the run
to those sources (lengths.json is then left alone).

Source format ('#' at the start of a line or after a blank starts a comment)
---------------------------------------------------------------------------
Header lines, before the first voice:
  tempo <bpm>         quarter notes per minute (default 120)
  loop [<beats>]      music: the clip is exactly <beats> quarter notes long
                      (default: as long as its longest voice) and sound that
                      rings past the end wraps round to the start, so the
                      clip repeats without a seam
  length <seconds>    pad with silence (or cut, with a short fade) to this length
                      (not for loops)
  peak <0..1>         the loudest sample is scaled to this level (default 0.85)

  voice <label>       starts a voice; all voices play at once and are mixed
    wave <kind>       square | pulse25 | pulse12 | triangle | saw | sine | noise
    env <a> <d> <s> <r>
                      attack, decay and release in seconds, sustain level 0..1;
                      every note gets the whole envelope, the release rings on
                      after the note ends (default 0.005 0.05 0.7 0.03)
    vol <gain>        the voice's level in the mix (default 0.5)
    transpose <n>     shift every pitch by n semitones
    vibrato <semitones> <hz>
                      pitch wobble, for sustained notes
    notes <token> ... the voice's notes in order; several notes lines follow
                      one another

Note tokens:
  <pitch>/<length>    pitch: C4, F#3, Bb5 ... (A4 = 440 Hz), a frequency such as
                      880hz, or R for a rest. For noise the pitch sets how fast
                      the noise changes: higher is hissier.
                      length: 1 2 4 8 16 32 (whole, half, quarter ...), '.'
                      after it adds half again, 't' makes it a triplet; or
                      seconds such as 0.12s
  <p1>~<p2>/<length>  a glide from p1 to p2 over the note
  <token>*<gain>      the note at a lower or higher level, e.g. C5/8*0.6
  [ ... ]<n>          the tokens in brackets n times (brackets may nest)
  |                   bar line, ignored (for reading)
"""

import json
import math
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import wave
import zlib

RATE = 22050
# Clips longer than this go out as Ogg Vorbis; its quality setting (0..10).
COMPRESS_SECONDS = 2.0
OGG_QUALITY = "8"
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SRC_DIR = os.path.join(ROOT, "tools", "sound", "src")
OUT_DIR = os.path.join(ROOT, "data", "sounds")

WAVES = ("square", "pulse25", "pulse12", "triangle", "saw", "sine", "noise")
NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


class SourceError(Exception):
    pass


def fail(where, message):
    raise SourceError(f"{where}: {message}")


class Voice:
    def __init__(self, label, where):
        self.label = label
        self.where = where
        self.wave = "square"
        self.env = (0.005, 0.05, 0.7, 0.03)
        self.vol = 0.5
        self.transpose = 0
        self.vibrato = (0.0, 0.0)
        self.tokens = []      # (where, token)


class Song:
    def __init__(self, name):
        self.name = name
        self.tempo = 120.0
        self.loop = False
        self.loop_beats = None
        self.length = None
        self.peak = 0.85
        self.voices = []


# ---------------------------------------------------------------------------
# Parsing

def number(where, text, what):
    try:
        return float(text)
    except ValueError:
        fail(where, f"{what} '{text}' is not a number")


def parse(path):
    name = os.path.splitext(os.path.basename(path))[0]
    rel = os.path.relpath(path, ROOT)
    song = Song(name)
    voice = None
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        fail(rel, f"cannot read: {e.strerror}")
    for number_, raw in enumerate(lines, 1):
        where = f"{rel}:{number_}"
        line = re.split(r"(?:^|\s)#", raw, maxsplit=1)[0].strip()
        if not line:
            continue
        words = line.split()
        cmd, args = words[0], words[1:]
        if cmd == "voice":
            voice = Voice(" ".join(args) or str(len(song.voices) + 1), where)
            song.voices.append(voice)
        elif voice is None:
            if cmd == "tempo" and len(args) == 1:
                song.tempo = number(where, args[0], "tempo")
                if song.tempo <= 0:
                    fail(where, "tempo must be positive")
            elif cmd == "loop" and len(args) <= 1:
                song.loop = True
                if args:
                    song.loop_beats = number(where, args[0], "loop length")
                    if song.loop_beats <= 0:
                        fail(where, "loop length must be positive")
            elif cmd == "length" and len(args) == 1:
                song.length = number(where, args[0], "length")
            elif cmd == "peak" and len(args) == 1:
                song.peak = number(where, args[0], "peak")
                if not 0 < song.peak <= 1:
                    fail(where, "peak must lie in 0..1")
            else:
                fail(where, f"unknown header line '{line}' (expected tempo, loop, length, peak or voice)")
        elif cmd == "wave" and len(args) == 1:
            if args[0] not in WAVES:
                fail(where, f"unknown wave '{args[0]}' (one of {', '.join(WAVES)})")
            voice.wave = args[0]
        elif cmd == "env" and len(args) == 4:
            a, d, s, r = (number(where, x, "envelope value") for x in args)
            if min(a, d, s, r) < 0 or s > 1:
                fail(where, "envelope times must be >= 0 and sustain in 0..1")
            voice.env = (a, d, s, r)
        elif cmd == "vol" and len(args) == 1:
            voice.vol = number(where, args[0], "vol")
        elif cmd == "transpose" and len(args) == 1:
            voice.transpose = number(where, args[0], "transpose")
        elif cmd == "vibrato" and len(args) == 2:
            voice.vibrato = (number(where, args[0], "vibrato depth"), number(where, args[1], "vibrato rate"))
        elif cmd == "notes":
            voice.tokens += [(where, t) for t in args]
        else:
            fail(where, f"unknown voice line '{line}'")
    if not song.voices:
        fail(rel, "no voices")
    if song.loop and song.length is not None:
        fail(rel, "a loop takes its length from 'loop <beats>', not from 'length'")
    return song


def pitch_of(where, text, transpose):
    """Frequency in Hz, or None for a rest."""
    if text == "R":
        return None
    m = re.fullmatch(r"([0-9.]+)hz", text)
    if m:
        return number(where, m.group(1), "frequency") * 2 ** (transpose / 12)
    m = re.fullmatch(r"([A-G])([#b]?)(-?\d)", text)
    if not m:
        fail(where, f"'{text}' is not a pitch (C4, F#3, Bb5, 440hz or R)")
    semis = NOTE_INDEX[m.group(1)] + {"": 0, "#": 1, "b": -1}[m.group(2)]
    midi = (int(m.group(3)) + 1) * 12 + semis + transpose
    return 440.0 * 2 ** ((midi - 69) / 12)


def length_of(where, text, tempo):
    m = re.fullmatch(r"([0-9.]+)s", text)
    if m:
        return number(where, m.group(1), "length")
    m = re.fullmatch(r"(1|2|4|8|16|32|64)(\.|t)?", text)
    if not m:
        fail(where, f"'{text}' is not a note length (1 2 4 8 16 32, with '.' or 't', or seconds like 0.2s)")
    seconds = 4.0 / int(m.group(1)) * 60.0 / tempo
    if m.group(2) == ".":
        seconds *= 1.5
    elif m.group(2) == "t":
        seconds *= 2.0 / 3.0
    return seconds


def expand(tokens):
    """Unrolls [ ... ]n repeats; returns [(where, token)]."""
    out = []
    stack = [out]
    opened = []
    for where, tok in tokens:
        if tok == "|":
            continue
        if tok == "[":
            stack.append([])
            opened.append(where)
        elif re.fullmatch(r"\]\d+", tok):
            if len(stack) == 1:
                fail(where, "']' without '['")
            body = stack.pop()
            opened.pop()
            stack[-1].extend(body * int(tok[1:]))
        else:
            stack[-1].append((where, tok))
    if len(stack) != 1:
        fail(opened[-1], "'[' is never closed")
    return out


def voice_notes(song, voice):
    """[(start, seconds, f0, f1, gain)] with f0 None for rests."""
    notes = []
    t = 0.0
    for where, tok in expand(voice.tokens):
        gain = 1.0
        if "*" in tok:
            tok, g = tok.split("*", 1)
            gain = number(where, g, "note gain")
        if "/" not in tok:
            fail(where, f"note '{tok}' needs a length, e.g. {tok}/8")
        pitch, length = tok.rsplit("/", 1)
        seconds = length_of(where, length, song.tempo)
        if "~" in pitch:
            p0, p1 = pitch.split("~", 1)
            f0, f1 = pitch_of(where, p0, voice.transpose), pitch_of(where, p1, voice.transpose)
            if f0 is None or f1 is None:
                fail(where, "a glide needs two pitches")
        else:
            f0 = f1 = pitch_of(where, pitch, voice.transpose)
        if f0 is not None:
            notes.append((t, seconds, f0, f1, gain))
        t += seconds
    return notes, t


# ---------------------------------------------------------------------------
# Synthesis

def oscillator(kind, phase, rng, state):
    """One sample of the wave at phase (0..1 cycles, may exceed 1)."""
    p = phase % 1.0
    if kind == "square":
        return 1.0 if p < 0.5 else -1.0
    # narrow pulses keep their average at zero (as a chip's output capacitor
    # would), so notes start and stop without a thump
    if kind == "pulse25":
        return 1.5 if p < 0.25 else -0.5
    if kind == "pulse12":
        return 1.75 if p < 0.125 else -0.25
    if kind == "triangle":
        return 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p
    if kind == "saw":
        return 2.0 * p - 1.0
    if kind == "sine":
        return math.sin(2.0 * math.pi * p)
    # noise: a new random level every cycle of the pitch
    cycle = int(phase)
    if cycle != state[0]:
        state[0] = cycle
        state[1] = rng.uniform(-1.0, 1.0)
    return state[1]


def envelope(t, seconds, env):
    a, d, s, r = env

    def held(t):
        if t < a:
            return t / a
        if t < a + d:
            return 1.0 - (1.0 - s) * (t - a) / d
        return s

    if t < seconds:
        return held(t)
    if r <= 0:
        return 0.0
    return held(seconds) * max(0.0, 1.0 - (t - seconds) / r)


def render_voice(song, voice, notes, buffer, total, seed):
    rng = random.Random(seed)
    depth, rate = voice.vibrato
    release = voice.env[3]
    for start, seconds, f0, f1, gain in notes:
        n = int((seconds + release) * RATE)
        first = int(round(start * RATE))
        phase = 0.0
        state = [-1, 0.0]
        level = voice.vol * gain
        log_ratio = math.log(f1 / f0) if f1 != f0 else 0.0
        for k in range(n):
            t = k / RATE
            frac = min(1.0, t / seconds) if seconds > 0 else 1.0
            freq = f0 * math.exp(log_ratio * frac)
            if depth:
                freq *= 2 ** (depth * math.sin(2 * math.pi * rate * t) / 12)
            phase += freq / RATE
            sample = oscillator(voice.wave, phase, rng, state) * envelope(t, seconds, voice.env) * level
            i = first + k
            if song.loop:
                i %= total
            elif i >= len(buffer):
                buffer.extend([0.0] * (i - len(buffer) + 1))
            buffer[i] += sample


def render(song):
    parsed = [voice_notes(song, v) for v in song.voices]
    total = int(round(max(end for _, end in parsed) * RATE))
    if song.loop and song.loop_beats is not None:
        total = int(round(song.loop_beats * 60.0 / song.tempo * RATE))
    if total <= 0:
        raise SourceError(f"{song.name}: the sound is empty")
    buffer = [0.0] * total
    for index, (voice, (notes, _)) in enumerate(zip(song.voices, parsed)):
        render_voice(song, voice, notes, buffer, total, zlib.crc32(f"{song.name}/{index}".encode()))
    if song.length is not None and not song.loop:
        want = int(round(song.length * RATE))
        if len(buffer) > want:
            buffer = buffer[:want]
            fade = min(want, int(0.03 * RATE))
            for k in range(fade):
                buffer[want - fade + k] *= 1.0 - (k + 1) / fade
        else:
            buffer.extend([0.0] * (want - len(buffer)))
    loudest = max(abs(s) for s in buffer)
    if loudest > 0:
        scale = song.peak / loudest
        buffer = [s * scale for s in buffer]
    return buffer


def write_wav(path, samples):
    frames = struct.pack(f"<{len(samples)}h", *(max(-32767, min(32767, int(round(s * 32767)))) for s in samples))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with wave.open(tmp, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    os.replace(tmp, path)


def write_ogg(path, samples):
    """Encodes through a temporary WAV file; the stream's serial number comes
    from the file name, so the same samples always give the same bytes."""
    oggenc = shutil.which("oggenc")
    if not oggenc:
        raise SourceError(f"{os.path.basename(path)}: a clip longer than {COMPRESS_SECONDS} s is written as Ogg "
                          "Vorbis and needs oggenc (apt-get install vorbis-tools)")
    tmp_wav = path + ".tmp.wav"
    write_wav(tmp_wav, samples)
    serial = zlib.crc32(os.path.basename(path).encode()) & 0x7FFFFFFF
    try:
        subprocess.run([oggenc, "-Q", "-q", OGG_QUALITY, "--serial", str(serial), "-o", path + ".tmp", tmp_wav],
                       check=True)
        os.replace(path + ".tmp", path)
    finally:
        for leftover in (tmp_wav, path + ".tmp"):
            if os.path.exists(leftover):
                os.remove(leftover)


def write_clip(name, samples):
    """The clip as WAV or (long) as Ogg; the file of the other kind goes, so
    the game never finds two."""
    compress = len(samples) / RATE > COMPRESS_SECONDS
    path = os.path.join(OUT_DIR, name + (".ogg" if compress else ".wav"))
    if compress:
        os.makedirs(OUT_DIR, exist_ok=True)
        write_ogg(path, samples)
    else:
        write_wav(path, samples)
    other = os.path.join(OUT_DIR, name + (".wav" if compress else ".ogg"))
    if os.path.exists(other):
        os.remove(other)
    return path


def main(argv):
    write = "--check" not in argv
    wanted = [a for a in argv if not a.startswith("--")]
    sources = sorted(f[:-4] for f in os.listdir(SRC_DIR) if f.endswith(".txt"))
    unknown = [w for w in wanted if w not in sources]
    if unknown:
        print(f"error: no source for {', '.join(unknown)} in {os.path.relpath(SRC_DIR, ROOT)}", file=sys.stderr)
        return 1
    status = 0
    lengths = {}
    for name in wanted or sources:
        try:
            song = parse(os.path.join(SRC_DIR, name + ".txt"))
            for voice in song.voices:
                voice_notes(song, voice)
            if not write:
                print(f"{name}: ok")
                continue
            samples = render(song)
        except SourceError as e:
            print(f"error: {e}", file=sys.stderr)
            status = 1
            continue
        try:
            write_clip(name, samples)
        except (SourceError, subprocess.CalledProcessError, OSError) as e:
            print(f"error: {e}", file=sys.stderr)
            status = 1
            continue
        lengths[name] = round(len(samples) / RATE, 3)
        print(f"{name}: {lengths[name]:.3f} s{' (loop)' if song.loop else ''}")
    if write and not wanted and status == 0:
        with open(os.path.join(OUT_DIR, "lengths.json"), "w", encoding="utf-8") as f:
            json.dump(lengths, f, indent=2, sort_keys=True)
            f.write("\n")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
