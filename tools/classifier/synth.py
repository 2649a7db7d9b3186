"""Synthetic images for the image-kind classifier.

Every image is drawn as the quick window would receive it (a screen region or a photo at its
natural size, then JPEG at quality 0.6) and then sampled to the network's input exactly as the
page does it: a centred square box with the side of the longer edge, crop-and-resize with
bilinear sampling and 0 outside the image.

Run as a program it writes chunks of uint8 arrays [N, S, S, 3] plus labels, so that drawing runs
in separate processes ahead of the training:

    synth.py --out DIR --seed 1 --chunks 100 --chunk-size 512
"""

import argparse
import glob
import io
import math
import os
import random
import string
import subprocess
import sys
import time

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

LABELS = ["barcode", "idcardbg", "idcardfg", "latex", "qrcode", "table", "text"]
SIDE = 224

# --- input sampling (must stay identical to the page's pre-processing) -----------------------


def crop_box(w, h):
    """The centred square box with the side of the longer edge, normalised (y1, x1, y2, x2)."""
    if w > h:
        off = math.ceil((h - w) / 2)
        return off / h, 0.0, (off + w) / h, 1.0
    off = math.ceil((w - h) / 2)
    return 0.0, off / w, 1.0, (off + h) / w


def crop_and_resize(img, side=SIDE):
    """img: H×W×3 float array. Bilinear crop-and-resize of the box, 0 outside the image."""
    h, w = img.shape[:2]
    y1, x1, y2, x2 = crop_box(w, h)

    def axis(a1, a2, n):
        if side > 1:
            pos = a1 * (n - 1) + np.arange(side) * (a2 - a1) * (n - 1) / (side - 1)
        else:
            pos = np.array([0.5 * (a1 + a2) * (n - 1)])
        valid = (pos >= 0) & (pos <= n - 1)
        lo = np.clip(np.floor(pos), 0, n - 1).astype(np.int64)
        hi = np.clip(np.ceil(pos), 0, n - 1).astype(np.int64)
        frac = (pos - np.floor(pos)).astype(np.float32)
        return lo, hi, frac, valid

    ty, by, fy, vy = axis(y1, y2, h)
    lx, rx, fx, vx = axis(x1, x2, w)
    top = img[ty][:, lx] + (img[ty][:, rx] - img[ty][:, lx]) * fx[None, :, None]
    bot = img[by][:, lx] + (img[by][:, rx] - img[by][:, lx]) * fx[None, :, None]
    out = top + (bot - top) * fy[:, None, None]
    out = out * (vy[:, None] & vx[None, :])[:, :, None]
    return out


def to_input(pil_img, side=SIDE):
    """PIL image → network input [side, side, 3] float32 in [-1, 1] with 0 outside."""
    a = np.asarray(pil_img.convert("RGB"), dtype=np.float32) / 127.5 - 1.0
    return crop_and_resize(a, side).astype(np.float32)


def to_uint8_input(pil_img, side=SIDE):
    """The same sampling, stored as bytes: (x + 1) × 127.5 rounded; 0 outside becomes 128."""
    x = to_input(pil_img, side)
    return np.clip(np.rint((x + 1.0) * 127.5), 0, 255).astype(np.uint8)


# --- resources -------------------------------------------------------------------------------

FONT_DIRS = ["/usr/share/fonts/truetype", "/usr/share/fonts/opentype"]


def _fonts(patterns):
    out = []
    for d in FONT_DIRS:
        for p in patterns:
            out += glob.glob(os.path.join(d, "**", p), recursive=True)
    return sorted(set(out))


LATIN = _fonts(["DejaVuSans*.ttf", "DejaVuSerif*.ttf", "Liberation*.ttf", "Nimbus*.otf",
                "C059*.otf", "P052*.otf", "URW*.otf"])
MONO = _fonts(["DejaVuSansMono*.ttf", "LiberationMono*.ttf", "NimbusMonoPS*.otf"])
CJK = _fonts(["NotoSansCJK*.ttc", "NotoSerifCJK*.ttc", "wqy*.tt?"])

_font_cache = {}


def font(path, size, index=0):
    key = (path, size, index)
    f = _font_cache.get(key)
    if f is None:
        if len(_font_cache) > 400:
            _font_cache.clear()
        try:
            f = ImageFont.truetype(path, size, index=index)
        except OSError:
            # A collection with fewer faces than asked for: its first face still has its glyphs
            # (a Latin fallback would draw CJK text as blanks between the digits).
            try:
                f = ImageFont.truetype(path, size, index=0)
            except OSError:
                f = ImageFont.truetype(LATIN[0], size)
        _font_cache[key] = f
    return f


SYLL = ["ka", "to", "re", "mi", "an", "el", "or", "st", "in", "de", "ver", "pro", "con", "tion",
        "al", "er", "us", "is", "ma", "lo", "gen", "ra", "te", "ment", "qu", "th", "ch", "ou",
        "ing", "ed", "ly", "se", "ne", "ti", "co", "ap", "ex", "un", "for", "per"]
COMMON_WORDS = ("the of and to in is that for it as was with be by on not he this are or his from "
                "at which but have an they you were her all she there would their we him been has "
                "when who will more no if out so said what up its about into than them can only "
                "other new some could time these two may then do first any my now such like our "
                "over man me even most made after also did many before must through back years "
                "where much your way well down should because each just those people how too "
                "little state good very make world still own see men work long get here between "
                "both life being under never day same another know while last might us great old "
                "year off come since against go came right used take three").split()


def word(r):
    if r.random() < 0.7:
        w = r.choice(COMMON_WORDS)
    else:
        w = "".join(r.choice(SYLL) for _ in range(r.randint(1, 4)))
    if r.random() < 0.08:
        w = w.capitalize()
    return w


def sentence(r, n=None):
    n = n or r.randint(4, 18)
    words = [word(r) for _ in range(n)]
    words[0] = words[0].capitalize()
    s = " ".join(words)
    return s + r.choice([".", ".", ".", ",", ";", "?", "!", ":"])


def cjk_text(r, n):
    out = []
    for _ in range(n):
        x = r.random()
        if x < 0.75:
            out.append(chr(r.randint(0x4E00, 0x9FA5)))
        elif x < 0.85:
            out.append(chr(r.randint(0x3041, 0x3096)))
        elif x < 0.93:
            out.append(r.choice("，。、；：？！"))
        else:
            out.append(r.choice(string.digits))
    return "".join(out)


def cjk_font(r, size):
    p = r.choice(CJK)
    idx = r.randint(0, 3) if p.endswith(".ttc") else 0
    return font(p, size, idx)


def line_text(r, cjk):
    return cjk_text(r, r.randint(6, 30)) if cjk else sentence(r)


