#!/usr/bin/python3
"""The biofilm structure parameters of a z-stack with NumPy and SciPy, as a yardstick for
tessarine-cli --structure (bench/README.md, "Biofilm structure against NumPy and SciPy").

    bench/structure/structure.py STACK --z-step UM --pixel-size UM [--threshold T] [--max M]
                                 [--connected-volume] [--check RECORDS.jsonl]

STACK is a stack of one channel as bench/write-stack writes it: an uncompressed little-endian TIFF of
16-bit grey pages, one strip each, one page per slice, the first on the substratum. A sample is
detected as tessarine-cli --mode single --channel red detects it: scaled from 0..M to 8 bits (M the
declared maximum, 4095 for write-stack's stacks), then above T. Prints one JSON line of the
parameters; with --check, compares them with tessarine-cli's JSON record and exits 1 on a difference.
"""
import argparse
import json
import math
import struct
import sys

import numpy as np
from scipy import ndimage


def pages(path):
    """The stack as an array (slice, row, column) of its samples, read through a memory map."""
    with open(path, "rb") as f:
        head = f.read(8)
        if head[:4] != b"II*\0":
            sys.exit("%s: not a little-endian TIFF" % path)
        offsets, width, height = [], 0, 0
        ifd = struct.unpack("<I", head[4:])[0]
        while ifd:
            f.seek(ifd)
            count = struct.unpack("<H", f.read(2))[0]
            for _ in range(count):
                tag, kind, n, value = struct.unpack("<HHII", f.read(12))
                value = value & 0xFFFF if kind == 3 else value
                if tag == 256:
                    width = value
                elif tag == 257:
                    height = value
                elif tag == 273:
                    offsets.append(value)
            ifd = struct.unpack("<I", f.read(4))[0]
    data = np.memmap(path, dtype="<u2", mode="r")
    return [data[o // 2:o // 2 + width * height].reshape(height, width) for o in offsets]


def detected(samples, maximum, threshold):
    # The intake's scaling to 8 bits, rounded to nearest, then the threshold: "above T".
    scaled = np.where(samples >= maximum, 255, (samples.astype(np.uint32) * 255 + maximum // 2) // maximum)
    return scaled > threshold


def parameters(volume, x, y, z):
    d, h, w = volume.shape
    columns = w * h
    layers = volume.sum(axis=(1, 2), dtype=np.int64)
    voxels = int(layers.sum())
    any_voxel = volume.any(axis=0)
    top = d - np.argmax(volume[::-1], axis=0)  # index of the topmost detected slice + 1
    thickness = np.where(any_voxel, top, 0).astype(np.float64) * z
    mean = float(thickness.mean())
    faces_x = int(np.count_nonzero(volume[:, :, 1:] != volume[:, :, :-1]))
    faces_y = int(np.count_nonzero(volume[:, 1:, :] != volume[:, :-1, :]))
    faces_z = int(np.count_nonzero(volume[1:] != volume[:-1]))
    surface = faces_x * y * z + faces_y * x * z + faces_z * x * y
    biovolume = voxels * x * y * z
    return {
        "voxels": voxels,
        "biovolume_um3": biovolume,
        "biomass_um3_per_um2": biovolume / (columns * x * y),
        "mean_thickness_um": mean,
        "max_thickness_um": float(thickness.max()),
        "roughness": float(np.abs(thickness - mean).mean() / mean) if mean > 0 else None,
        "substratum_coverage": float(layers[0]) / columns,
        "surface_um2": surface,
        "surface_to_biovolume_per_um": surface / biovolume if voxels else None,
        "layer_area_um2": [float(n) * x * y for n in layers],
    }


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("stack")
    parser.add_argument("--z-step", type=float, required=True)
    parser.add_argument("--pixel-size", type=float, required=True)
    parser.add_argument("--threshold", type=int, default=30)
    parser.add_argument("--max", type=int, default=4095)
    parser.add_argument("--connected-volume", action="store_true")
    parser.add_argument("--check")
    a = parser.parse_args()
    volume = np.stack([detected(p, a.max, a.threshold) for p in pages(a.stack)])
    removed = 0
    if a.connected_volume:
        # Objects of face neighbours; those with a voxel in the bottom slice are kept.
        labels, _ = ndimage.label(volume, structure=ndimage.generate_binary_structure(3, 1))
        kept = np.unique(labels[0])
        kept = kept[kept != 0]
        keep = np.isin(labels, kept)
        removed = int(volume.sum()) - int(keep.sum())
        volume = keep
    p = parameters(volume, a.pixel_size, a.pixel_size, a.z_step)
    p["removed_voxels"] = removed
    print(json.dumps(p))
    if a.check:
        with open(a.check) as f:
            record = json.loads(f.readline())
        wrong = []
        for key, value in p.items():
            theirs = record.get(key)
            if isinstance(value, list):
                same = len(value) == len(theirs) and all(math.isclose(u, v, rel_tol=1e-12) for u, v in zip(value, theirs))
            elif value is None or theirs is None:
                same = value is None and theirs is None
            else:
                same = math.isclose(value, theirs, rel_tol=1e-12, abs_tol=1e-12)
            if not same:
                wrong.append("%s: %s here, %s from tessarine-cli" % (key, value, theirs))
        print("\n".join(wrong) if wrong else "the same %d parameters" % len(p))
        sys.exit(1 if wrong else 0)


if __name__ == "__main__":
    main()
