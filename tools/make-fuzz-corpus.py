#!/usr/bin/python3
"""Writes the seed pictures of the intake's fuzz corpus and of its memcheck replay into a folder:
small files of every format and kind the intake accepts (8 and 16 bits, grey, palette, alpha,
1 x 1, wide, tall), the crafted failures (files cut short, files claiming huge sizes).

    tools/make-fuzz-corpus.py fuzz/seeds

PNG and TIFF files are written byte by byte here, so that every tag and chunk is as chosen;
the other formats come from Pillow (Debian python3-pil).
"""
import io
import os
import struct
import sys
import zlib

from PIL import Image


def pixels(width, height, channels, maximum, seed=0):
    """A small picture with a bright square on a darker ground, as rows of sample lists."""
    rows = []
    for r in range(height):
        row = []
        for c in range(width):
            bright = width // 4 <= c < 3 * width // 4 and height // 4 <= r < 3 * height // 4
            for k in range(channels):
                v = maximum * (3 + k + seed) // 8 if bright else (maximum * (r + c + k)) // (4 * (width + height))
                row.append(min(v, maximum))
        rows.append(row)
    return rows


# PNG, written chunk by chunk.

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def pack_samples(row, bits):
    if bits == 16:
        return b"".join(struct.pack(">H", v) for v in row)
    if bits == 8:
        return bytes(row)
    out, acc, used = bytearray(), 0, 0
    for v in row:
        acc = (acc << bits) | v
        used += bits
        while used >= 8:
            used -= 8
            out.append((acc >> used) & 0xFF)
        acc &= (1 << used) - 1
    if used:
        out.append((acc << (8 - used)) & 0xFF)
    return bytes(out)


def png(width, height, colour_type, bits, extra=b"", rows=None, interlace=0):
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    maximum = (1 << bits) - 1
    rows = rows or pixels(width, height, channels, maximum)
    if interlace:
        raw = adam7(rows, width, height, channels, bits)
    else:
        raw = b"".join(b"\0" + pack_samples(row, bits) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, bits, colour_type, 0, 0, interlace)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + extra + png_chunk(b"IDAT", zlib.compress(raw))
            + png_chunk(b"IEND", b""))


def adam7(rows, width, height, channels, bits):
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    out = b""
    for x0, y0, dx, dy in passes:
        for r in range(y0, height, dy):
            samples = []
            for c in range(x0, width, dx):
                samples += rows[r][c * channels:(c + 1) * channels]
            if samples:
                out += b"\0" + pack_samples(samples, bits)
    return out


def palette_chunks(entries, transparent=False):
    plte = b"".join(bytes(((37 * i) % 256, (91 * i) % 256, (53 * i + 7) % 256)) for i in range(entries))
    chunks = png_chunk(b"PLTE", plte)
    if transparent:
        chunks += png_chunk(b"tRNS", bytes((i * 40) % 256 for i in range(min(entries, 16))))
    return chunks


def sbit(*bits):
    return png_chunk(b"sBIT", bytes(bits))


# TIFF, written tag by tag (little or big endian, strips or tiles, one or several planes).

TYPES = {"short": (3, "H", 2), "long": (4, "I", 4), "ascii": (2, "s", 1), "rational": (5, "II", 8)}


def tiff(width, height, bits, photometric, samples, rows=None, extra_samples=(), tags=(), big_endian=False,
         planar=1, tile=None, colormap=None, maximum=None, strip_rows=None, cut=None, directory_first=False):
    order = ">" if big_endian else "<"
    maximum = maximum if maximum is not None else (1 << bits) - 1
    rows = rows or pixels(width, height, samples, maximum)

    def samples_bytes(values):
        if bits == 16:
            return b"".join(struct.pack(order + "H", v) for v in values)
        return pack_samples(values, bits)

    blocks = []
    if tile:
        tw, th = tile
        for ty in range(0, height, th):
            for tx in range(0, width, tw):
                data = b""
                for r in range(ty, ty + th):
                    values = []
                    for c in range(tx, tx + tw):
                        if r < height and c < width:
                            values += rows[r][c * samples:(c + 1) * samples]
                        else:
                            values += [0] * samples
                    data += samples_bytes(values)
                blocks.append(data)
    elif planar == 2:
        for s in range(samples):
            blocks.append(b"".join(samples_bytes(row[s::samples]) for row in rows))
    else:
        per = strip_rows or height
        for top in range(0, height, per):
            blocks.append(b"".join(samples_bytes(row) for row in rows[top:top + per]))

    entries = [(256, "long", [width]), (257, "long", [height]), (258, "short", [bits] * samples),
               (259, "short", [1]), (262, "short", [photometric]), (277, "short", [samples]),
               (284, "short", [planar])]
    if tile:
        entries += [(322, "long", [tile[0]]), (323, "long", [tile[1]])]
    else:
        entries += [(278, "long", [strip_rows or height])]
    if extra_samples:
        entries.append((338, "short", list(extra_samples)))
    if colormap:
        entries.append((320, "short", colormap))
    entries += list(tags)

    data = b"".join(blocks)
    header = (b"MM\0*" if big_endian else b"II*\0")
    if directory_first:
        # Directory at offset 8, pixel data after it: a file cut short loses pixel data, not its tags.
        measured = tiff_directory(order, entries + strip_entries(tile, blocks, 0), 8)
        data_at = 8 + len(measured)
        directory = tiff_directory(order, entries + strip_entries(tile, blocks, data_at), 8)
        result = header + struct.pack(order + "I", 8) + directory + data
        return result[:cut] if cut else result
    entries = entries + strip_entries(tile, blocks, 8)
    ifd_at = 8 + len(data) + (len(data) & 1)
    body = header + struct.pack(order + "I", ifd_at) + data + (b"\0" if len(data) & 1 else b"")
    result = body + tiff_directory(order, entries, ifd_at)
    return result[:cut] if cut else result


