#!/usr/bin/env python3
"""Writes the shipped palettes and the extra pattern bitmaps into data/.

The files are committed; run this again only to change them:
    python3 scripts/make_color_data.py
"""
import colorsys
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def write_palette(name, colors):
    lines = ["JASC-PAL", "0100", str(len(colors))]
    lines += ["%d %d %d" % c for c in colors]
    with open(os.path.join(ROOT, "Palette", name + ".pal"), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


def web216():
    steps = (0, 51, 102, 153, 204, 255)
    return [(r, g, b) for r in steps for g in steps for b in steps]


def pastels():
    # Twelve hues in three soft tints each, then four pale greys.
    out = []
    for lightness, saturation in ((0.90, 0.60), (0.82, 0.55), (0.74, 0.45)):
        for i in range(12):
            r, g, b = colorsys.hls_to_rgb(i / 12.0, lightness, saturation)
            out.append((round(r * 255), round(g * 255), round(b * 255)))
    out += [(250, 248, 245), (236, 233, 228), (222, 219, 214), (208, 205, 200)]
    return out


def earth():
    return [
        (59, 36, 20), (92, 58, 33), (125, 82, 48), (150, 105, 64), (181, 137, 90),
        (210, 180, 140), (232, 214, 183), (245, 236, 215), (112, 66, 20), (160, 82, 45),
        (194, 110, 60), (205, 133, 63), (222, 170, 110), (85, 107, 47), (107, 142, 35),
        (128, 128, 0), (154, 160, 90), (189, 183, 107), (60, 80, 50), (46, 64, 43),
        (120, 110, 95), (150, 140, 120), (178, 168, 150), (96, 96, 88), (70, 90, 110),
        (100, 125, 140), (140, 160, 170), (176, 78, 52), (139, 69, 19), (101, 67, 33),
        (229, 200, 150), (196, 164, 132),
    ]


# Pattern bitmaps: 8 x 8, two colours, 24 bits a pixel, written top row first in the art
# ('#' is the ink colour, '.' the paper colour).
PATTERNS = {
    "Stripes": ((40, 70, 160), (235, 240, 250), [
        "########", "########", "........", "........",
        "########", "########", "........", "........"]),
    "Columns": ((150, 30, 30), (250, 235, 225), [
        "#...#...", "#...#...", "#...#...", "#...#...",
        "#...#...", "#...#...", "#...#...", "#...#..."]),
    "Diagonal": ((0, 0, 0), (255, 255, 255), [
        "#.......", ".#......", "..#.....", "...#....",
        "....#...", ".....#..", "......#.", ".......#"]),
    "Crosshatch": ((60, 60, 60), (255, 255, 255), [
        "#......#", ".#....#.", "..#..#..", "...##...",
        "...##...", "..#..#..", ".#....#.", "#......#"]),
    "Waves": ((0, 100, 160), (220, 240, 250), [
        "........", "..##....", ".#..#...", "#....#..",
        "......##", "........", "........", "........"]),
    "Hearts": ((200, 20, 60), (255, 240, 245), [
        "........", ".##.##..", "#######.", "#######.",
        ".#####..", "..###...", "...#....", "........"]),
    "Stars": ((200, 160, 0), (20, 30, 80), [
        "...#....", "...#....", "#######.", ".#####..",
        "..###...", ".##.##..", ".#...#..", "........"]),
    "Triangles": ((0, 120, 90), (235, 250, 240), [
        "#.......", "##......", "###.....", "####....",
        "#####...", "######..", "#######.", "########"]),
    "Herringbone": ((110, 70, 30), (245, 230, 205), [
        "#...#...", ".#...#..", "..#...#.", "...#...#",
        "..#...#.", ".#...#..", "#...#...", "........"]),
    "Confetti": ((150, 0, 150), (255, 255, 255), [
        "#.......", "....#...", "......#.", "..#.....",
        ".......#", ".#......", ".....#..", "...#...."]),
}


def write_bmp(name, ink, paper, art):
    width, height = 8, 8
    row_bytes = width * 3  # 24 already a multiple of 4
    pixels = bytearray()
    for line in reversed(art):  # BMP rows run bottom up
        for ch in line:
            r, g, b = ink if ch == "#" else paper
            pixels += bytes((b, g, r))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, row_bytes * height,
                       2835, 2835, 0, 0)
    with open(os.path.join(ROOT, "Pattern", name + ".bmp"), "wb") as f:
        f.write(header + info + pixels)


def main():
    write_palette("Web216", web216())
    write_palette("Pastels", pastels())
    write_palette("Earth", earth())
    for name, (ink, paper, art) in PATTERNS.items():
        assert len(art) == 8 and all(len(line) == 8 for line in art), name
        write_bmp(name, ink, paper, art)


if __name__ == "__main__":
    main()
