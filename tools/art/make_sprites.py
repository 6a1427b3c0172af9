#!/usr/bin/env python3
"""Build the game's sprite sheets, pixel font and Tiled tilesets from text sources.

Run from anywhere:  python3 tools/art/make_sprites.py  [--check]

Every tools/art/src/*.txt is one source. A sprite source becomes
data/sprites/<sheet>.png and data/sprites/<sheet>.json; a sheet laid out on the
16 px grid also gets data/tilesets/<sheet>.tsx for the Tiled editor. The font
source becomes data/sprites/font.png and data/sprites/font.json. Output is a
pure function of the sources, so running it twice gives identical files.
--check only parses and validates the sources and writes nothing.

Source format (one directive per line; '#' at the start of a line is a comment)
-------------------------------------------------------------------------------
  include <path>          read another file here (relative to this source); used
                          for the shared palette in src/shared/
  layout pack [<width>]   frames packed in rows, source order, 2 px apart, sheet
                          at most <width> px wide (default 256)
  layout grid <columns>   a Tiled-ready sheet: every frame sits in its own
                          16x16 cell, row by row, no margin or spacing; frames
                          smaller than a cell are centred in it
  palette                 following lines are  <char> <#rrggbb|#rrggbbaa>
                          '.' is always transparent; later entries win
  frame <name> [pivot <px> <py>] [props <key>=<value>...]
                          the grid rows follow, one string of palette chars per
                          row, up to the next blank line; all rows equally long.
                          pivot is a fraction of the frame from its bottom-left
                          (default 0.5 0.5). props become Tiled tile properties.
  split <n1> <n2> ... [/ <n3> ...]
                          the grid that follows is cut into 16x16 pieces, read
                          row by row; '/' starts the next row of names and '-'
                          drops a piece. Each piece becomes a frame.
  flip <name> <source>    mirror of an earlier frame, left to right
  flipv <name> <source>   mirror of an earlier frame, top to bottom
  transpose <name> <source>
                          an earlier frame mirrored across its main diagonal
                          (turns a pipe standing up into one lying on its side)
  scale2 <name> <source>  an earlier frame at twice the size (nearest neighbour)
  recolor <name> <source> <ab> [<cd> ...] [props <key>=<value>...]
                          an earlier frame with palette char a replaced by b, ...
  export <frame> <scale> [<file>]
                          also write the frame alone, <scale> times its size,
                          as data/icons/<file>.png (default: the frame's name;
                          the app's icons for desktops and launchers). A whole
                          scale enlarges by nearest neighbour; a fraction p/q
                          (3/2: a 32-pixel frame at 48) enlarges p times, then
                          averages each q x q block into one pixel
  gap [<n>]               (grid) leave n empty cells (default 1)
  row                     (grid) continue at the start of the next cell row

Font source: the first directive is
  font <glyph_w>x<glyph_h> cell <cell_w>x<cell_h> columns <n> [bold]
followed by one glyph per printable ASCII char, 32..126, in any order:
  char <c>                (the word 'space' stands for ' ')
and the glyph's rows ('X' set, '.' clear), glyph_w x glyph_h. 'bold' widens every
stroke by one pixel to the right, so the drawn glyph is glyph_w + 1 wide. Glyphs
are white on transparent, top-left aligned in their cell; the font is tinted
when drawn.
"""

import json
import os
import re
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SRC_DIR = os.path.join(ROOT, "tools", "art", "src")
SPRITE_DIR = os.path.join(ROOT, "data", "sprites")
TILESET_DIR = os.path.join(ROOT, "data", "tilesets")
ICON_DIR = os.path.join(ROOT, "data", "icons")

CELL = 16
PACK_GAP = 2
NAME_RE = re.compile(r"^[a-z][a-z0-9]*(_[a-z0-9]+)*$")


class SourceError(Exception):
    pass


def fail(where, message):
    raise SourceError(f"{where}: {message}")


# ---------------------------------------------------------------------------
# PNG writing (8-bit RGBA, no filtering: the sheets are small and flat)

def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    write_if_changed(path, png)