def rcolor(r, lo, hi):
    return tuple(r.randint(lo, hi) for _ in range(3))


def light_bg(r):
    x = r.random()
    if x < 0.55:
        return (255, 255, 255)
    if x < 0.8:
        v = r.randint(235, 255)
        return (v, v, r.randint(max(0, v - 15), 255))
    return rcolor(r, 200, 255)


def dark_bg(r):
    return rcolor(r, 10, 60)


def ink(r, bg):
    lum = sum(bg) / 3
    if lum > 128:
        if r.random() < 0.8:
            v = r.randint(0, 70)
            return (v, v, v)
        return rcolor(r, 0, 120)
    v = r.randint(180, 255)
    return (v, v, v) if r.random() < 0.8 else rcolor(r, 150, 255)


def text_size(draw, s, f):
    b = draw.textbbox((0, 0), s, font=f)
    return b[2] - b[0], b[3] - b[1]


# --- classes ---------------------------------------------------------------------------------


CODE_TOKENS = ["def", "return", "if", "for", "int", "const", "let", "=", "(", ")", "{", "}", "x",
               "i", "value", "self.", "0", "1", "+", ";", "print", "==", "!=", "&&", "->", "[i]",
               "x[i]", "n++", "<", ">=", "else", "while", "fn", "var", "true", "null", "\"ok\"",
               "items", "len(x)", "import", "class", "str", "=>", "async", "await", "0.5", "*"]


def draw_text(r, mode=None):
    """Text: paragraphs, single lines, code, UI lists, chat, columns, dark mode, CJK."""
    mode = mode or r.choices(["para", "line", "code", "ui", "chat", "heading", "doc", "columns",
                              "chrome"], [28, 16, 18, 10, 8, 8, 14, 8, 8])[0]
    if mode == "columns":
        return draw_text_columns(r)
    if mode == "chrome":
        return draw_ui_chrome(r)
    dark = r.random() < 0.18
    bg = dark_bg(r) if dark else light_bg(r)
    cjk = r.random() < 0.35
    size = r.choice([10, 11, 12, 13, 14, 15, 16, 18, 20, 22, 24, 28, 32, 40, 56])
    if mode == "line":
        n_lines = r.randint(1, 2)
    elif mode == "heading":
        n_lines = r.randint(2, 10)
    elif r.random() < 0.5:
        n_lines = r.randint(2, 6)  # a paragraph or two cut out of a page
    else:
        n_lines = r.randint(2, 40)
    if mode == "code":
        cjk = cjk and r.random() < 0.3
        mono = r.random() < 0.85
    f = cjk_font(r, size) if cjk else font(r.choice(MONO if mode == "code" and mono else LATIN),
                                              size)
    gutter, first_line = r.random() < 0.35, r.randint(1, 400)
    lh = int(size * r.uniform(1.15, 1.8))
    fg = ink(r, bg)
    margin = r.randint(2, 40)
    if mode == "line":
        W = r.randint(80, 1800)
    else:
        W = r.randint(120, 1400)
    H = margin * 2 + lh * n_lines + r.randint(0, 30)
    img = Image.new("RGB", (W, H), bg)
    d = ImageDraw.Draw(img)
    y = margin
    if mode == "heading":
        hs = int(size * r.uniform(1.4, 2.2))
        hf = cjk_font(r, hs) if cjk else font(r.choice(LATIN), hs)
        d.text((margin, y), line_text(r, cjk)[: r.randint(8, 40)], font=hf, fill=fg)
        y += int(hs * 1.6)
    for i in range(n_lines):
        if y > H - lh // 2:
            break
        x = margin
        if mode == "code":
            # Source code is text, however many braces and operators it holds; an editor's
            # gutter of line numbers and comment lines make it look like one.
            if gutter:
                d.text((x, y), str(first_line + i).rjust(3), font=f, fill=rcolor(r, 120, 170))
                x += 4 * text_size(d, "0", f)[0]
            x += r.randint(0, 6) * size
            if r.random() < 0.12:
                toks = [r.choice(["//", "#"])] + sentence(r, r.randint(2, 8)).split()
            else:
                toks = [r.choice(CODE_TOKENS) for _ in range(r.randint(1, 10))]
            for t in toks:
                col = r.choice([fg, (0, 0, 180), (160, 0, 120), (0, 120, 0), (180, 80, 0)])
                if dark:
                    col = r.choice([fg, (120, 180, 255), (230, 150, 255), (150, 230, 150)])
                d.text((x, y), t, font=f, fill=col)
                x += text_size(d, t + " ", f)[0]
        elif mode == "ui":
            if r.random() < 0.5:
                s = size
                d.rectangle([x, y + 2, x + s - 2, y + s], outline=fg)
                x += int(s * 1.6)
            t = line_text(r, cjk)[: r.randint(4, 40)]
            d.text((x, y), t, font=f, fill=fg)
            if r.random() < 0.4:
                d.line([0, y + lh - 3, W, y + lh - 3], fill=rcolor(r, 190, 230), width=1)
        elif mode == "chat":
            t = line_text(r, cjk)[: r.randint(5, 50)]
            tw, th = text_size(d, t, f)
            left = r.random() < 0.5
            bx = margin if left else max(margin, W - margin - tw - 20)
            col = r.choice([(230, 230, 235), (149, 236, 105), (0, 132, 255), (255, 255, 255)])
            d.rounded_rectangle([bx, y, bx + tw + 20, y + lh - 2], radius=8, fill=col)
            d.text((bx + 10, y + 2), t, font=f, fill=(255, 255, 255) if col[2] == 255 and
                   col[0] == 0 else (20, 20, 20))
        else:
            t = line_text(r, cjk)
            while text_size(d, t, f)[0] < W - 2 * margin and len(t) < 400:
                t += " " + line_text(r, cjk) if not cjk else line_text(r, cjk)
            # cut to the width
            lo, hi = 1, len(t)
            while lo < hi:
                mid = (lo + hi + 1) // 2
                if text_size(d, t[:mid], f)[0] <= W - 2 * margin:
                    lo = mid
                else:
                    hi = mid - 1
            t = t[:lo]
            if i == n_lines - 1 or r.random() < 0.08:
                t = t[: max(1, int(len(t) * r.uniform(0.2, 1.0)))]
            if mode == "doc" and r.random() < 0.1:
                y += lh // 2
            d.text((x, y), t, font=f, fill=fg)
        y += lh
    return img