def strip_entries(tile, blocks, data_at):
    offsets, position = [], data_at
    for block in blocks:
        offsets.append(position)
        position += len(block)
    return [(324 if tile else 273, "long", offsets), (325 if tile else 279, "long", [len(b) for b in blocks])]


def tiff_directory(order, entries, ifd_at):
    entries = sorted(entries, key=lambda e: e[0])
    overflow = bytearray()
    overflow_at = ifd_at + 2 + 12 * len(entries) + 4
    directory = struct.pack(order + "H", len(entries))
    for tag, kind, values in entries:
        code, fmt, size = TYPES[kind]
        if kind == "ascii":
            payload = values + b"\0"
            count = len(payload)
        else:
            payload = b"".join(struct.pack(order + fmt, *(v if isinstance(v, tuple) else (v,))) for v in values)
            count = len(values)
        if len(payload) <= 4:
            field = payload + b"\0" * (4 - len(payload))
        else:
            field = struct.pack(order + "I", overflow_at + len(overflow))
            overflow += payload + (b"\0" if len(payload) & 1 else b"")
        directory += struct.pack(order + "HHI", tag, code, count) + field
    directory += struct.pack(order + "I", 0)
    return bytes(directory + overflow)


def colormap(entries):
    red = [(37 * i % 256) * 257 for i in range(entries)]
    green = [(91 * i % 256) * 257 for i in range(entries)]
    blue = [min(((53 * i + 7) % 256) * 257 + 3, 65535) for i in range(entries)]
    return red + green + blue


# Pillow-made formats.

def pillow(image, fmt, **options):
    out = io.BytesIO()
    image.save(out, fmt, **options)
    return out.getvalue()


def rgb_image(width, height, mode="RGB"):
    image = Image.new("RGB", (width, height))
    for r in range(height):
        for c in range(width):
            bright = width // 4 <= c < 3 * width // 4 and height // 4 <= r < 3 * height // 4
            image.putpixel((c, r), (200, 60, 30) if bright else (10 + 3 * c % 50, 20 + 5 * r % 40, 5))
    return image.convert(mode) if mode != "RGB" else image


def claiming_gif(width, height):
    return b"GIF89a" + struct.pack("<HH", width, height) + b"\0\0\0" + b"\x2c" + struct.pack("<HHHH", 0, 0, width,
                                                                                           height) + b"\0\x02\x02\x44\x01\0;"


def claiming_webp(width, height):
    vp8x = b"VP8X" + struct.pack("<I", 10) + b"\0\0\0\0" + struct.pack("<I", width - 1)[:3] + \
        struct.pack("<I", height - 1)[:3]
    body = b"WEBP" + vp8x + b"VP8L" + struct.pack("<I", 5) + b"\x2f\0\0\0\0\0"
    return b"RIFF" + struct.pack("<I", len(body)) + body


def rle8_bitmap(width, height, runs, cut=None):
    """An 8-bit run-length coded BMP; runs are the coded bytes (end-of-bitmap added unless cut)."""
    palette = b"".join(bytes((i * 7 % 256, i * 13 % 256, i * 29 % 256, 0)) for i in range(256))
    data = bytes(runs) + (b"" if cut else b"\0\1")
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(data), 2835, 2835, 256, 0)
    offset = 14 + len(info) + len(palette)
    header = b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
    return header + info + palette + data


