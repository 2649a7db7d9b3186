#!/usr/bin/env python3
"""Draws the three pictures of the permissions page, as baseline JPEG files.

    tools/icons/draw_permission_pictures.py [OUTPUT_FOLDER]   (default: web/public/static/img)

A generic system-settings window in three steps: perm0.jpg points at the privacy entry of
the side list; perm1.jpg shows the screen-recording list with the application's switch off
and the pointer on it; perm2.jpg shows the switch turned on. No system's own artwork is
used: every shape is drawn here, text is shown as grey bars.

Only the standard library is used (the JPEG encoder below is a plain baseline one with the
example tables of the JPEG standard), so the pictures can be remade anywhere; the results
are committed and the web build copies them as they are.
"""
import math
import os
import struct
import sys

W, H = 800, 600
QUALITY = 90

PAGE = (0xFF, 0xFF, 0xFF)
WINDOW = (0xFF, 0xFF, 0xFF)
TITLE_BAR = (0xF0, 0xF1, 0xF3)
SIDE = (0xF6, 0xF7, 0xF9)
LINE = (0xDD, 0xDF, 0xE3)
TEXT = (0xC9, 0xCD, 0xD3)
TEXT_DARK = (0x9A, 0xA1, 0xAB)
SELECTED = (0xD6, 0xE4, 0xFA)
BLUE = (0x3B, 0x82, 0xF6)
ACCENT = (0x46, 0x94, 0x56)  # the application's own colour, also the switch when on
SWITCH_OFF = (0xD3, 0xD6, 0xDB)
WHITE = (0xFF, 0xFF, 0xFF)
INK = (0x22, 0x25, 0x2B)
ICON_COLOURS = [(0x8E, 0x96, 0xA3), (0x60, 0xA5, 0xFA), (0xF5, 0x9E, 0x0B), BLUE,
                (0x34, 0xD3, 0x99), (0xA7, 0x8B, 0xFA), (0xF8, 0x71, 0x71)]


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


# ---- shapes as signed distances in pixels (negative inside) ----