def write_if_changed(path, data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


# ---------------------------------------------------------------------------
# Reading sources

def read_lines(path, seen=None):
    """Returns [(where, text)], with includes expanded."""
    seen = seen or []
    real = os.path.realpath(path)
    if real in seen:
        fail(path, "include cycle")
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError as e:
        fail(path, f"cannot read: {e.strerror}")
    out = []
    rel = os.path.relpath(path, ROOT)
    for number, line in enumerate(text.splitlines(), 1):
        line = line.rstrip()
        stripped = line.strip()
        if stripped.startswith("include "):
            target = stripped[len("include "):].strip()
            out += read_lines(os.path.join(os.path.dirname(path), target), seen + [real])
        else:
            out.append((f"{rel}:{number}", line))
    return out


def parse_color(where, text):
    m = re.fullmatch(r"#([0-9a-fA-F]{6})([0-9a-fA-F]{2})?", text)
    if not m:
        fail(where, f"colour '{text}' is not #rrggbb or #rrggbbaa")
    rgb = m.group(1)
    alpha = int(m.group(2), 16) if m.group(2) else 255
    return (int(rgb[0:2], 16), int(rgb[2:4], 16), int(rgb[4:6], 16), alpha)


class Frame:
    def __init__(self, name, rows, where, pivot=(0.5, 0.5), props=None):
        self.name = name
        self.rows = rows
        self.where = where
        self.pivot = pivot
        self.props = props or {}
        self.w = len(rows[0])
        self.h = len(rows)
        self.x = 0
        self.y = 0


class Sheet:
    def __init__(self, name):
        self.name = name
        self.layout = "pack"
        self.pack_width = 256
        self.columns = 0
        self.palette = {".": (0, 0, 0, 0)}
        self.frames = []          # in placement order
        self.by_name = {}
        self.items = []           # grid placement: Frame, or None for an empty cell, or "row"
        self.exports = []         # (frame, scale) written alone as icons


def take_grid(lines, i):
    """Collects grid rows starting at lines[i]; returns (rows, next index)."""
    rows = []
    while i < len(lines):
        where, text = lines[i]
        s = text.strip()
        if not s:
            break
        if s.startswith("#"):
            i += 1
            continue
        if " " in s:
            break
        rows.append(s)
        i += 1
    return rows, i


def check_grid(where, rows, sheet):
    if not rows:
        fail(where, "frame has no rows")
    width = len(rows[0])
    for n, row in enumerate(rows):
        if len(row) != width:
            fail(where, f"row {n + 1} is {len(row)} wide, the first row is {width}")
        for ch in row:
            if ch not in sheet.palette:
                fail(where, f"row {n + 1}: character '{ch}' is not in the palette")


def add_frame(sheet, frame):
    if not NAME_RE.match(frame.name):
        fail(frame.where, f"frame name '{frame.name}' is not lower_snake_case")
    if frame.name in sheet.by_name:
        fail(frame.where, f"frame '{frame.name}' defined twice (first at {sheet.by_name[frame.name].where})")
    if sheet.layout == "grid" and (frame.w > CELL or frame.h > CELL):
        fail(frame.where, f"frame '{frame.name}' is {frame.w}x{frame.h}; a grid sheet holds 16x16 cells only")
    sheet.by_name[frame.name] = frame
    sheet.frames.append(frame)
    sheet.items.append(frame)


def source_frame(sheet, where, name):
    if name not in sheet.by_name:
        fail(where, f"unknown source frame '{name}' (frames must be defined before they are reused)")
    return sheet.by_name[name]


def parse_frame_options(where, words):
    pivot = (0.5, 0.5)
    props = {}
    k = 0
    while k < len(words):
        if words[k] == "pivot" and k + 2 < len(words):
            try:
                pivot = (float(words[k + 1]), float(words[k + 2]))
            except ValueError:
                fail(where, "pivot needs two numbers")
            if not all(0.0 <= p <= 1.0 for p in pivot):
                fail(where, "pivot values must lie in 0..1")
            k += 3
        elif words[k] == "props":
            for kv in words[k + 1:]:
                if "=" not in kv:
                    fail(where, f"property '{kv}' is not key=value")
                key, value = kv.split("=", 1)
                props[key] = value
            k = len(words)
        else:
            fail(where, f"unexpected '{words[k]}' (expected pivot <x> <y> or props k=v ...)")
    return pivot, props


def parse_sheet(path, lines):
    sheet = Sheet(os.path.splitext(os.path.basename(path))[0])
    in_palette = False
    i = 0
    while i < len(lines):
        where, text = lines[i]
        s = text.strip()
        i += 1
        if not s or s.startswith("#"):
            continue
        words = s.split()
        cmd = words[0]
        if in_palette and len(words) == 2 and len(cmd) == 1:
            if cmd in ".#":
                fail(where, "'.' (transparent) and '#' (comments) cannot be palette chars")
            sheet.palette[cmd] = parse_color(where, words[1])
            continue
        in_palette = False
        if cmd == "palette":
            in_palette = True
        elif cmd == "layout":
            if sheet.frames:
                fail(where, "layout must come before the first frame")
            if len(words) >= 2 and words[1] == "pack":
                sheet.layout = "pack"
                if len(words) > 2:
                    sheet.pack_width = int(words[2])
            elif len(words) == 3 and words[1] == "grid" and words[2].isdigit() and int(words[2]) > 0:
                sheet.layout = "grid"
                sheet.columns = int(words[2])
            else:
                fail(where, "expected 'layout pack [width]' or 'layout grid <columns>'")
        elif cmd == "frame":
            if len(words) < 2:
                fail(where, "frame needs a name")
            pivot, props = parse_frame_options(where, words[2:])
            rows, i = take_grid(lines, i)
            check_grid(where, rows, sheet)
            add_frame(sheet, Frame(words[1], rows, where, pivot, props))
        elif cmd == "split":
            name_rows = [[]]
            for w in words[1:]:
                if w == "/":
                    name_rows.append([])
                else:
                    name_rows[-1].append(w)
            rows, i = take_grid(lines, i)
            check_grid(where, rows, sheet)
            need_w = max(len(r) for r in name_rows) * CELL
            need_h = len(name_rows) * CELL
            if len(rows[0]) != need_w or len(rows) != need_h:
                fail(where, f"split grid is {len(rows[0])}x{len(rows)}, the names need {need_w}x{need_h}")
            for ry, names in enumerate(name_rows):
                for rx, name in enumerate(names):
                    if name == "-":
                        continue
                    piece = [r[rx * CELL:(rx + 1) * CELL] for r in rows[ry * CELL:(ry + 1) * CELL]]
                    add_frame(sheet, Frame(name, piece, where))
        elif cmd in ("flip", "flipv", "transpose", "scale2"):
            if len(words) < 3:
                fail(where, f"{cmd} needs <name> <source>")
            src = source_frame(sheet, where, words[2])
            if cmd == "flip":
                rows = [r[::-1] for r in src.rows]
                moved = (1.0 - src.pivot[0], src.pivot[1])
            elif cmd == "transpose":
                rows = ["".join(r[x] for r in src.rows) for x in range(src.w)]
                moved = (1.0 - src.pivot[1], 1.0 - src.pivot[0])
            elif cmd == "flipv":
                rows = src.rows[::-1]
                moved = (src.pivot[0], 1.0 - src.pivot[1])
            else:
                rows = ["".join(ch * 2 for ch in r) for r in src.rows for _ in (0, 1)]
                moved = src.pivot
            # Without options the pivot moves with the pixels.
            pivot, props = parse_frame_options(where, words[3:]) if words[3:] else (moved, {})
            add_frame(sheet, Frame(words[1], rows, where, pivot, props))
        elif cmd == "recolor":
            if len(words) < 4:
                fail(where, "recolor needs <name> <source> <ab> ...")
            src = source_frame(sheet, where, words[2])
            pairs = words[3:]
            props = dict(src.props)
            if "props" in pairs:
                _, extra = parse_frame_options(where, pairs[pairs.index("props"):])
                props.update(extra)
                pairs = pairs[:pairs.index("props")]
            table = {}
            for pair in pairs:
                if len(pair) != 2:
                    fail(where, f"recolor pair '{pair}' must be two palette chars")
                for ch in pair:
                    if ch not in sheet.palette:
                        fail(where, f"recolor: '{ch}' is not in the palette")
                table[pair[0]] = pair[1]
            rows = ["".join(table.get(ch, ch) for ch in r) for r in src.rows]
            add_frame(sheet, Frame(words[1], rows, where, src.pivot, props))
        elif cmd == "export":
            m = re.fullmatch(r"(\d+)(?:/(\d+))?", words[2]) if len(words) in (3, 4) else None
            p, q = (int(m.group(1)), int(m.group(2) or 1)) if m else (0, 0)
            if not m or not 1 <= p <= 64 or not 1 <= q <= 64 or (len(words) == 4 and not re.fullmatch(r"[\w-]+", words[3])):
                fail(where, "expected 'export <frame> <scale> [<file>]' with a scale (p or p/q) from 1 to 64")
            frame = source_frame(sheet, where, words[1])
            if (frame.w * p) % q or (frame.h * p) % q:
                fail(where, f"export: {frame.w}x{frame.h} times {p}/{q} is not a whole number of pixels")
            sheet.exports.append((frame, (p, q), words[3] if len(words) == 4 else frame.name))
        elif cmd == "gap":
            if sheet.layout != "grid":
                fail(where, "gap is for grid layouts")
            n = int(words[1]) if len(words) > 1 else 1
            sheet.items += [None] * n
        elif cmd == "row":
            if sheet.layout != "grid":
                fail(where, "row is for grid layouts")
            sheet.items.append("row")
        else:
            fail(where, f"unknown directive '{cmd}'")
    if not sheet.frames:
        fail(os.path.relpath(path, ROOT), "no frames")
    return sheet


# ---------------------------------------------------------------------------
# Layout and output

def place_grid(sheet):
    col = 0
    row = 0
    used_rows = 0
    for item in sheet.items:
        if item == "row":
            if col != 0:
                col = 0
                row += 1
            continue
        if item is not None:
            item.x = col * CELL + (CELL - item.w) // 2
            item.y = row * CELL + (CELL - item.h) // 2
            item.cell = row * sheet.columns + col
            used_rows = row + 1
        else:
            used_rows = max(used_rows, row + 1)
        col += 1
        if col == sheet.columns:
            col = 0
            row += 1
    return sheet.columns * CELL, used_rows * CELL


def place_pack(sheet):
    x = y = shelf = 0
    width = 0
    for f in sheet.frames:
        if f.w > sheet.pack_width:
            fail(f.where, f"frame '{f.name}' is wider than the sheet ({sheet.pack_width})")
        if x > 0 and x + f.w > sheet.pack_width:
            x = 0
            y += shelf + PACK_GAP
            shelf = 0
        f.x, f.y = x, y
        x += f.w + PACK_GAP
        shelf = max(shelf, f.h)
        width = max(width, f.x + f.w)
    return width, y + shelf


def render(sheet, width, height):
    clear = (0, 0, 0, 0)
    pixels = [[clear] * width for _ in range(height)]
    for f in sheet.frames:
        for dy, row in enumerate(f.rows):
            line = pixels[f.y + dy]
            for dx, ch in enumerate(row):
                if ch != ".":
                    line[f.x + dx] = sheet.palette[ch]
    return pixels


def render_scaled(sheet, frame, scale):
    pixels = []
    for row in frame.rows:
        line = []
        for ch in row:
            line += [sheet.palette[ch]] * scale
        pixels += [line] * scale
    return pixels


def shrink(pixels, q):
    """Each q x q block of pixels averaged into one (colours weighted by their alpha)."""
    if q == 1:
        return pixels
    out = []
    for y in range(0, len(pixels), q):
        line = []
        for x in range(0, len(pixels[0]), q):
            block = [pixels[y + j][x + i] for j in range(q) for i in range(q)]
            alpha = sum(px[3] for px in block)
            if alpha == 0:
                line.append((0, 0, 0, 0))
                continue
            line.append(tuple((sum(px[c] * px[3] for px in block) + alpha // 2) // alpha for c in range(3))
                        + ((alpha + len(block) // 2) // len(block),))
        out.append(line)
    return out


def fmt_num(v):
    return repr(round(v, 4)).rstrip("0").rstrip(".") if v % 1 else str(int(v)) + ".0"


def sheet_json(sheet):
    lines = []
    for f in sheet.frames:
        lines.append(f'    "{f.name}": {{"x": {f.x}, "y": {f.y}, "w": {f.w}, "h": {f.h}, '
                     f'"pivot": [{fmt_num(f.pivot[0])}, {fmt_num(f.pivot[1])}]}}')
    return ('{\n  "image": "%s.png",\n  "pixelsPerUnit": 16,\n  "frames": {\n%s\n  }\n}\n'
            % (sheet.name, ",\n".join(lines)))


def xml_attr(value):
    return (value.replace("&", "&amp;").replace('"', "&quot;")
            .replace("<", "&lt;").replace(">", "&gt;"))


def tileset_tsx(sheet, width, height):
    columns = width // CELL
    count = columns * (height // CELL)
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           f'<tileset version="1.8" tiledversion="1.8.2" name="{sheet.name}" tilewidth="16" '
           f'tileheight="16" tilecount="{count}" columns="{columns}">',
           f' <image source="../sprites/{sheet.name}.png" width="{width}" height="{height}"/>']
    for f in sorted(sheet.frames, key=lambda fr: fr.cell):
        out.append(f' <tile id="{f.cell}">')
        out.append('  <properties>')
        props = {"name": f.name}
        props.update(f.props)
        for key in sorted(props):
            value = props[key]
            if value in ("true", "false"):
                out.append(f'   <property name="{xml_attr(key)}" type="bool" value="{value}"/>')
            else:
                out.append(f'   <property name="{xml_attr(key)}" value="{xml_attr(value)}"/>')
        out.append('  </properties>')
        out.append(' </tile>')
    out.append('</tileset>')
    return "\n".join(out) + "\n"


def build_sheet(path, lines, write):
    sheet = parse_sheet(path, lines)
    if sheet.layout == "grid":
        width, height = place_grid(sheet)
    else:
        width, height = place_pack(sheet)
    if write:
        write_png(os.path.join(SPRITE_DIR, sheet.name + ".png"), width, height, render(sheet, width, height))
        write_if_changed(os.path.join(SPRITE_DIR, sheet.name + ".json"), sheet_json(sheet))
        if sheet.layout == "grid":
            write_if_changed(os.path.join(TILESET_DIR, sheet.name + ".tsx"), tileset_tsx(sheet, width, height))
        for frame, (p, q), file in sheet.exports:
            write_png(os.path.join(ICON_DIR, file + ".png"), frame.w * p // q, frame.h * p // q,
                      shrink(render_scaled(sheet, frame, p), q))
    return f"{sheet.name}: {len(sheet.frames)} frames, {width}x{height}" + (" (tileset)" if sheet.layout == "grid" else "")


# ---------------------------------------------------------------------------
# Font

def build_font(path, lines, write):
    where, text = lines[0]
    m = re.fullmatch(r"font\s+(\d+)x(\d+)\s+cell\s+(\d+)x(\d+)\s+columns\s+(\d+)(\s+bold)?", text.strip())
    if not m:
        fail(where, "expected 'font <w>x<h> cell <w>x<h> columns <n> [bold]'")
    gw, gh, cw, ch, columns = (int(m.group(k)) for k in range(1, 6))
    bold = m.group(6) is not None
    if gw + (1 if bold else 0) > cw or gh > ch:
        fail(where, "glyphs do not fit their cells")
    glyphs = {}
    i = 1
    while i < len(lines):
        where, text = lines[i]
        s = text.strip()
        i += 1
        if not s:
            continue
        if not s.startswith("char "):
            fail(where, f"expected 'char <c>', got '{s}'")
        c = s[5:]
        c = " " if c == "space" else c
        if len(c) != 1 or not (32 <= ord(c) <= 126):
            fail(where, f"'{c}' is not one printable ASCII character")
        if c in glyphs:
            fail(where, f"glyph '{c}' defined twice")
        rows = []
        while i < len(lines) and len(rows) < gh:
            w2, t2 = lines[i]
            i += 1
            t2 = t2.strip()
            if len(t2) != gw or set(t2) - set("X."):
                fail(w2, f"glyph '{c}' row must be {gw} of 'X' and '.'")
            rows.append(t2)
        if len(rows) != gh:
            fail(where, f"glyph '{c}' needs {gh} rows")
        glyphs[c] = rows
    chars = "".join(chr(k) for k in range(32, 127))
    missing = [c for c in chars if c not in glyphs]
    if missing:
        fail(os.path.relpath(path, ROOT), "missing glyphs: " + "".join(missing))
    rows_n = (len(chars) + columns - 1) // columns
    width, height = columns * cw, rows_n * ch
    clear, white = (0, 0, 0, 0), (255, 255, 255, 255)
    pixels = [[clear] * width for _ in range(height)]
    for k, c in enumerate(chars):
        ox, oy = (k % columns) * cw, (k // columns) * ch
        for y, row in enumerate(glyphs[c]):
            for x, bit in enumerate(row):
                if bit == "X":
                    pixels[oy + y][ox + x] = white
                    if bold:
                        pixels[oy + y][ox + x + 1] = white
    if write:
        write_png(os.path.join(SPRITE_DIR, "font.png"), width, height, pixels)
        meta = {"image": "font.png", "glyphWidth": cw, "glyphHeight": ch, "firstChar": 32,
                "columns": columns, "chars": chars}
        write_if_changed(os.path.join(SPRITE_DIR, "font.json"), json.dumps(meta) + "\n")
    return f"font: {len(chars)} glyphs in {cw}x{ch} cells, {width}x{height}"


def build(path, write):
    lines = read_lines(path)
    body = [(w, t) for w, t in lines if t.strip() and not t.strip().startswith("#")]
    if body and body[0][1].strip().startswith("font "):
        return build_font(path, body, write)
    return build_sheet(path, lines, write)


def main(argv):
    write = "--check" not in argv
    sources = sorted(f for f in os.listdir(SRC_DIR) if f.endswith(".txt"))
    if not sources:
        print(f"no sources in {SRC_DIR}", file=sys.stderr)
        return 1
    status = 0
    for name in sources:
        try:
            print(build(os.path.join(SRC_DIR, name), write))
        except SourceError as e:
            print(f"error: {e}", file=sys.stderr)
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