def gif_pixels_stopped(whole):
    """The GIF with its first picture's compressed pixels stopped halfway through their first
    sub-block, the blocks still framed (the shortened sub-block, a terminator and the trailer)."""
    flags = whole[10]
    at = 13 + (3 * (2 << (flags & 7)) if flags & 0x80 else 0)
    while whole[at] == 0x21:  # extensions, each a run of sub-blocks
        at += 2
        while whole[at]:
            at += 1 + whole[at]
        at += 1
    local = whole[at + 9]
    at += 10 + (3 * (2 << (local & 7)) if local & 0x80 else 0) + 1
    half = whole[at] // 2
    return whole[:at] + bytes([half]) + whole[at + 1:at + 1 + half] + b"\0;"


def seeds():
    s = {}
    # PNG: every colour type and depth, declarations, interlace, shapes.
    for bits in (1, 2, 4, 8, 16):
        s[f"grey{bits}.png"] = png(6, 5, 0, bits)
    for bits in (1, 2, 4, 8):
        s[f"palette{bits}.png"] = png(5, 4, 3, bits, palette_chunks(1 << bits))
    s["palette-alpha.png"] = png(5, 4, 3, 8, palette_chunks(256, transparent=True))
    for bits in (8, 16):
        s[f"grey-alpha{bits}.png"] = png(5, 5, 4, bits)
        s[f"rgb{bits}.png"] = png(7, 5, 2, bits)
        s[f"rgba{bits}.png"] = png(5, 6, 6, bits)
        s[f"interlaced{bits}.png"] = png(9, 9, 2, bits, interlace=1)
    s["grey-transparent.png"] = png(4, 4, 0, 8, png_chunk(b"tRNS", b"\0\x10"))
    s["twelve-bit-sbit.png"] = png(8, 8, 0, 16, sbit(12), rows=pixels(8, 8, 1, 4095))
    s["twelve-bit-rgb-sbit.png"] = png(8, 8, 2, 16, sbit(12, 12, 12), rows=pixels(8, 8, 3, 4095))
    s["twelve-bit-undeclared.png"] = png(8, 8, 0, 16, rows=pixels(8, 8, 1, 4095))
    s["one.png"] = png(1, 1, 2, 8)
    s["wide.png"] = png(64, 1, 2, 8)
    s["tall.png"] = png(1, 64, 0, 16)
    whole = png(16, 16, 2, 8)
    s["cut-idat.png"] = whole[:len(whole) - 30]
    s["cut-header.png"] = whole[:20]
    s["huge-claim.png"] = (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", 60000, 60000, 8, 2, 0, 0, 0))
                           + png_chunk(b"IDAT", zlib.compress(b"\0" * 64)) + png_chunk(b"IEND", b""))

    # TIFF: grey, RGB, palette, alpha both ways, 1 to 16 bits, declarations, planes, tiles, byte orders.
    for bits in (1, 4, 8, 12, 16):
        s[f"grey{bits}.tif"] = tiff(6, 5, bits, 1, 1)
    s["white-is-zero.tif"] = tiff(5, 4, 8, 0, 1)
    for bits in (8, 16):
        s[f"rgb{bits}.tif"] = tiff(7, 5, bits, 2, 3)
        s[f"rgba-associated{bits}.tif"] = tiff(5, 5, bits, 2, 4, extra_samples=(1,))
        s[f"rgba-unassociated{bits}.tif"] = tiff(5, 5, bits, 2, 4, extra_samples=(2,))
        s[f"grey-alpha{bits}.tif"] = tiff(4, 4, bits, 1, 2, extra_samples=(2,))
        s[f"rgb{bits}-big-endian.tif"] = tiff(5, 3, bits, 2, 3, big_endian=True)
        s[f"rgb{bits}-planes.tif"] = tiff(6, 5, bits, 2, 3, planar=2)
        s[f"rgb{bits}-tiles.tif"] = tiff(20, 18, bits, 2, 3, tile=(16, 16))
    s["palette8.tif"] = tiff(5, 4, 8, 3, 1, colormap=colormap(256))
    s["palette4.tif"] = tiff(5, 4, 4, 3, 1, colormap=colormap(16))
    s["twelve-bit-max-sample.tif"] = tiff(8, 8, 16, 1, 1, maximum=4095, tags=[(281, "short", [4095])])
    s["twelve-bit-imagej.tif"] = tiff(8, 8, 16, 1, 1, maximum=4095,
                                      tags=[(270, "ascii", b"ImageJ=1.54f\nimages=1\nmin=0.0\nmax=4095.0\n")])
    s["twelve-bit-undeclared.tif"] = tiff(8, 8, 16, 1, 1, maximum=4095)
    s["eight-bit-in-sixteen.tif"] = tiff(8, 8, 16, 1, 1, maximum=255)
    s["strips.tif"] = tiff(6, 9, 8, 2, 3, strip_rows=2)
    s["one.tif"] = tiff(1, 1, 8, 2, 3)
    s["wide.tif"] = tiff(64, 1, 16, 1, 1)
    s["tall.tif"] = tiff(1, 64, 8, 1, 1)
    whole = tiff(16, 16, 8, 2, 3, strip_rows=4, directory_first=True)
    s["cut-strips.tif"] = whole[:len(whole) - 300]
    s["cut-twelve-bit.tif"] = tiff(16, 16, 12, 1, 1, strip_rows=4, directory_first=True)[:-100]
    s["huge-claim.tif"] = tiff(1, 1, 8, 1, 1, tags=[])[:0] + tiff(1, 1, 8, 1, 1).replace(
        struct.pack("<HHII", 256, 4, 1, 1), struct.pack("<HHII", 256, 4, 1, 60000)).replace(
        struct.pack("<HHII", 257, 4, 1, 1), struct.pack("<HHII", 257, 4, 1, 60000))
    picture = rgb_image(12, 10)
    s["deflate.tif"] = pillow(picture, "TIFF", compression="tiff_deflate")
    s["lzw.tif"] = pillow(picture, "TIFF", compression="tiff_lzw")
    s["packbits-grey.tif"] = pillow(picture.convert("L"), "TIFF", compression="packbits")
    s["jpeg-ycbcr.tif"] = pillow(rgb_image(16, 16), "TIFF", compression="jpeg")
    s["float.tif"] = pillow(picture.convert("F"), "TIFF")

    # BMP, JPEG, GIF, WebP, icons from Pillow, and their failures.
    s["rgb.bmp"] = pillow(picture, "BMP")
    s["palette.bmp"] = pillow(picture.convert("P"), "BMP")
    s["mono.bmp"] = pillow(picture.convert("1"), "BMP")
    s["grey.bmp"] = pillow(picture.convert("L"), "BMP")
    s["rle8.bmp"] = rle8_bitmap(6, 3, [6, 9, 0, 0, 3, 2, 0, 3, 1, 2, 3, 0, 0, 0, 0, 3, 4, 5, 6, 0, 3, 3, 0, 0])
    s["rle8-skips.bmp"] = rle8_bitmap(6, 3, [6, 9, 0, 0, 3, 2, 0, 0, 0, 3, 1, 2, 3, 0, 3, 4, 0, 0])
    s["cut-rle8.bmp"] = rle8_bitmap(6, 3, [6, 9, 0, 0, 3, 2], cut=True)
    # Runs into the padding of rows of 5 pixels (8 with it), as encoders write them.
    s["rle8-padding.bmp"] = rle8_bitmap(5, 2, [5, 1, 3, 0, 0, 0, 4, 2, 0, 3, 9, 8, 7, 0, 0, 0])
    small = pillow(rgb_image(4, 2), "BMP")
    s["first-60-bytes.bmp"] = small[:60]
    large = pillow(rgb_image(40, 40), "BMP")
    s["half.bmp"] = large[:len(large) // 2]
    s["baseline.jpg"] = pillow(picture, "JPEG", quality=90)
    s["grey.jpeg"] = pillow(picture.convert("L"), "JPEG")
    s["progressive.jpg"] = pillow(rgb_image(24, 24), "JPEG", progressive=True)
    whole = pillow(rgb_image(24, 24), "JPEG")
    s["cut.jpg"] = whole[:len(whole) * 2 // 3]
    whole = s["progressive.jpg"]
    s["cut-progressive.jpg"] = whole[:len(whole) * 2 // 3]
    whole = s["baseline.jpg"]
    s["cut-end-marker-back.jpg"] = whole[:len(whole) // 2] + b"\xff\xd9"
    s["picture.gif"] = pillow(picture.convert("P"), "GIF")
    whole = pillow(rgb_image(24, 24).convert("P"), "GIF")
    s["cut.gif"] = whole[:len(whole) - 20]
    s["cut-pixels-framed.gif"] = gif_pixels_stopped(s["picture.gif"])
    s["huge-claim.gif"] = claiming_gif(60000, 60000)
    s["lossy.webp"] = pillow(picture, "WEBP", quality=80)
    s["lossless.webp"] = pillow(picture, "WEBP", lossless=True)
    s["alpha.webp"] = pillow(rgb_image(8, 8, "RGBA"), "WEBP", lossless=True)
    whole = s["lossy.webp"]
    s["cut.webp"] = whole[:len(whole) - 10]
    s["huge-claim.webp"] = claiming_webp(16383, 16383)
    s["icon.ico"] = pillow(rgb_image(16, 16, "RGBA"), "ICO", sizes=[(16, 16)])
    whole = s["icon.ico"]
    s["cut.ico"] = whole[:len(whole) // 2]
    return s


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in sorted(seeds().items()):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    print(f"{len(seeds())} seed pictures in {folder}")


if __name__ == "__main__":
    main()