def rrect(cx, cy, hw, hh, r):
    def d(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return d, (cx - hw, cy - hh, cx + hw, cy + hh)


def box(x0, y0, x1, y1, r=0.0):
    return rrect((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, r)


def circle(cx, cy, r):
    return (lambda x, y: math.hypot(x - cx, y - cy) - r), (cx - r, cy - r, cx + r, cy + r)


def capsule(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1.0

    def d(x, y):
        px, py = x - ax, y - ay
        h = clamp((px * dx + py * dy) / ll)
        return math.hypot(px - dx * h, py - dy * h) - r
    return d, (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r)


def polygon(points):
    n = len(points)

    def d(x, y):
        best = float('inf')
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            h = clamp((wx * ex + wy * ey) / (ex * ex + ey * ey))
            best = min(best, math.hypot(wx - ex * h, wy - ey * h))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        return -best if inside else best
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return d, (min(xs), min(ys), max(xs), max(ys))


def grow(shape, by):
    d, (x0, y0, x1, y1) = shape
    return (lambda x, y: d(x, y) - by), (x0 - by, y0 - by, x1 + by, y1 + by)


class Canvas:
    def __init__(self, colour):
        self.px = [list(colour) for _ in range(W * H)]

    def fill(self, shape, colour, opacity=1.0, soft=0.0):
        """Paints the shape; `soft` > 0 fades its edge over that many pixels (shadows)."""
        d, (x0, y0, x1, y1) = shape
        reach = soft + 1
        for y in range(max(0, int(y0 - reach)), min(H, int(y1 + reach) + 1)):
            row = y * W
            for x in range(max(0, int(x0 - reach)), min(W, int(x1 + reach) + 1)):
                dist = d(x + 0.5, y + 0.5)
                a = clamp(1 - dist / soft) if soft else clamp(0.5 - dist)
                a *= opacity
                if a <= 0:
                    continue
                p = self.px[row + x]
                for k in range(3):
                    p[k] += (colour[k] - p[k]) * a


def text_bar(c, x, y, length, colour=TEXT, thick=4.5):
    c.fill(capsule(x, y, x + length, y, thick), colour)


def pointer(c, x, y):
    """An arrow pointer with its tip at (x, y)."""
    pts = [(0, 0), (0, 25), (6, 19.5), (10.5, 29), (14.5, 27), (10, 18), (18, 18)]
    arrow = polygon([(x + px, y + py) for px, py in pts])
    c.fill(grow(arrow, 3), INK, 0.18, soft=4)
    c.fill(grow(arrow, 1.6), WHITE)
    c.fill(arrow, INK)


def switch(c, cx, cy, on):
    c.fill(rrect(cx, cy, 22, 13, 13), ACCENT if on else SWITCH_OFF)
    knob = cx + 9 if on else cx - 9
    c.fill(circle(knob, cy + 0.8, 11), INK, 0.12, soft=2.5)
    c.fill(circle(knob, cy, 10.5), WHITE)


def app_icon(c, cx, cy, colour, lines=False):
    c.fill(rrect(cx, cy, 14, 14, 4), colour)
    if lines:  # the application: lines of text, as on its tray icon
        for yy, ln in ((-5, 14), (0, 11), (5, 7)):
            text_bar(c, cx - 7, cy + yy, ln, WHITE, 1.6)


def lock_glyph(c, cx, cy):
    c.fill(capsule(cx - 4.5, cy - 1, cx - 4.5, cy - 5, 1.6), WHITE)
    c.fill(capsule(cx + 4.5, cy - 1, cx + 4.5, cy - 5, 1.6), WHITE)
    c.fill(capsule(cx - 4.5, cy - 6, cx + 4.5, cy - 6, 1.6), WHITE)
    c.fill(rrect(cx, cy + 3, 7, 5.5, 1.5), WHITE)


def screen_glyph(c, cx, cy, scale=1.0):
    c.fill(rrect(cx, cy - 2 * scale, 8 * scale, 5.5 * scale, 1.2 * scale), WHITE)
    c.fill(capsule(cx - 4 * scale, cy + 6 * scale, cx + 4 * scale, cy + 6 * scale,
                   1.2 * scale), WHITE)
    c.fill(circle(cx, cy - 2 * scale, 2 * scale), ICON_COLOURS[6])


def window_frame(c, selected_row):
    left, top, right, bottom = 60, 40, 740, 520
    c.fill(box(left, top + 6, right, bottom + 6, 12), INK, 0.10, soft=18)
    c.fill(box(left, top, right, bottom, 12), LINE)
    c.fill(box(left + 1, top + 1, right - 1, bottom - 1, 11), WINDOW)
    # Title bar: the title as a bar in the middle, a close button on the right.
    c.fill(box(left + 1, top + 1, right - 1, top + 44, 11), TITLE_BAR)
    c.fill(box(left + 1, top + 30, right - 1, top + 44), TITLE_BAR)
    c.fill(box(left, top + 44, right, top + 45), LINE)
    text_bar(c, 340, top + 22, 120, TEXT_DARK, 4)
    for a, b in (((-5, -5), (5, 5)), ((-5, 5), (5, -5))):
        c.fill(capsule(right - 24 + a[0], top + 22 + a[1], right - 24 + b[0], top + 22 + b[1],
                       1.4), TEXT_DARK)
    # Side list.
    c.fill(box(left + 1, top + 45, 250, bottom - 1, 0), SIDE)
    c.fill(box(left + 1, bottom - 12, 250, bottom - 1, 11), SIDE)
    c.fill(box(250, top + 45, 251, bottom - 1), LINE)
    text_bar(c, 84, 112, 110, TEXT, 8)  # the search field
    lengths = [92, 70, 104, 64, 86, 76, 98]
    for i, length in enumerate(lengths):
        y = 160 + i * 46
        if i == selected_row:
            c.fill(box(72, y - 18, 238, y + 18, 8), SELECTED)
        app_icon(c, 96, y, ICON_COLOURS[i])
        if i == 3:
            lock_glyph(c, 96, y)
        text_bar(c, 122, y, length, TEXT_DARK if i == selected_row else TEXT)


def privacy_list(c):
    """The privacy section: a heading and its categories, screen recording among them."""
    text_bar(c, 290, 112, 150, TEXT_DARK, 8)
    text_bar(c, 290, 146, 300, TEXT, 4)
    text_bar(c, 290, 166, 220, TEXT, 4)
    c.fill(box(282, 196, 712, 476, 10), LINE)
    c.fill(box(283, 197, 711, 475, 9), WINDOW)
    for i, length in enumerate([110, 96, 130, 88, 120]):
        y = 224 + i * 56
        colour = ICON_COLOURS[6] if i == 2 else ICON_COLOURS[(i + 1) % 6]
        app_icon(c, 314, y, colour)
        if i == 2:
            screen_glyph(c, 314, y + 1)
        text_bar(c, 342, y, length, TEXT_DARK if i == 2 else TEXT)
        c.fill(capsule(690, y - 6, 696, y, 1.4), TEXT)
        c.fill(capsule(696, y, 690, y + 6, 1.4), TEXT)
        if i < 4:
            c.fill(box(300, y + 27, 711, y + 28), LINE)


def screen_recording(c, on):
    """The screen-recording section: the applications that asked, each with its switch."""
    c.fill(capsule(296, 106, 290, 112, 1.6), TEXT_DARK)
    c.fill(capsule(290, 112, 296, 118, 1.6), TEXT_DARK)
    app_icon(c, 322, 112, ICON_COLOURS[6])
    screen_glyph(c, 322, 113)
    text_bar(c, 348, 112, 150, TEXT_DARK, 8)
    text_bar(c, 290, 150, 330, TEXT, 4)
    text_bar(c, 290, 170, 260, TEXT, 4)
    c.fill(box(282, 200, 712, 400, 10), LINE)
    c.fill(box(283, 201, 711, 399, 9), WINDOW)
    rows = [(ICON_COLOURS[1], 96, True, False), (ACCENT, 82, on, True),
            (ICON_COLOURS[2], 118, False, False)]
    for i, (colour, length, state, ours) in enumerate(rows):
        y = 234 + i * 66
        if ours and on:
            c.fill(box(284, y - 32, 710, y + 32, 0), (0xF1, 0xF7, 0xF2))
        app_icon(c, 318, y, colour, lines=ours)
        text_bar(c, 346, y, length, TEXT_DARK if ours else TEXT)
        switch(c, 672, y, state)
        if i < 2:
            c.fill(box(300, y + 32, 711, y + 33), LINE)
    text_bar(c, 290, 428, 280, TEXT, 4)
    return 672, 300


def picture(step):
    c = Canvas(PAGE)
    window_frame(c, 3)
    if step == 0:
        privacy_list(c)
        pointer(c, 168, 300)
    else:
        sx, sy = screen_recording(c, step == 2)
        pointer(c, sx + 4, sy + 2)
    return [tuple(int(round(clamp(v / 255) * 255)) for v in p) for p in c.px]


# ---- baseline JPEG ----

ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41,
          34, 27, 20, 13, 6, 7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30,
          37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63]
LUMA_Q = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40,
          57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35,
          55, 64, 81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112,
          100, 103, 99]
CHROMA_Q = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99,
            99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32
DC_LUMA = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
DC_CHROMA = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
AC_LUMA = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D], bytes.fromhex(
    '01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a'
    '25262728292a3435363738393a434445464748494a535455565758595a636465666768696a73747576777879'
    '7a838485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9'
    'cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9fa'))