def draw_ui_chrome(r):
    """Application chrome: a menu, tabs or a toolbar of labelled buttons, one of them
    highlighted, sometimes under an application icon with a letter and a name."""
    dark = r.random() < 0.2
    bg = dark_bg(r) if dark else light_bg(r)
    fg = ink(r, bg)
    accent = rcolor(r, 30, 200)
    cjk = r.random() < 0.3
    size = r.randint(11, 22)
    f = cjk_font(r, size) if cjk else font(r.choice(LATIN), size)
    labels = [(cjk_text(r, r.randint(2, 6)) if cjk else " ".join(
        word(r).capitalize() for _ in range(r.randint(1, 3)))) for _ in range(r.randint(2, 7))]
    d0 = ImageDraw.Draw(Image.new("RGB", (4, 4)))
    bw = max(text_size(d0, t, f)[0] for t in labels) + 2 * r.randint(8, 24)
    bh = int(size * r.uniform(1.8, 2.6))
    vertical = r.random() < 0.6
    icon = r.random() < 0.4
    pad = r.randint(6, 40)
    top = pad
    if vertical:
        W = bw + 2 * pad
        H = pad * 2 + len(labels) * (bh + r.randint(4, 16)) + r.randint(0, 200)
    else:
        W = pad * 2 + len(labels) * (bw + r.randint(0, 16))
        H = bh + 2 * pad
    if icon:
        s = r.randint(40, 110)
        W = max(W, s + 2 * pad)
        top += s + int(size * 3)
        H += s + int(size * 3)
    img = Image.new("RGB", (W, H), bg)
    d = ImageDraw.Draw(img)
    if icon:
        x0 = (W - s) // 2
        d.rounded_rectangle([x0, pad, x0 + s, pad + s], radius=s // 6, fill=accent)
        lf = font(r.choice(LATIN), int(s * 0.6))
        ch = r.choice(string.ascii_uppercase)
        tw, th = text_size(d, ch, lf)
        d.text((x0 + (s - tw) // 2, pad + (s - th) // 2 - s // 10), ch, font=lf, fill=(255, 255, 255))
        name = word(r).capitalize()
        nf = font(r.choice(LATIN), int(size * 1.2))
        d.text(((W - text_size(d, name, nf)[0]) // 2, pad + s + size // 2), name, font=nf, fill=fg)
    chosen = r.randrange(len(labels))
    x, y = pad, top
    for k, t in enumerate(labels):
        if k == chosen or r.random() < 0.15:
            d.rounded_rectangle([x, y, x + bw, y + bh], radius=r.randint(0, 8),
                                fill=accent if k == chosen else None,
                                outline=None if k == chosen else fg)
        tw, th = text_size(d, t, f)
        col = (255, 255, 255) if k == chosen else fg
        d.text((x + (bw - tw) // 2, y + (bh - size) // 2 - 2), t, font=f, fill=col)
        if vertical:
            y += bh + r.randint(4, 16)
        else:
            x += bw + r.randint(0, 16)
    return img


def draw_text_columns(r):
    """Two or three columns of running text, as in a magazine or a two-column paper: one tall
    paragraph cut into pieces set side by side."""
    n = r.randint(2, 3)
    while True:
        page = draw_text(r, r.choice(["para", "doc"]))
        if page.width < 800 and page.height > 150:
            break
    bg = page.getpixel((0, 0))
    gutter = r.randint(12, 60)
    h = page.height // n
    img = Image.new("RGB", (page.width * n + gutter * (n - 1), h), bg)
    for k in range(n):
        img.paste(page.crop((0, k * h, page.width, (k + 1) * h)), (k * (page.width + gutter), 0))
    return img


def draw_table(r):
    rows = r.randint(2, 22)
    cols = r.randint(2, 9)
    cjk = r.random() < 0.3
    size = r.choice([10, 11, 12, 13, 14, 16, 18, 20, 24])
    f = cjk_font(r, size) if cjk else font(r.choice(LATIN), size)
    pad = r.randint(3, 12)
    # Rule-less layouts ("plain": columns kept apart by white space only, as a word processor or a
    # terminal lays them out; "printout": a spreadsheet printed without grid lines, with its page
    # header) are where a table is most easily taken for text.
    style = r.choice(["grid", "grid", "hrules", "zebra", "sheet", "header", "boxed", "plain",
                      "plain", "printout"])
    dark = r.random() < 0.08
    bg = dark_bg(r) if dark else light_bg(r)
    fg = ink(r, bg)
    line = fg if r.random() < 0.5 else rcolor(r, 100, 200) if not dark else rcolor(r, 60, 120)
    d0 = ImageDraw.Draw(Image.new("RGB", (4, 4)))
    cells = []
    widths = [0] * cols
    for i in range(rows):
        row = []
        for j in range(cols):
            kind = r.random()
            if kind < 0.45:
                s = f"{r.uniform(0, 10 ** r.randint(1, 6)):.{r.randint(0, 2)}f}"
            elif kind < 0.55:
                s = f"{r.randint(2000, 2030)}-{r.randint(1, 12):02d}-{r.randint(1, 28):02d}"
            elif kind < 0.6:
                s = ""
            else:
                s = cjk_text(r, r.randint(1, 6)) if cjk else " ".join(
                    word(r) for _ in range(r.randint(1, 3)))
            row.append(s)
            widths[j] = max(widths[j], text_size(d0, s, f)[0])
        cells.append(row)
    widths = [w + 2 * pad + r.randint(0, 30) for w in widths]
    rh = int(size * r.uniform(1.3, 2.2)) + 2 * pad // 2
    left = r.randint(0, 30) + (40 if style == "sheet" else 0)
    top = r.randint(0, 30) + (rh if style == "sheet" else 0)
    if style in ("plain", "printout"):
        rh = int(size * r.uniform(1.15, 1.7))
        widths = [w + r.randint(8, 50) for w in widths]
    if style == "printout":
        top += int(size * r.uniform(2.5, 5))
    title = r.random() < (0.2 if style != "plain" else 0.35)
    if title:
        top += int(size * 2.2)
    W = left + sum(widths) + r.randint(0, 30)
    H = top + rows * rh + r.randint(0, 30)
    img = Image.new("RGB", (W, H), bg)
    d = ImageDraw.Draw(img)
    if title:
        tf = cjk_font(r, int(size * 1.4)) if cjk else font(r.choice(LATIN), int(size * 1.4))
        d.text((left, top - int(size * 2.1)), line_text(r, cjk)[:30], font=tf, fill=fg)
    xs = [left]
    for w in widths:
        xs.append(xs[-1] + w)
    ys = [top + i * rh for i in range(rows + 1)]
    head = rcolor(r, 150, 240) if r.random() < 0.7 else (r.randint(0, 80), r.randint(60, 140),
                                                         r.randint(120, 220))
    for i in range(rows):
        fill = None
        if style in ("header", "boxed", "grid") and i == 0 and r.random() < 0.6:
            fill = head
        if style == "zebra" and i % 2 == 1:
            fill = tuple(max(0, c - r.randint(8, 25)) for c in bg)
        if fill:
            d.rectangle([xs[0], ys[i], xs[-1], ys[i + 1]], fill=fill)
    if style == "sheet":
        hc = (230, 230, 230) if not dark else (60, 60, 60)
        d.rectangle([0, top - rh, W, top], fill=hc)
        d.rectangle([0, top - rh, left, H], fill=hc)
        sf = font(LATIN[0], max(9, size - 2))
        for j in range(cols):
            d.text((xs[j] + widths[j] // 2 - 4, top - rh + 3), chr(65 + j), font=sf, fill=fg)
        for i in range(rows):
            d.text((8, ys[i] + 3), str(i + 1), font=sf, fill=fg)
    if style == "printout":
        pf = font(r.choice(LATIN), max(9, size - 1))
        label = r.choice(["Sheet", "sheet", "Page ", "Tabelle", ""]) + str(r.randint(0, 9))
        d.text((W - text_size(d, label, pf)[0] - r.randint(5, 40), r.randint(2, 12)), label,
               font=pf, fill=fg)
    if style == "plain" and r.random() < 0.4:
        y = ys[1] - 2
        d.line([xs[0] + pad, y, xs[-1] - pad, y], fill=fg, width=1)
    lw = r.choice([1, 1, 1, 2])
    if style in ("grid", "sheet", "zebra", "boxed") or (style == "header" and r.random() < 0.7):
        for y in ys:
            d.line([xs[0], y, xs[-1], y], fill=line, width=lw)
        if style != "zebra" or r.random() < 0.5:
            for x in xs:
                d.line([x, ys[0], x, ys[-1]], fill=line, width=lw)
    elif style == "hrules":
        for k, y in enumerate(ys):
            if k in (0, 1, rows) or r.random() < 0.5:
                d.line([xs[0], y, xs[-1], y], fill=line, width=lw if k not in (0, rows) else 2)
    align_right = [r.random() < 0.4 for _ in range(cols)]
    # merged cells: a cell spanning the next column (often in the header), its inner rule erased
    merged = set()
    if cols > 2 and r.random() < 0.35:
        for _ in range(r.randint(1, 3)):
            i = 0 if r.random() < 0.5 else r.randrange(rows)
            j = r.randrange(cols - 1)
            if (i, j - 1) in merged or (i, j + 1) in merged:
                continue
            merged.add((i, j))
            fill = head if (i == 0 and style in ("header", "boxed", "grid") and
                            img.getpixel((xs[j] + 2, ys[0] + 2)) == head) else img.getpixel(
                (xs[j] + 2, ys[i] + 2))
            d.rectangle([xs[j] + lw, ys[i] + lw, xs[j + 2] - lw, ys[i + 1] - 1], fill=fill)
            cells[i][j + 1] = None
    for i, row in enumerate(cells):
        for j, s in enumerate(row):
            if s is None:
                continue
            tw, _ = text_size(d, s, f)
            x = xs[j] + pad if not align_right[j] else xs[j + 1] - pad - tw
            if (i, j) in merged:
                x = (xs[j] + xs[j + 2] - tw) // 2
            col = fg
            if i == 0 and style in ("header", "boxed", "grid") and head[0] < 100:
                col = (255, 255, 255)
            d.text((x, ys[i] + (rh - size) // 2 - 1), s, font=f, fill=col)
    return img


MATH_PIECES = [r"\alpha", r"\beta", r"\gamma", r"\theta", r"\lambda", r"\mu", r"\pi", r"\sigma",
               r"\omega", r"\phi", "x", "y", "z", "a", "b", "c", "n", "k", "t", r"\Delta", "f(x)",
               "e", "i", "2", "3", r"\infty", r"\partial x", "dx"]
OPS = ["+", "-", "=", r"\cdot", r"\times", r"\leq", r"\geq", r"\approx", r"\neq", r"\pm", "<",
       ">", r"\in", r"\rightarrow"]


def math_atom(r, depth=0):
    x = r.random()
    if depth > 2 or x < 0.35:
        a = r.choice(MATH_PIECES)
        if r.random() < 0.3:
            a += "^{" + r.choice(["2", "3", "n", "k", "-1", r"\prime", "i"]) + "}"
        if r.random() < 0.2:
            a += "_{" + r.choice(["0", "1", "i", "j", "n", "k+1"]) + "}"
        return a
    if x < 0.5:
        return r"\frac{" + math_expr(r, depth + 1) + "}{" + math_expr(r, depth + 1) + "}"
    if x < 0.6:
        return r"\sqrt{" + math_expr(r, depth + 1) + "}"
    if x < 0.7:
        return (r.choice([r"\sum", r"\prod", r"\int", r"\oint"]) + "_{" + r.choice(
            ["i=1", "k=0", "0", "-\\infty", "n"]) + "}^{" + r.choice(["n", "N", "\\infty", "1",
                                                                   "T"]) + "}" + math_atom(
            r, depth + 1))
    if x < 0.78:
        return r"\left(" + math_expr(r, depth + 1) + r"\right)"
    if x < 0.85:
        return r.choice([r"\sin", r"\cos", r"\log", r"\exp", r"\lim_{x\to 0}", r"\max"]) + " " + \
            math_atom(r, depth + 1)
    if x < 0.9:
        return r"\mathbf{" + r.choice("xyvAB") + "}"
    return str(r.randint(1, 999))


def math_expr(r, depth=0):
    n = r.randint(1, 4 if depth == 0 else 2)
    out = [math_atom(r, depth)]
    for _ in range(n - 1):
        out.append(r.choice(OPS))
        out.append(math_atom(r, depth))
    return " ".join(out)


class MathPool:
    def __init__(self, r):
        self.r = r
        self.pool = []

    def get(self):
        r = self.r
        if len(self.pool) < 300 or r.random() < 0.15:
            im = self.render()
            if im is not None:
                if len(self.pool) >= 600:
                    self.pool[r.randrange(len(self.pool))] = im
                else:
                    self.pool.append(im)
                return im
        return r.choice(self.pool)

    def render(self):
        import matplotlib
        matplotlib.use("Agg")
        from matplotlib import mathtext  # noqa: F401
        import matplotlib.pyplot as plt
        r = self.r
        expr = math_expr(r)
        if r.random() < 0.5:
            expr = r.choice(["f(x)", "y", "E", "S_n", "F", r"\hat{y}", "L"]) + " = " + expr
        fontset = r.choice(["cm", "stix", "stixsans", "dejavusans", "dejavuserif", "cm"])
        fig = plt.figure(figsize=(0.01, 0.01))
        try:
            with plt.rc_context({"mathtext.fontset": fontset}):
                t = fig.text(0, 0, "$" + expr + "$", fontsize=r.choice([14, 18, 22, 28, 36]))
                buf = io.BytesIO()
                fig.savefig(buf, dpi=r.choice([72, 96, 120]), format="png",
                            bbox_inches="tight", pad_inches=0.02, transparent=True)
            del t
            buf.seek(0)
            im = Image.open(buf).convert("RGBA")
            im.load()
            return im
        except Exception:
            return None
        finally:
            plt.close(fig)


def draw_matrix(r, bg, fg):
    """A matrix or determinant: entries on a grid between brackets, with an optional name."""
    n, m = r.randint(2, 5), r.randint(2, 5)
    size = r.randint(14, 36)
    f = font(r.choice([p for p in LATIN if "Serif" in p or "C059" in p or "P052" in p] or LATIN),
             size)
    d0 = ImageDraw.Draw(Image.new("RGB", (4, 4)))
    entries = [[r.choice([str(r.randint(-9, 99)), r.choice("abcxyz") + "₁₂₃"[
        r.randrange(3)], "0", "1", "λ", "−" + str(r.randint(1, 9)), "⋯"])
        for _ in range(m)] for _ in range(n)]
    cw = max(text_size(d0, e, f)[0] for row in entries for e in row) + size
    rh = int(size * 1.6)
    name = r.random() < 0.5
    left = (size * 3 if name else 0) + r.randint(6, 30)
    W, H = left + cw * m + size + r.randint(6, 30), rh * n + 2 * r.randint(6, 24)
    img = Image.new("RGB", (W, H), bg)
    d = ImageDraw.Draw(img)
    top = (H - rh * n) // 2
    if name:
        d.text((r.randint(4, 10), top + rh * n // 2 - size // 2),
               r.choice("ABMX") + " =", font=f, fill=fg)
    lw = max(1, size // 12)
    x0, x1 = left, left + cw * m + size // 2
    kind = r.choice("[(|")
    for x, sgn in ((x0, 1), (x1, -1)):
        if kind == "[":
            d.line([x, top, x, top + rh * n], fill=fg, width=lw)
            d.line([x, top, x + sgn * size // 3, top], fill=fg, width=lw)
            d.line([x, top + rh * n, x + sgn * size // 3, top + rh * n], fill=fg, width=lw)
        elif kind == "(":
            box = [x - (size // 2 if sgn < 0 else 0), top, x + (size // 2 if sgn > 0 else 0),
                   top + rh * n]
            d.arc(box, 90 if sgn > 0 else 270, 270 if sgn > 0 else 90, fill=fg, width=lw)
        else:
            d.line([x, top, x, top + rh * n], fill=fg, width=lw)
    for i, row in enumerate(entries):
        for j, e in enumerate(row):
            tw = text_size(d, e, f)[0]
            d.text((x0 + size // 2 + j * cw + (cw - tw) // 2, top + i * rh + (rh - size) // 3), e,
                   font=f, fill=fg)
    return img


def draw_latex(r, pool):
    dark = r.random() < 0.1
    bg = dark_bg(r) if dark else light_bg(r)
    fg = ink(r, bg)
    if r.random() < 0.15:
        return draw_matrix(r, bg, fg)
    lines = r.choices([1, 2, 3, 4], [55, 25, 12, 8])[0]
    ims = []
    for _ in range(lines):
        m = pool.get()
        s = r.uniform(0.5, 1.6)
        m = m.resize((max(1, int(m.width * s)), max(1, int(m.height * s))), Image.BILINEAR)
        ims.append(m)
    gap = r.randint(4, 30)
    mx, my = r.randint(4, 60), r.randint(4, 40)
    eqno = r.random() < 0.2
    W = max(m.width for m in ims) + 2 * mx + (80 if eqno else 0)
    H = sum(m.height for m in ims) + gap * (lines - 1) + 2 * my
    img = Image.new("RGB", (W, H), bg)
    d = ImageDraw.Draw(img)
    y = my
    center = r.random() < 0.6
    ef = font(r.choice(LATIN), max(10, ims[0].height // 3))
    for k, m in enumerate(ims):
        alpha = m.split()[3]
        layer = Image.new("RGB", m.size, fg)
        x = (W - m.width) // 2 if center else mx
        img.paste(layer, (x, y), alpha)
        if eqno:
            d.text((W - 60, y + m.height // 3), f"({k + r.randint(1, 9)})", font=ef, fill=fg)
        y += m.height + gap
    return img


def zint_png(args, data):
    try:
        p = subprocess.run(["zint", "--direct", "--filetype=png", *args, "-d", data],
                           capture_output=True, timeout=10)
        if p.returncode != 0 or not p.stdout:
            return None
        im = Image.open(io.BytesIO(p.stdout)).convert("RGB")
        im.load()
        return im
    except Exception:
        return None


class BarcodePool:
    def __init__(self, r):
        self.r = r
        self.pool = []

    def get(self):
        r = self.r
        if len(self.pool) < 150 or r.random() < 0.2:
            im = self.make()
            if im is not None:
                if len(self.pool) >= 400:
                    self.pool[r.randrange(len(self.pool))] = im
                else:
                    self.pool.append(im)
                return im
        return r.choice(self.pool)

    def make(self):
        r = self.r
        kind = r.choice(["code128", "ean13", "upca", "code39", "itf", "codabar", "ean8",
                         "code93", "upce", "vin", "2of5", "2of5ind", "own"])
        digits = lambda n: "".join(r.choice(string.digits) for _ in range(n))  # noqa: E731
        scale = str(r.choice([1, 1.5, 2, 2.5, 3, 4]))
        height = str(r.randint(15, 80))
        common = ["--scale=" + scale, "--height=" + height]
        if r.random() < 0.3:
            common.append("--notext")
        if kind == "code128":
            data = "".join(r.choice(string.ascii_uppercase + string.digits + "-")
                           for _ in range(r.randint(4, 20)))
            return zint_png(["-b", "20", *common], data)
        if kind == "ean13":
            return zint_png(["-b", "13", *common], digits(12))
        if kind == "ean8":
            return zint_png(["-b", "13", *common], digits(7))
        if kind == "upca":
            return zint_png(["-b", "34", *common], digits(11))
        if kind == "code39":
            return zint_png(["-b", "8", *common], "".join(
                r.choice(string.ascii_uppercase + string.digits) for _ in range(r.randint(3, 12))))
        if kind == "itf":
            return zint_png(["-b", "3", *common], digits(2 * r.randint(3, 8)))
        if kind == "codabar":
            return zint_png(["-b", "18", *common], "A" + digits(r.randint(4, 12)) + "B")
        if kind == "upce":
            return zint_png(["-b", "37", *common], "0" + digits(6))
        if kind == "vin":
            return zint_png(["-b", "73", *common], "".join(
                r.choice("ABCDEFGHJKLMNPRSTUVWXYZ" + string.digits) for _ in range(17)))
        if kind == "2of5":
            return zint_png(["-b", "2", *common], digits(r.randint(4, 14)))
        if kind == "2of5ind":
            return zint_png(["-b", "7", *common], digits(r.randint(4, 14)))
        if kind == "code93":
            return zint_png(["-b", "25", *common], "".join(
                r.choice(string.ascii_uppercase + string.digits) for _ in range(r.randint(3, 12))))
        # own: random bars
        n = r.randint(30, 90)
        m = r.randint(1, 4)
        widths = [r.choice([1, 1, 2, 3, 4]) * m for _ in range(n)]
        W = sum(widths) + 20 * m
        H = r.randint(20, 120)
        im = Image.new("RGB", (W, H), (255, 255, 255))
        d = ImageDraw.Draw(im)
        x = 10 * m
        for k, w in enumerate(widths):
            if k % 2 == 0:
                d.rectangle([x, 0, x + w - 1, H], fill=(0, 0, 0))
            x += w
        return im


def draw_barcode(r, pool):
    b = pool.get()
    s = r.uniform(0.6, 2.5)
    b = b.resize((max(8, int(b.width * s)), max(8, int(b.height * s * r.uniform(0.6, 1.6)))),
                 r.choice([Image.NEAREST, Image.BILINEAR]))
    bg = light_bg(r)
    mode = r.choices(["plain", "label", "context"], [50, 30, 20])[0]
    if r.random() < 0.15:
        # coloured bars
        a = np.asarray(b).astype(np.float32) / 255
        c = np.array(rcolor(r, 0, 90), np.float32)
        a = a * (np.array(bg, np.float32) - c) + c
        b = Image.fromarray(a.astype(np.uint8))
    mx, my = r.randint(0, 40), r.randint(0, 30)
    extra = 0
    if mode == "label":
        extra = r.randint(20, 60)
    if mode == "context":
        extra = r.randint(30, 100)
    W, H = b.width + 2 * mx, b.height + 2 * my + extra
    img = Image.new("RGB", (W, H), bg)
    d = ImageDraw.Draw(img)
    top = my + (extra if r.random() < 0.5 else 0)
    img.paste(b, (mx, top))
    if extra:
        ty = my if top > my else top + b.height + 4
        f = font(r.choice(LATIN), r.randint(10, 18))
        t = " ".join(word(r) for _ in range(r.randint(1, 5))).upper()
        d.text((mx, ty), t, font=f, fill=ink(r, bg))
    if r.random() < 0.3:
        img = img.rotate(r.uniform(-8, 8), resample=Image.BILINEAR, expand=True, fillcolor=bg)
    return img


def draw_qrcode(r):
    import qrcode
    ec = r.choice([qrcode.constants.ERROR_CORRECT_L, qrcode.constants.ERROR_CORRECT_M,
                   qrcode.constants.ERROR_CORRECT_Q, qrcode.constants.ERROR_CORRECT_H])
    q = qrcode.QRCode(error_correction=ec, box_size=r.randint(1, 10), border=r.randint(0, 6))
    kind = r.random()
    if kind < 0.4:
        data = "https://" + "".join(r.choice(string.ascii_lowercase) for _ in range(
            r.randint(3, 12))) + ".com/" + "".join(r.choice(string.ascii_letters + string.digits)
                                                   for _ in range(r.randint(0, 60)))
    elif kind < 0.7:
        data = sentence(r, r.randint(2, 30))
    else:
        data = "".join(r.choice(string.digits) for _ in range(r.randint(5, 200)))
    q.add_data(data)
    q.make(fit=True)
    bg = (255, 255, 255) if r.random() < 0.7 else light_bg(r)
    fg = (0, 0, 0) if r.random() < 0.7 else rcolor(r, 0, 100)
    im = q.make_image(fill_color=fg, back_color=bg).convert("RGB")
    target = r.randint(60, 700)
    im = im.resize((target, target), r.choice([Image.NEAREST, Image.BILINEAR]))
    if r.random() < 0.15:
        d = ImageDraw.Draw(im)
        c = target // 2
        s = target // r.randint(6, 10)
        d.rectangle([c - s, c - s, c + s, c + s], fill=rcolor(r, 0, 255))
    mode = r.choices(["plain", "caption", "card"], [60, 25, 15])[0]
    if mode == "plain":
        m = r.randint(0, 30)
        img = Image.new("RGB", (target + 2 * m, target + 2 * m), bg)
        img.paste(im, (m, m))
    else:
        pad = r.randint(10, 50)
        cap = r.randint(int(target * 0.1), int(target * 0.4)) + 10
        side = r.random() < 0.3
        W = target + 2 * pad + (int(target * r.uniform(0.2, 0.6)) if side else 0)
        H = target + 2 * pad + (0 if side else cap)
        cbg = light_bg(r)
        img = Image.new("RGB", (W, H), cbg)
        img.paste(im, (pad, pad))
        d = ImageDraw.Draw(img)
        cj = r.random() < 0.5
        f = cjk_font(r, r.randint(11, 20)) if cj else font(r.choice(LATIN), r.randint(11, 20))
        y = target + pad + 5 if not side else pad
        x = pad if not side else target + 2 * pad
        for _ in range(r.randint(1, 3)):
            t = cjk_text(r, r.randint(4, 10)) if cj else " ".join(word(r) for _ in range(3))
            d.text((x, y), t, font=f, fill=ink(r, cbg))
            y += int(f.size * 1.5)
    if r.random() < 0.2:
        img = img.rotate(r.uniform(-10, 10), resample=Image.BILINEAR, expand=True, fillcolor=bg)
    return img


def face(r, w, h, bgc):
    im = Image.new("RGB", (w, h), bgc)
    d = ImageDraw.Draw(im)
    skin = r.choice([(241, 194, 168), (224, 172, 135), (198, 134, 96), (141, 85, 60),
                     (255, 220, 190)])
    hair = rcolor(r, 10, 80)
    cx = w // 2
    d.ellipse([cx - w * 0.45, h * 0.72, cx + w * 0.45, h * 1.4],
              fill=rcolor(r, 20, 120))  # shoulders
    d.rectangle([cx - w * 0.09, h * 0.55, cx + w * 0.09, h * 0.78], fill=skin)
    d.ellipse([cx - w * 0.3, h * 0.08, cx + w * 0.3, h * 0.45], fill=hair)
    d.ellipse([cx - w * 0.25, h * 0.15, cx + w * 0.25, h * 0.68], fill=skin)
    for ex in (-0.1, 0.1):
        d.ellipse([cx + w * ex - 3, h * 0.38 - 2, cx + w * ex + 3, h * 0.38 + 2], fill=(30, 30, 30))
    d.line([cx - w * 0.07, h * 0.56, cx + w * 0.07, h * 0.56], fill=(150, 60, 60), width=2)
    return im.filter(ImageFilter.GaussianBlur(r.uniform(0, 1.2)))


def card_base(r, W, H):
    c1 = np.array(rcolor(r, 200, 250), np.float32)
    c2 = np.array(rcolor(r, 200, 250), np.float32)
    t = np.linspace(0, 1, W, dtype=np.float32)[None, :, None]
    u = np.linspace(0, 1, H, dtype=np.float32)[:, None, None]
    a = c1 * (1 - t) + c2 * t
    a = a + 12 * np.sin(u * r.uniform(10, 60) + t * r.uniform(5, 40))
    img = Image.fromarray(np.clip(np.broadcast_to(a, (H, W, 3)), 0, 255).astype(np.uint8))
    d = ImageDraw.Draw(img)
    for _ in range(r.randint(0, 30)):
        x, y = r.randint(0, W), r.randint(0, H)
        rr = r.randint(10, W // 3)
        d.arc([x - rr, y - rr, x + rr, y + rr], 0, 360, fill=tuple(
            int(v) for v in np.clip(c1 - 20, 0, 255)))
    return img


def emblem(d, r, x, y, s):
    """An invented seal: a ring or shield in two colours with a simple figure inside."""
    c1 = rcolor(r, 60, 220)
    c2 = rcolor(r, 150, 255)
    if r.random() < 0.5:
        d.ellipse([x, y, x + s, y + s], fill=c1, outline=c2, width=max(1, s // 20))
    else:
        d.polygon([(x, y), (x + s, y), (x + s, y + s * 0.6), (x + s / 2, y + s), (x, y + s * 0.6)],
                  fill=c1, outline=c2)
    cx, cy = x + s / 2, y + s / 2
    k = r.randint(3, 8)
    rad = s * r.uniform(0.18, 0.3)
    pts = []
    for i in range(2 * k):
        a = -math.pi / 2 + i * math.pi / k
        rr = rad if i % 2 == 0 else rad * r.uniform(0.3, 0.7)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d.polygon(pts, fill=c2)


def draw_idcard(r, front):
    W = r.randint(320, 1000)
    H = int(W / r.uniform(1.5, 1.65))
    card = card_base(r, W, H)
    d = ImageDraw.Draw(card)
    cjk = r.random() < 0.75
    fs = max(9, int(H * r.uniform(0.045, 0.065)))
    fg = (20, 20, 20) if r.random() < 0.8 else (40, 40, 110)
    lab = (60, 110, 170) if r.random() < 0.6 else fg
    if front:
        pw, ph = int(W * r.uniform(0.25, 0.32)), int(H * r.uniform(0.5, 0.62))
        px = W - pw - int(W * 0.06) if r.random() < 0.8 else int(W * 0.05)
        py = int(H * r.uniform(0.1, 0.2))
        card.paste(face(r, pw, ph, rcolor(r, 200, 255)), (px, py))
        tx = int(W * 0.06) if px > W / 2 else px + pw + int(W * 0.05)
        y = int(H * 0.1)
        labels = (["姓名", "性别", "出生", "住址"] if cjk else
                  ["Name", "Sex", "Date of birth", "Address"])
        for k, l in enumerate(labels):
            f = cjk_font(r, fs) if cjk else font(r.choice(LATIN), fs)
            d.text((tx, y), l, font=f, fill=lab)
            val = cjk_text(r, r.randint(2, 10)) if cjk else " ".join(
                word(r).capitalize() for _ in range(r.randint(1, 3)))
            if k == 1:
                val = (r.choice("男女") + "  民族  " + cjk_text(r, 1)) if cjk else r.choice("MF")
            if k == 2:
                val = f"{r.randint(1940, 2010)} 年 {r.randint(1, 12)} 月 {r.randint(1, 28)} 日" \
                    if cjk else f"{r.randint(1, 28):02d}.{r.randint(1, 12):02d}.{r.randint(1940, 2010)}"
            d.text((tx + int(fs * 3.2), y), val, font=f, fill=fg)
            y += int(fs * (1.8 if k < 3 else 1.5))
            if k == 3 and r.random() < 0.7:
                d.text((tx + int(fs * 3.2), y), cjk_text(r, r.randint(3, 10)) if cjk else
                       sentence(r, 3), font=f, fill=fg)
                y += int(fs * 1.5)
        f = font(r.choice(MONO + LATIN), int(fs * 1.2))
        idl = "证件号码" if cjk else "ID No."
        d.text((int(W * 0.06), int(H * 0.82)), idl, font=cjk_font(r, fs) if cjk else f, fill=lab)
        d.text((int(W * 0.06) + int(fs * 7), int(H * 0.81)),
               "".join(r.choice(string.digits) for _ in range(18)), font=f, fill=fg)
    else:
        style = r.random()
        if style < 0.7:
            s = int(H * r.uniform(0.22, 0.32))
            emblem(d, r, int(W * 0.07), int(H * 0.08), s)
            tf = cjk_font(r, int(fs * 2)) if cjk else font(r.choice(LATIN), int(fs * 1.8))
            # invented issuers: random words, never a real state's name
            t1 = cjk_text(r, r.randint(4, 7)) if cjk else " ".join(word(r).upper() for _ in range(3))
            t2 = r.choice(["身份证", "身份证明卡", "居住证"]) if cjk else "IDENTITY CARD"
            d.text((int(W * 0.07) + s + int(W * 0.05), int(H * 0.12)), t1, font=tf, fill=fg)
            d.text((int(W * 0.07) + s + int(W * 0.05), int(H * 0.12) + int(fs * 2.8)), t2,
                   font=cjk_font(r, int(fs * 2.6)) if cjk else tf, fill=fg)
            y = int(H * 0.68)
            for l in (["签发机关", "有效期限"] if cjk else ["Authority", "Valid until"]):
                f = cjk_font(r, fs) if cjk else font(r.choice(LATIN), fs)
                d.text((int(W * 0.25), y), l, font=f, fill=lab)
                v = (cjk_text(r, r.randint(5, 9)) + "公安局") if l == "签发机关" else (
                    f"{r.randint(2005, 2025)}.{r.randint(1, 12):02d}.{r.randint(1, 28):02d}-"
                    f"{r.randint(2026, 2045)}.{r.randint(1, 12):02d}.{r.randint(1, 28):02d}")
                if not cjk and l == "Authority":
                    v = sentence(r, 3)
                d.text((int(W * 0.25) + int(fs * 5), y), v, font=f, fill=fg)
                y += int(fs * 1.9)
        else:
            # a back with a stripe and a machine-readable zone
            d.rectangle([0, int(H * 0.08), W, int(H * 0.28)], fill=rcolor(r, 10, 50))
            f = font(r.choice(MONO), max(9, int(H * 0.07)))
            y = int(H * 0.6)
            for _ in range(3):
                d.text((int(W * 0.05), y), "".join(r.choice(string.ascii_uppercase + "<<<<" +
                                                            string.digits) for _ in range(30)),
                       font=f, fill=fg)
                y += int(H * 0.11)
            f2 = font(r.choice(LATIN), fs)
            d.text((int(W * 0.05), int(H * 0.35)), sentence(r, 6), font=f2, fill=fg)
    # rounded corners on a background: a scan or a photo
    mask = Image.new("L", (W, H), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, W - 1, H - 1], radius=int(H * 0.05), fill=255)
    mode = r.random()
    if mode < 0.3:
        out = Image.new("RGB", (W, H), light_bg(r))
        out.paste(card, (0, 0), mask)
        return out
    m = r.uniform(0.03, 0.35)
    BW, BH = int(W * (1 + m)), int(H * (1 + m * r.uniform(0.5, 1.5)))
    bgc = rcolor(r, 30, 230)
    a = np.full((BH, BW, 3), bgc, np.float32) + np.random.default_rng(r.randint(0, 1 << 30)).normal(
        0, r.uniform(0, 12), (BH, BW, 1)).astype(np.float32)
    out = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8))
    rot = r.uniform(-8, 8) if r.random() < 0.6 else 0
    cm = Image.new("RGBA", (W, H))
    cm.paste(card, (0, 0))
    cm.putalpha(mask)
    if rot:
        cm = cm.rotate(rot, resample=Image.BILINEAR, expand=True)
    ox = max(0, (BW - cm.width) // 2 + r.randint(-10, 10))
    oy = max(0, (BH - cm.height) // 2 + r.randint(-10, 10))
    out.paste(cm, (ox, oy), cm)
    return out


# --- finishing -------------------------------------------------------------------------------


def finish(r, img, keep=0.7):
    """Screen-like or photo-like degradations, then JPEG at the compressor's quality."""
    if r.random() < 0.15 and img.width > 40 and img.height > 40:
        # a selection that cuts through the content
        w, h = int(img.width * r.uniform(keep, 1)), int(img.height * r.uniform(keep, 1))
        x, y = r.randint(0, img.width - w), r.randint(0, img.height - h)
        img = img.crop((x, y, x + w, y + h))
    if r.random() < 0.15:
        s = r.uniform(0.5, 0.9)
        small = img.resize((max(1, int(img.width * s)), max(1, int(img.height * s))),
                           Image.BILINEAR)
        img = small.resize(img.size, Image.BILINEAR)
    if r.random() < 0.1:
        img = img.filter(ImageFilter.GaussianBlur(r.uniform(0.3, 1.2)))
    # the compressor scales the shorter side down to 1080 when both sides are larger
    W, H = img.size
    if W >= 1080 and H >= 1080:
        kx, ky = 1080 / W, 1080 / H
        if kx > ky:
            img = img.resize((1080, int(H * kx)), Image.BILINEAR)
        else:
            img = img.resize((int(W * ky), 1080), Image.BILINEAR)
    buf = io.BytesIO()
    img.save(buf, "JPEG", quality=r.choice([60, 60, 60, 75, 90]))
    buf.seek(0)
    out = Image.open(buf).convert("RGB")
    out.load()
    return out


class Generator:
    def __init__(self, seed):
        self.r = random.Random(seed)
        self.math = MathPool(self.r)
        self.bars = BarcodePool(self.r)

    def draw(self, label):
        r = self.r
        name = LABELS[label]
        if name == "barcode":
            img = draw_barcode(r, self.bars)
        elif name == "idcardbg":
            img = draw_idcard(r, False)
        elif name == "idcardfg":
            img = draw_idcard(r, True)
        elif name == "latex":
            img = draw_latex(r, self.math)
        elif name == "qrcode":
            img = draw_qrcode(r)
        elif name == "table":
            img = draw_table(r)
        else:
            img = draw_text(r)
        return finish(r, img, 0.88 if name in ("barcode", "qrcode") else 0.7)

    def sample(self, label, side=SIDE):
        return to_uint8_input(self.draw(label), side)


def write_chunks(out, seed, chunks, chunk_size, side, start, keep):
    os.makedirs(out, exist_ok=True)
    g = Generator(seed)
    for c in range(start, start + chunks):
        name = os.path.join(out, f"chunk-{seed:03d}-{c:05d}.npz")
        if os.path.exists(name):
            continue
        xs = np.empty((chunk_size, side, side, 3), np.uint8)
        ys = np.empty((chunk_size,), np.uint8)
        t = time.time()
        for i in range(chunk_size):
            lab = i % len(LABELS)
            xs[i] = g.sample(lab, side)
            ys[i] = lab
        tmp = name + ".tmp.npz"
        np.savez(tmp, x=xs, y=ys)
        os.replace(tmp, name)
        print(f"{name} {chunk_size / (time.time() - t):.1f} img/s", flush=True)
        if keep:
            old = sorted(glob.glob(os.path.join(out, f"chunk-{seed:03d}-*.npz")))
            for f in old[:-keep]:
                os.remove(f)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--chunks", type=int, default=100)
    ap.add_argument("--start", type=int, default=0)
    ap.add_argument("--chunk-size", type=int, default=512)
    ap.add_argument("--side", type=int, default=SIDE)
    ap.add_argument("--keep", type=int, default=0, help="keep only the newest KEEP chunks")
    ap.add_argument("--preview", help="write one PNG per class (drawn, before sampling) to DIR")
    a = ap.parse_args()
    if a.preview:
        os.makedirs(a.preview, exist_ok=True)
        g = Generator(a.seed)
        for k in range(a.chunks):
            for lab in range(len(LABELS)):
                img = g.draw(lab)
                img.save(os.path.join(a.preview, f"{LABELS[lab]}-{k}.png"))
                Image.fromarray(to_uint8_input(img)).save(
                    os.path.join(a.preview, f"{LABELS[lab]}-{k}-in.png"))
        return
    write_chunks(a.out, a.seed, a.chunks, a.chunk_size, a.side, a.start, a.keep)


if __name__ == "__main__":
    sys.exit(main())
