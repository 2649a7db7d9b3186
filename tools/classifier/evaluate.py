"""Accuracy of a checkpoint: per class and a confusion matrix, on held-out synthetic chunks and
on a folder of real images whose file names start with their label ("table-calc-1.png").

    evaluate.py CHECKPOINT --chunks 'DIR/chunk-999-*.npz' --real DIR [--markdown]
"""

import argparse
import glob
import os

import numpy as np
import torch
from PIL import Image

from export import load
from synth import LABELS, to_input


def predict(model, batch):
    with torch.no_grad():
        x = torch.from_numpy(np.ascontiguousarray(batch)).permute(0, 3, 1, 2).float()
        return torch.softmax(model(x), 1).numpy()


def report(title, truth, pred, names=None, markdown=False):
    n = len(LABELS)
    cm = np.zeros((n, n), np.int64)
    for t, p in zip(truth, pred):
        cm[t, p] += 1
    total = cm.trace() / max(1, cm.sum())
    print(f"\n### {title}: {cm.trace()} of {cm.sum()} right ({100 * total:.1f} %)\n")
    head = "| true \\ predicted | " + " | ".join(LABELS) + " | accuracy |"
    print(head)
    print("|" + "---|" * (n + 2))
    for i in range(n):
        if cm[i].sum() == 0:
            continue
        acc = 100 * cm[i, i] / cm[i].sum()
        print(f"| {LABELS[i]} | " + " | ".join(str(v) for v in cm[i]) + f" | {acc:.1f} % |")
    if names is not None:
        wrong = [(nm, LABELS[t], LABELS[p]) for nm, t, p in zip(names, truth, pred) if t != p]
        if wrong:
            print("\nMisclassified:\n")
            for nm, t, p in wrong:
                print(f"- {nm}: {t} read as {p}")
    return total


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("checkpoint")
    ap.add_argument("--chunks")
    ap.add_argument("--real")
    ap.add_argument("--threads", type=int, default=4)
    a = ap.parse_args()
    torch.set_num_threads(a.threads)
    model = load(a.checkpoint)
    if a.chunks:
        truth, pred = [], []
        for f in sorted(glob.glob(a.chunks)):
            z = np.load(f)
            x = z["x"].astype(np.float32) / 127.5 - 1.0
            for i in range(0, len(x), 64):
                pred += list(predict(model, x[i:i + 64]).argmax(1))
            truth += list(z["y"])
        report("Held-out synthetic images", truth, pred)
    if a.real:
        names, truth, pred = [], [], []
        for f in sorted(glob.glob(os.path.join(a.real, "*.png"))):
            name = os.path.basename(f)
            label = name.split("-")[0]
            if label not in LABELS:
                continue
            x = to_input(Image.open(f))[None]
            pred.append(int(predict(model, x).argmax(1)[0]))
            truth.append(LABELS.index(label))
            names.append(name)
        report("Real images", truth, pred, names)


if __name__ == "__main__":
    main()
