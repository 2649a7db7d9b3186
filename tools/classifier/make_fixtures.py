"""The web tests' fixtures for the exported model: one drawn image per class (from a seed no
training run uses), stored as gzip-compressed binary PPM, and the float PyTorch model's scores
for each, which the page's quantised model must reproduce.

    make_fixtures.py CHECKPOINT OUTDIR
"""

import gzip
import io
import json
import os
import sys

import numpy as np
import torch

from export import load
from synth import LABELS, Generator, to_input

SEED = 4242
MAX_PIXELS = 200_000


def ppm_gz(img, path):
    buf = io.BytesIO()
    img.convert("RGB").save(buf, "PPM")
    with gzip.open(path, "wb", compresslevel=9) as fh:
        fh.write(buf.getvalue())


def main():
    model = load(sys.argv[1])
    out = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    g = Generator(SEED)
    expected = {}
    for label, name in enumerate(LABELS):
        for _ in range(50):
            img = g.draw(label)
            if img.width * img.height > MAX_PIXELS:
                continue
            x = torch.from_numpy(to_input(img)[None]).permute(0, 3, 1, 2)
            with torch.no_grad():
                p = torch.softmax(model(x), 1)[0].numpy()
            if int(np.argmax(p)) == label:
                break
        else:
            sys.exit(f"no small {name} image is classified right")
        file = f"{name}.ppm.gz"
        ppm_gz(img, os.path.join(out, file))
        expected[file] = {"label": name, "width": img.width, "height": img.height,
                          "scores": [round(float(v), 7) for v in p]}
        print(file, img.size, f"{p[label]:.4f}")
    with open(os.path.join(out, "expected.json"), "w") as fh:
        json.dump(expected, fh, indent=1)
        fh.write("\n")


if __name__ == "__main__":
    main()
