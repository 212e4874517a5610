#!/usr/bin/env python3
"""Draws the picture of the installer's welcome and finish pages (164 x 314,
a 24-bit BMP as NSIS wants it) from the launcher's splash image: its night
sky with the moon, and the banner with the game's name over it.

    make_wizard_art.py <pluginres folder> <out.bmp>

Needs Debian's Pillow (python3-pil), as the launcher's images do.
"""
import os
import sys

from PIL import Image

SIZE = (164, 314)
SKY = (300, 152, 520, 540)     # the splash's sky, moon included
BANNER = (128, 32, 248, 545)   # the red banner with the name


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    splash = Image.open(os.path.join(sys.argv[1], "start1_ch.png")).convert("RGBA")
    sky = splash.crop(SKY)
    scale = max(SIZE[0] / sky.width, SIZE[1] / sky.height)
    sky = sky.resize((round(sky.width * scale), round(sky.height * scale)), Image.LANCZOS)
    left = sky.width - SIZE[0]
    picture = sky.crop((left, 0, left + SIZE[0], SIZE[1]))
    banner = splash.crop(BANNER)
    height = SIZE[1] - 24
    banner = banner.resize((round(banner.width * height / banner.height), height), Image.LANCZOS)
    picture.alpha_composite(banner, (6, 10))
    picture.convert("RGB").save(sys.argv[2], "BMP")
    return 0


if __name__ == "__main__":
    sys.exit(main())
