"""Train the image-kind classifier (MobileNetV2 1.0, seven classes) on the synthetic chunks.

The learning rate follows a cosine from --lr to --lr-end over the wall-clock window
[--t0, --t1] (UTC, HH:MM), so that a run stopped and resumed keeps its schedule and ends on
time. A checkpoint is written every --every seconds to --work; a run resumes from the last one.

    train.py --data DIR --work DIR --res 128 --t0 16:00 --t1 17:00 --lr 2e-3 --lr-end 2e-4
"""

import argparse
import datetime
import glob
import math
import os
import random
import sys
import time

import numpy as np
import torch
import torch.nn as nn
import torch.nn.functional as F

from model import make_model

LABELS = ["barcode", "idcardbg", "idcardfg", "latex", "qrcode", "table", "text"]


def utc_at(hhmm):
    now = datetime.datetime.now(datetime.timezone.utc)
    h, m = map(int, hhmm.split(":"))
    t = now.replace(hour=h, minute=m, second=0, microsecond=0)
    return t.timestamp()


class Buffer:
    """The most recent chunks in memory; batches are drawn from all of them."""

    def __init__(self, data, size, rng):
        self.data, self.size, self.rng = data, size, rng
        self.loaded = {}
        self.seen = set()

    def refresh(self):
        files = sorted(glob.glob(os.path.join(self.data, "chunk-*.npz")), key=os.path.getmtime)
        new = [f for f in files if f not in self.seen]
        for f in new[-4:]:
            try:
                z = np.load(f)
                self.loaded[f] = (z["x"], z["y"])
            except Exception:
                continue
            self.seen.add(f)
            while len(self.loaded) > self.size:
                del self.loaded[next(iter(self.loaded))]
        return len(new)

    def batch(self, n):
        keys = list(self.loaded)
        xs, ys = [], []
        for _ in range(n):
            x, y = self.loaded[keys[self.rng.randrange(len(keys))]]
            i = self.rng.randrange(len(y))
            xs.append(x[i])
            ys.append(y[i])
        return np.stack(xs), np.array(ys, np.int64)


def to_tensor(x, res):
    t = torch.from_numpy(x).permute(0, 3, 1, 2).float().div_(127.5).sub_(1.0)
    if res != t.shape[-1]:
        t = F.interpolate(t, size=(res, res), mode="bilinear", align_corners=False,
                          antialias=True)
    return t.contiguous()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--res", type=int, default=128)
    ap.add_argument("--batch", type=int, default=48)
    ap.add_argument("--t0", required=True)
    ap.add_argument("--t1", required=True)
    ap.add_argument("--lr", type=float, default=2e-3)
    ap.add_argument("--lr-end", type=float, default=1e-4)
    ap.add_argument("--warmup", type=int, default=300)
    ap.add_argument("--every", type=int, default=240)
    ap.add_argument("--threads", type=int, default=6)
    ap.add_argument("--buffer", type=int, default=40)
    ap.add_argument("--seed", type=int, default=20261231)
    ap.add_argument("--init", help="start from this checkpoint's weights (new phase)")
    ap.add_argument("--class-weight", action="append", default=[], metavar="LABEL=W",
                    help="weigh a class's loss (the one that lags behind the others)")
    a = ap.parse_args()

    torch.set_num_threads(a.threads)
    torch.manual_seed(a.seed)
    rng = random.Random(a.seed)
    os.makedirs(a.work, exist_ok=True)
    last = os.path.join(a.work, f"last-{a.res}.pt")

    model = make_model()
    opt = torch.optim.AdamW(model.parameters(), lr=a.lr, weight_decay=0.02)
    step = 0
    if os.path.exists(last):
        ck = torch.load(last)
        model.load_state_dict(ck["model"])
        opt.load_state_dict(ck["opt"])
        step = ck["step"]
        rng.setstate(ck["rng"])
        print(f"resumed at step {step}", flush=True)
    elif a.init:
        ck = torch.load(a.init)
        model.load_state_dict(ck["model"])
        print(f"initialised from {a.init}", flush=True)

    t0, t1 = utc_at(a.t0), utc_at(a.t1)
    buf = Buffer(a.data, a.buffer, rng)
    while buf.refresh() == 0 and not buf.loaded:
        time.sleep(5)
    model.train()
    weights = torch.ones(len(LABELS))
    for item in a.class_weight:
        name, w = item.split("=")
        weights[LABELS.index(name)] = float(w)
    crit = nn.CrossEntropyLoss(weight=weights, label_smoothing=0.05)
    last_save = time.time()
    run_loss, run_acc, n_run, t_run = 0.0, 0.0, 0, time.time()
    while True:
        now = time.time()
        frac = min(1.0, max(0.0, (now - t0) / max(1.0, t1 - t0)))
        lr = a.lr_end + (a.lr - a.lr_end) * 0.5 * (1 + math.cos(math.pi * frac))
        if step < a.warmup:
            lr *= (step + 1) / a.warmup
        for g in opt.param_groups:
            g["lr"] = lr
        if step % 50 == 0:
            buf.refresh()
        x, y = buf.batch(a.batch)
        xt, yt = to_tensor(x, a.res), torch.from_numpy(y)
        out = model(xt)
        loss = crit(out, yt)
        opt.zero_grad(set_to_none=True)
        loss.backward()
        opt.step()
        step += 1
        run_loss += loss.item()
        run_acc += (out.argmax(1) == yt).float().mean().item()
        n_run += 1
        if step % 100 == 0:
            dt = time.time() - t_run
            print(f"{datetime.datetime.utcnow():%H:%M:%S} step {step} lr {lr:.2e} "
                  f"loss {run_loss / n_run:.4f} acc {run_acc / n_run:.4f} "
                  f"{n_run * a.batch / dt:.1f} img/s chunks {len(buf.seen)}", flush=True)
            run_loss, run_acc, n_run, t_run = 0.0, 0.0, 0, time.time()
        done = now >= t1
        if time.time() - last_save > a.every or done:
            ck = {"model": model.state_dict(), "opt": opt.state_dict(), "step": step,
                  "rng": rng.getstate(), "res": a.res}
            torch.save(ck, last + ".tmp")
            os.replace(last + ".tmp", last)
            last_save = time.time()
            print(f"checkpoint step {step}", flush=True)
        if done:
            break
    return 0


if __name__ == "__main__":
    sys.exit(main())
