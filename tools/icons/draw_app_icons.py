#!/usr/bin/env python3
"""Draws the application icon in the hicolor theme's sizes, as PNG files.

    tools/icons/draw_app_icons.py [OUTPUT_FOLDER]   (default: assets/icons)

The picture is the tray icon's (draw_tray_icons.py), so the desktop's launcher, the window and
the tray agree. Results are committed; `cmake --install` puts them under
share/icons/hicolor/NxN/apps/com.kavro.vostrel.png.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_tray_icons import icon_pixel, png, render  # noqa: E402

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'assets', 'icons')
    for size in SIZES:
        target = os.path.join(folder, 'hicolor', '%dx%d' % (size, size), 'apps')
        os.makedirs(target, exist_ok=True)
        with open(os.path.join(target, 'com.kavro.vostrel.png'), 'wb') as f:
            f.write(png(size, render(size, icon_pixel)))


if __name__ == '__main__':
    main()
