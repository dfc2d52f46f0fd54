#!/usr/bin/env python3
"""Writes the synthetic fluorescence samples in samples/: red and green cells (rod-shaped and round,
some touching, a few clumps) on a dark, noisy background. Fixed seeds, so the files never change."""
import random
import struct
import sys
import zlib
from pathlib import Path


def write_png(path, width, height, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\x00" + bytes(pixels[r * width * 3:(r + 1) * width * 3]) for r in range(height))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    Path(path).write_bytes(png)


def sample(seed, width, height, red_cells, green_cells, clumps):
    rnd = random.Random(seed)
    pixels = bytearray(rnd.randint(0, 22) for _ in range(width * height * 3))

    def cell(cx, cy, length, radius, angle_x, angle_y, channel):
        for y in range(int(cy - length - radius) - 1, int(cy + length + radius) + 2):
            for x in range(int(cx - length - radius) - 1, int(cx + length + radius) + 2):
                if not (0 <= x < width and 0 <= y < height):
                    continue
                # distance to the cell's axis segment: rods and, with length 0, round cells
                t = max(-length, min(length, (x - cx) * angle_x + (y - cy) * angle_y))
                dx, dy = x - (cx + t * angle_x), y - (cy + t * angle_y)
                if dx * dx + dy * dy <= radius * radius:
                    i = (y * width + x) * 3
                    pixels[i + channel] = min(255, 150 + rnd.randint(0, 90))
                    pixels[i + 1 if channel == 0 else i] = rnd.randint(0, 40)

    def scatter(count, channel):
        for _ in range(count):
            a = rnd.uniform(0, 3.14159)
            import math
            cell(rnd.uniform(4, width - 4), rnd.uniform(4, height - 4), rnd.choice([0, 1.5, 2.5]),
                 rnd.uniform(1.3, 2.2), math.cos(a), math.sin(a), channel)

    scatter(red_cells, 0)
    scatter(green_cells, 1)
    for _ in range(clumps):
        cx, cy = rnd.uniform(20, width - 20), rnd.uniform(20, height - 20)
        for _ in range(8):
            cell(cx + rnd.uniform(-6, 6), cy + rnd.uniform(-6, 6), 1.5, 1.8, 1, 0, 0)
    # pixels are R, G, B in the file
    return pixels


def main(folder):
    folder = Path(folder)
    folder.mkdir(exist_ok=True)
    pictures = [("biofilm-a.png", 11, 320, 240, 60, 30, 2),
             ("biofilm-b.png", 12, 320, 240, 90, 50, 3),
             ("biofilm-c.png", 13, 256, 256, 40, 80, 1)]
    for name, seed, w, h, red, green, clumps in pictures:
        write_png(folder / name, w, h, sample(seed, w, h, red, green, clumps))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "samples")