AC_CHROMA = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], bytes.fromhex(
    '000102031104052131061241510761711322328108144291a1b1c109233352f0156272d10a162434e125f11718'
    '191a262728292a35363738393a434445464748494a535455565758595a636465666768696a73747576777879'
    '7a82838485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8'
    'c9cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9eaf2f3f4f5f6f7f8f9fa'))


def scaled(table):
    s = 5000 / QUALITY if QUALITY < 50 else 200 - 2 * QUALITY
    return [max(1, min(255, (q * s + 50) // 100)) for q in table]


def huffman_codes(spec):
    bits, values = spec
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, code, length):
        self.acc = (self.acc << length) | code
        self.n += length
        while self.n >= 8:
            self.n -= 8
            byte = (self.acc >> self.n) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)
        self.acc &= (1 << self.n) - 1

    def flush(self):
        if self.n:
            self.put((1 << (8 - self.n)) - 1, 8 - self.n)


COS = [[(math.sqrt(0.5) if u == 0 else 1.0) / 2 * math.cos((2 * x + 1) * u * math.pi / 16)
        for x in range(8)] for u in range(8)]


def fdct(block):
    rows = [[sum(COS[u][x] * block[y * 8 + x] for x in range(8)) for u in range(8)]
            for y in range(8)]
    return [sum(COS[v][y] * rows[y][u] for y in range(8)) for v in range(8) for u in range(8)]


def magnitude(value):
    length = abs(value).bit_length()
    return length, (value if value >= 0 else value + (1 << length) - 1)


def jpeg(pixels):
    planes = [[0.0] * (W * H) for _ in range(3)]
    for i, (r, g, b) in enumerate(pixels):
        planes[0][i] = 0.299 * r + 0.587 * g + 0.114 * b - 128
        planes[1][i] = -0.168736 * r - 0.331264 * g + 0.5 * b
        planes[2][i] = 0.5 * r - 0.418688 * g - 0.081312 * b
    quant = [scaled(LUMA_Q), scaled(CHROMA_Q)]
    dc = [huffman_codes(DC_LUMA), huffman_codes(DC_CHROMA)]
    ac = [huffman_codes(AC_LUMA), huffman_codes(AC_CHROMA)]
    bits = BitWriter()
    previous = [0, 0, 0]
    for by in range(0, H, 8):
        for bx in range(0, W, 8):
            for comp in range(3):
                t = 0 if comp == 0 else 1
                plane = planes[comp]
                block = [plane[min(by + y, H - 1) * W + min(bx + x, W - 1)]
                         for y in range(8) for x in range(8)]
                coeffs = fdct(block)
                q = [int(round(coeffs[ZIGZAG[k]] / quant[t][ZIGZAG[k]])) for k in range(64)]
                diff = q[0] - previous[comp]
                previous[comp] = q[0]
                length, value = magnitude(diff)
                bits.put(*dc[t][length])
                if length:
                    bits.put(value, length)
                run = 0
                for k in range(1, 64):
                    if q[k] == 0:
                        run += 1
                        continue
                    while run > 15:
                        bits.put(*ac[t][0xF0])
                        run -= 16
                    length, value = magnitude(q[k])
                    bits.put(*ac[t][(run << 4) | length])
                    bits.put(value, length)
                    run = 0
                if run:
                    bits.put(*ac[t][0x00])
    bits.flush()

    def segment(marker, body):
        return struct.pack('>BBH', 0xFF, marker, len(body) + 2) + body

    out = b'\xff\xd8'
    out += segment(0xE0, b'JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00')
    for t in range(2):
        out += segment(0xDB, bytes([t]) + bytes(quant[t][ZIGZAG[k]] for k in range(64)))
    out += segment(0xC0, struct.pack('>BHHB', 8, H, W, 3) +
                   bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]))
    for cls, t, spec in ((0, 0, DC_LUMA), (1, 0, AC_LUMA), (0, 1, DC_CHROMA), (1, 1, AC_CHROMA)):
        out += segment(0xC4, bytes([(cls << 4) | t]) + bytes(spec[0]) + bytes(spec[1]))
    out += segment(0xDA, bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]))
    return out + bytes(bits.out) + b'\xff\xd9'


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'web', 'public', 'static',
                                                                'img')
    os.makedirs(folder, exist_ok=True)
    for step in range(3):
        with open(os.path.join(folder, 'perm%d.jpg' % step), 'wb') as f:
            f.write(jpeg(picture(step)))


if __name__ == '__main__':
    main()
