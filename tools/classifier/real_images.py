"""Real images for checking the classifier, made by other programs than the training images:
documents and spreadsheets rendered by LibreOffice (headless), formulas and tables typeset by
groff (eqn, tbl), QR codes by qrencode, barcodes by GNU barcode, all rasterised by poppler or
Ghostscript and cut out as a user would select them. Screenshots of the client's own windows
are added by screenshots.sh. File names start with the label.

    real_images.py OUTDIR
"""

import os
import random
import subprocess
import sys
import tempfile

import numpy as np

from PIL import Image, ImageOps

r = random.Random(31337)
OUT = sys.argv[1]
TMP = tempfile.mkdtemp(prefix="classifier-real-")
PROFILE = "file://" + os.path.join(TMP, "lo-profile")
os.makedirs(OUT, exist_ok=True)


def run(*cmd, **kw):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)


def cut(img, margin=None, bg=(255, 255, 255)):
    """The content's bounding box with a margin, as a screen selection would take it."""
    img = img.convert("RGB")
    # the first block of content only: a page's footer (a page number) is not selected
    rows = np.asarray(img.convert("L")).min(axis=1) < 250
    gap = max(40, img.height // 8)
    ys = np.flatnonzero(rows)
    if len(ys):
        end = ys[0]
        for y in ys[1:]:
            if y - end > gap:
                break
            end = y
        img = img.crop((0, 0, img.width, end + 1))
    box = ImageOps.invert(img).getbbox()
    if not box:
        return img
    m = r.randint(6, 30) if margin is None else margin
    x0, y0, x1, y1 = box
    out = Image.new("RGB", (x1 - x0 + 2 * m, y1 - y0 + 2 * m), bg)
    out.paste(img.crop(box), (m, m))
    return out


def save(img, label, name):
    path = os.path.join(OUT, f"{label}-{name}.png")
    img.save(path)
    print(path, img.size)


def pdf_pages(pdf, dpi):
    base = os.path.join(TMP, "page")
    run("pdftoppm", "-r", str(dpi), "-png", "-f", "1", "-l", "1", pdf, base)
    name = [f for f in os.listdir(TMP) if f.startswith("page") and f.endswith(".png")][0]
    img = Image.open(os.path.join(TMP, name)).convert("RGB")
    os.remove(os.path.join(TMP, name))
    return img


def office(src_name, content, dpi):
    src = os.path.join(TMP, src_name)
    with open(src, "w", encoding="utf-8") as fh:
        fh.write(content)
    # HTML goes through Writer's own import: its web layout leaves plain paragraphs out of PDFs
    infilter = ["--infilter=HTML (StarWriter)"] if src.endswith(".html") else []
    run("soffice", f"-env:UserInstallation={PROFILE}", "--headless", *infilter, "--convert-to",
        "pdf", "--outdir", TMP, src)
    return pdf_pages(os.path.splitext(src)[0] + ".pdf", dpi)


def ps_image(ps, dpi):
    png = ps + ".png"
    run("gs", "-q", "-dSAFER", "-sDEVICE=png16m", f"-r{dpi}", "-o", png, ps)
    return Image.open(png).convert("RGB")


PARAS = [
    "Offline recognition reads the screenshot line by line and keeps every line in reading "
    "order. The result can be copied, exported as a Word document, or checked against the "
    "original image before it is sent anywhere.",
    "When the network is unavailable, the client falls back to the local engine. Tables and "
    "formulas are then read as plain text, while QR codes and barcodes are still decoded.",
    "Der schnelle braune Fuchs springt über den faulen Hund. Zwölf Boxkämpfer jagen Viktor "
    "quer über den großen Sylter Deich.",
    "离线识别会逐行读取截图中的文字，并按照阅读顺序保留每一行。识别结果可以复制，也可以导出为文档。",
    "Le client garde la langue choisie pour chaque image et affiche le résultat dès que la "
    "reconnaissance est terminée, sans attendre les autres images de la liste.",
]


def documents():
    fonts = ["Liberation Serif", "Liberation Sans", "DejaVu Sans", "Noto Sans CJK SC",
             "DejaVu Serif"]
    for k in range(6):
        font = fonts[k % len(fonts)]
        size = [10, 11, 12, 14, 16, 9][k]
        paras = "".join(f"<p>{PARAS[(k + j) % len(PARAS)]}</p>" for j in range(r.randint(1, 4)))
        heading = "<h2>Recognition notes</h2>" if k % 2 == 0 else ""
        html = (f"<html><body style=\"font-family:'{font}';font-size:{size}pt\">{heading}"
                f"{paras}</body></html>")
        save(cut(office(f"text{k}.html", html, r.choice([96, 110, 130]))), "text", f"writer-{k}")
    # one line of a document, as a wide strip
    page = office("line.html", f"<html><body><p>{PARAS[0][:90]}</p></body></html>", 120)
    save(cut(page, 4), "text", "writer-line")


def tables():
    rows = [["Item", "Quantity", "Price", "Date"], ["Paper A4", "12", "4.50", "2026-01-12"],
            ["Toner", "2", "61.20", "2026-02-03"], ["Stapler", "1", "8.99", "2026-02-17"],
            ["Folders", "40", "0.35", "2026-03-01"], ["Labels", "6", "2.10", "2026-03-09"],
            ["Pens", "24", "0.80", "2026-03-22"]]
    styles = [
        ('border="1" cellpadding="4"', ""),
        ('border="1" cellpadding="2" style="border-collapse:collapse"', "background:#cfe2f3"),
        ('cellpadding="6" style="border-top:2px solid black;border-bottom:2px solid black"',
         "border-bottom:1px solid black"),
        ('border="1" cellpadding="8"', "background:#444;color:white"),
        ('border="1" cellpadding="3" style="font-family:\'Noto Sans CJK SC\'"', ""),
    ]
    for k, (attrs, head) in enumerate(styles):
        data = rows[: r.randint(4, len(rows))]
        if k == 4:
            data = [["名称", "数量", "单价", "日期"]] + rows[1:5]
        body = "".join(
            "<tr>" + "".join(f'<td style="{head if i == 0 else ""}">{c}</td>' for c in row) +
            "</tr>" for i, row in enumerate(data))
        html = f"<html><body><table {attrs}>{body}</table></body></html>"
        save(cut(office(f"table{k}.html", html, r.choice([96, 110, 130]))), "table", f"writer-{k}")
    # spreadsheets exported as they print
    for k in range(2):
        csv = "\n".join(",".join(row) for row in rows[: 5 + k])
        save(cut(office(f"sheet{k}.csv", csv, 120)), "table", f"calc-{k}")
    # groff tbl
    for k, fmt in enumerate(["allbox", "box", "center"]):
        src = ".TS\n" + fmt + " tab(@);\nl n n l.\n" + "\n".join("@".join(row) for row in rows[:6]) \
            + "\n.TE\n"
        ps = os.path.join(TMP, f"tbl{k}.ps")
        with open(ps, "wb") as fh:
            fh.write(subprocess.run(["groff", "-t", "-Tps"], input=src.encode(),
                                    capture_output=True, check=True).stdout)
        save(cut(ps_image(ps, r.choice([110, 150]))), "table", f"groff-{k}")


FORMULAS = [
    "x = {-b +- sqrt {b sup 2 - 4ac}} over {2a}",
    "sum from {i=1} to n i = {n(n+1)} over 2",
    "int from 0 to inf e sup {-x sup 2} dx = sqrt pi over 2",
    "f(x) = a sub 0 + sum from {k=1} to inf ( a sub k cos kx + b sub k sin kx )",
    "e sup {i pi} + 1 = 0",
    "lim from {n -> inf} ( 1 + 1 over n ) sup n = e",
    "sigma = sqrt { 1 over N sum from {i=1} to N ( x sub i - mu ) sup 2 }",
]


def formulas():
    for k, f in enumerate(FORMULAS):
        src = ".EQ\n" + f + "\n.EN\n"
        ps = os.path.join(TMP, f"eqn{k}.ps")
        with open(ps, "wb") as fh:
            fh.write(subprocess.run(["groff", "-e", "-Tps"], input=src.encode(),
                                    capture_output=True, check=True).stdout)
        save(cut(ps_image(ps, r.choice([150, 200, 250]))), "latex", f"eqn-{k}")


def qrcodes():
    data = ["https://example.org/vostrel/download", "WIFI:S:office;T:WPA;P:correct-horse;;",
            "The quick window decodes QR codes offline.", "1234567890123456",
            "mailto:someone@example.org", "BEGIN:VCARD\nFN:Test Person\nTEL:+100000000\nEND:VCARD"]
    for k, d in enumerate(data):
        png = os.path.join(TMP, f"qr{k}.png")
        run("qrencode", "-o", png, "-s", str(r.randint(3, 10)), "-m", str(r.randint(1, 6)),
            "-l", r.choice("LMQH"), d)
        img = Image.open(png).convert("RGB")
        if k == 5:
            # a code on a poster-like card with a caption
            card = Image.new("RGB", (img.width + 60, img.height + 90), (250, 246, 235))
            card.paste(img, (30, 30))
            img = card
        save(img, "qrcode", f"qrencode-{k}")


def barcodes():
    codes = [("ean13", "400638133393"), ("upc", "03600029145"), ("128", "VOSTREL-2026"),
             ("39", "CODE39 TEST"), ("i25", "12345678"), ("ean8", "9638507"),
             ("cbr", "A40156B")]
    for k, (enc, data) in enumerate(codes):
        ps = os.path.join(TMP, f"bar{k}.ps")
        run("barcode", "-b", data, "-e", enc, "-o", ps, "-E")
        save(cut(ps_image(ps, r.choice([150, 200, 300]))), "barcode", f"gnu-{enc}")


documents()
tables()
formulas()
qrcodes()
barcodes()
