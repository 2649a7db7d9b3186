"""Regions of the client's main window screenshot (1400 × 900 desktop) a user would select."""
import os
import sys

from PIL import Image

out, main = sys.argv[1], Image.open(sys.argv[2]).convert("RGB")
regions = {
    "text-client-menu": (245, 392, 420, 540),
    "text-client-brand": (270, 195, 385, 330),
    "text-client-sidebar": (227, 145, 425, 790),
    "text-client-titlebar": (227, 126, 1175, 144),
}
for name, box in regions.items():
    main.crop(box).save(os.path.join(out, name + ".png"))
    print(name, box)
