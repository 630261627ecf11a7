#!/usr/bin/env python3
"""Draws the built-in GUI skin's pictures as RGBA PNG files into the folder given as the only argument:
rounded panels with a one-pixel outline and a vertical gradient (lighter for hover, darker for pressed,
blue-tinted for the switched-on looks), tick boxes for the toggle, and tracks and thumbs for sliders
and scrollbars. The skin's styles (GameSkin.json) name these files and their nine-slice borders."""
import os
import struct
import sys
import zlib

OUTLINE = (24, 26, 30, 255)


def png(path, width, height, pixels):
    rows = b"".join(b"\0" + bytes(c for p in pixels[y * width:(y + 1) * width] for c in p) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                  chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(4))


def panel(width, height, top, bottom, radius=3, outline=OUTLINE, inset=None):
    """A rounded rectangle: outline, gradient fill, optionally a darker inner field of inset pixels."""
    pixels = []
    for y in range(height):
        for x in range(width):
            dx = max(radius - x, x - (width - 1 - radius), 0)
            dy = max(radius - y, y - (height - 1 - radius), 0)
            distance = (dx * dx + dy * dy) ** 0.5
            if distance > radius + 0.5:
                pixels.append((0, 0, 0, 0))
            elif distance > radius - 0.5 or x in (0, width - 1) or y in (0, height - 1):
                pixels.append(outline)
            else:
                pixels.append(mix(top, bottom, y / max(1, height - 1)))
    if inset is not None:
        for y in range(inset, height - inset):
            for x in range(inset, width - inset):
                pixels[y * width + x] = mix(pixels[y * width + x], (0, 0, 0, 255), 0.35)
    return pixels


def padded(pixels, width, height, right, bottom):
    """The picture with transparent columns on the right and rows at the bottom (stretched by borders of 0)."""
    grown = []
    for y in range(height + bottom):
        for x in range(width + right):
            grown.append(pixels[y * width + x] if x < width and y < height else (0, 0, 0, 0))
    return grown


def ticked(pixels, size):
    """A tick drawn into a square box."""
    pixels = list(pixels)
    tick = [(3, 7), (4, 8), (5, 9), (6, 8), (7, 7), (8, 6), (9, 5), (10, 4)]
    for x, y in tick:
        for dy in (0, 1):
            if 0 <= y + dy < size and 0 <= x < size:
                pixels[(y + dy) * size + x] = (240, 244, 250, 255)
    return pixels


GREY = ((120, 124, 132, 255), (84, 88, 96, 255))
HOVER = ((140, 146, 156, 255), (98, 104, 114, 255))
PRESSED = ((62, 66, 72, 255), (86, 90, 98, 255))
ON = ((96, 132, 196, 255), (60, 92, 150, 255))
ON_HOVER = ((116, 152, 214, 255), (72, 106, 166, 255))
DARK = ((52, 54, 60, 235), (40, 42, 48, 235))
FIELD = ((34, 36, 40, 255), (46, 48, 54, 255))


def toggle(colours, tick):
    box = panel(14, 14, *colours, radius=2)
    # Two clear columns and rows: the borders keep one, the stretched middle samples only clear pixels.
    return 16, 16, padded(ticked(box, 14) if tick else box, 14, 14, 2, 2)


def pictures():
    yield "box", (16, 16, panel(16, 16, *DARK, radius=4))
    yield "button", (16, 16, panel(16, 16, *GREY))
    yield "button hover", (16, 16, panel(16, 16, *HOVER))
    yield "button active", (16, 16, panel(16, 16, *PRESSED))
    yield "button on", (16, 16, panel(16, 16, *ON))
    yield "button on hover", (16, 16, panel(16, 16, *ON_HOVER))
    yield "toggle", toggle(GREY, False)
    yield "toggle hover", toggle(HOVER, False)
    yield "toggle active", toggle(PRESSED, False)
    yield "toggle on", toggle(ON, True)
    yield "toggle on hover", toggle(ON_HOVER, True)
    yield "toggle on active", toggle(PRESSED, True)
    yield "textfield", (8, 8, panel(8, 8, *FIELD, radius=1))
    yield "textfield hover", (8, 8, panel(8, 8, *FIELD, radius=1, outline=(90, 96, 108, 255)))
    yield "textfield on", (8, 8, panel(8, 8, *FIELD, radius=1, outline=(96, 132, 196, 255)))
    yield "window", (32, 32, panel(32, 32, *DARK, radius=5))
    yield "window on", (32, 32, panel(32, 32, (62, 66, 74, 245), (44, 46, 52, 245), radius=5))
    yield "horizontalslider", (16, 6, panel(16, 6, *FIELD, radius=2))
    yield "verticalslider", (6, 16, panel(6, 16, *FIELD, radius=2))
    yield "slider thumb", (12, 12, panel(12, 12, *GREY, radius=5))
    yield "slidert humb hover", (12, 12, panel(12, 12, *HOVER, radius=5))
    yield "slider thumb active", (12, 12, panel(12, 12, *PRESSED, radius=5))
    yield "horizontal scrollbar", (16, 15, panel(16, 15, *FIELD, radius=3))
    yield "vertical scrollbar", (15, 16, panel(15, 16, *FIELD, radius=3))
    yield "horizontal scrollbar thumb", (16, 13, panel(16, 13, *GREY, radius=5))
    yield "vertical scrollbar thumb", (13, 16, panel(13, 16, *GREY, radius=5))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_game_skin.py OUTPUT_FOLDER")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, (width, height, pixels) in pictures():
        assert len(pixels) == width * height, name
        png(os.path.join(folder, name + ".png"), width, height, pixels)


if __name__ == "__main__":
    main()
