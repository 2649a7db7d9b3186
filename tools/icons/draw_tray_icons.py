#!/usr/bin/env python3
"""Draws the tray icon and the 30 frames of its busy animation, as ICO files.

    tools/icons/draw_tray_icons.py [OUTPUT_FOLDER]   (default: assets/images)

Only the standard library is used, so the pictures can be remade anywhere; the results are
committed and the build reads them as they are.

- tray_icon_windows.ico: four 32-bit images, 48, 32, 16 and 256 pixels in that order (the
  tray shows the first one; the 256 one is PNG-compressed, as is usual for that size).
- tray_loading/NN.ico (01 to 30): one 64x64 32-bit bitmap each, 16,958 bytes. The spinner
  turns a step per frame through 29 positions; frames 18 and 19 hold the same position, so
  it rests there for two frame periods.
"""
import math
import os
import struct
import sys
import zlib

TOP = (0x3B, 0x82, 0xF6)     # background, top of the gradient
BOTTOM = (0x1E, 0x40, 0xAF)  # background, bottom
WHITE = (0xFF, 0xFF, 0xFF)
ACCENT = (0xFB, 0xBF, 0x24)  # the reading mark and the spinner's head


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def rounded_rect_distance(x, y, cx, cy, half, radius):
    qx = abs(x - cx) - half + radius
    qy = abs(y - cy) - half + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def capsule_distance(x, y, ax, ay, bx, by, r):
    px, py = x - ax, y - ay
    dx, dy = bx - ax, by - ay
    h = clamp((px * dx + py * dy) / (dx * dx + dy * dy))
    return math.hypot(px - dx * h, py - dy * h) - r


def over(dst, colour, alpha):
    """Paints `colour` with coverage `alpha` over the premultiplied pixel `dst`."""
    r, g, b, a = dst
    return (colour[0] * alpha + r * (1 - alpha), colour[1] * alpha + g * (1 - alpha),
            colour[2] * alpha + b * (1 - alpha), alpha + a * (1 - alpha))


def background(x, y, px):
    d = rounded_rect_distance(x, y, 0.5, 0.5, 0.46, 0.13)
    t = clamp((y - 0.04) / 0.92)
    colour = tuple(TOP[i] * (1 - t) + BOTTOM[i] * t for i in range(3))
    return over((0, 0, 0, 0), colour, clamp(0.5 - d / px))


def icon_pixel(x, y, px):
    """The resting icon: three lines of text and the mark of the reading position."""
    pixel = background(x, y, px)
    lines = [(0.25, 0.34, 0.75), (0.25, 0.50, 0.68), (0.25, 0.66, 0.55)]
    for x0, yy, x1 in lines:
        d = capsule_distance(x, y, x0, yy, x1, yy, 0.055)
        pixel = over(pixel, WHITE, clamp(0.5 - d / px) * pixel[3])
    d = capsule_distance(x, y, 0.70, 0.60, 0.70, 0.72, 0.05)
    return over(pixel, ACCENT, clamp(0.5 - d / px) * pixel[3])


def frame_pixel(x, y, px, turn):
    """A busy frame: a ring whose bright head has turned `turn` (0..1) of a circle."""
    pixel = background(x, y, px)
    dx, dy = x - 0.5, y - 0.5
    ring = abs(math.hypot(dx, dy) - 0.27) - 0.065
    coverage = clamp(0.5 - ring / px) * pixel[3]
    if coverage > 0:
        angle = (math.atan2(dy, dx) / (2 * math.pi) + 0.25 - turn) % 1.0  # 0 at the head
        tail = 1.0 - angle  # the head is brightest, fading behind it
        faint = tuple(WHITE[i] * 0.25 + TOP[i] * 0.75 for i in range(3))
        pixel = over(pixel, faint, coverage)
        if tail > 0.25:
            strength = clamp((tail - 0.25) / 0.75)
            colour = ACCENT if tail > 0.93 else WHITE
            pixel = over(pixel, colour, coverage * strength)
    return pixel


def render(size, shade):
    """RGBA rows, top to bottom, straight alpha; samples 4x4 per pixel."""
    px = 1.0 / size
    rows = []
    for j in range(size):
        row = bytearray()
        for i in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(4):
                for si in range(4):
                    p = shade((i + (si + 0.5) / 4) * px, (j + (sj + 0.5) / 4) * px, px)
                    for k in range(4):
                        acc[k] += p[k] / 16
            a = acc[3]
            colour = [acc[k] / a if a > 1e-6 else 0 for k in range(3)]
            row += bytes(int(round(clamp(c / 255) * 255)) for c in colour)
            row.append(int(round(clamp(a) * 255)))
        rows.append(bytes(row))
    return rows


def dib(size, rows):
    """BITMAPINFOHEADER, BGRA rows bottom to top, then the 1-bit AND mask."""
    mask_row = (size + 31) // 32 * 4
    colours = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_row)
        for i in range(size):
            r, g, b, a = row[4 * i:4 * i + 4]
            colours += bytes((b, g, r, a))
            if a == 0:
                bits[i // 8] |= 0x80 >> (i % 8)
        mask += bits
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0,
                         len(colours) + len(mask), 0, 0, 0, 0)
    return header + bytes(colours) + bytes(mask)


def png(size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)
    raw = b''.join(b'\x00' + row for row in rows)
    ihdr = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(raw, 9)) +
            chunk(b'IEND', b''))


def ico(images):
    """images: list of (size, data); the directory lists them in this order."""
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b''
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack('<BBBBHHII', dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        body += data
    return out + body


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'assets', 'images')
    os.makedirs(os.path.join(folder, 'tray_loading'), exist_ok=True)

    images = []
    for size in (48, 32, 16, 256):
        rows = render(size, icon_pixel)
        images.append((size, png(size, rows) if size == 256 else dib(size, rows)))
    with open(os.path.join(folder, 'tray_icon_windows.ico'), 'wb') as f:
        f.write(ico(images))

    positions = 29
    for frame in range(30):
        position = frame if frame < 18 else frame - 1  # frames 18 and 19 (from 1) match
        turn = position / positions
        rows = render(64, lambda x, y, px: frame_pixel(x, y, px, turn))
        data = ico([(64, dib(64, rows))])
        assert len(data) == 16958, len(data)
        with open(os.path.join(folder, 'tray_loading', '%02d.ico' % (frame + 1)), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
