"""Writes PNG and JPEG pictures with Python's imaging library into FOLDER, with what each must
decode to, as a second source of fixtures for the image decoder tests.

manifest.txt holds one line a picture: name, file, width, height, tolerance, kind (png, jpeg or
fallback). name.rgba holds the expected pixels: RGBA, rows top first.
"""
import io
import struct
import sys
import zlib

from PIL import Image, PngImagePlugin

W, H = 9, 6


def sample(x, y, c, top):
    return (x * 29 + y * 83 + c * 47 + 5) % (top + 1)


def rgba_bytes(pixels):
    return bytes(v for p in pixels for v in p)


def gamma_chunk(gamma):
    return struct.pack(">I", round(gamma * 100000))


def main(folder):
    lines = []

    def add(name, data, ext, expected, kind="png", tolerance=0):
        with open(f"{folder}/{name}.{ext}", "wb") as f:
            f.write(data)
        with open(f"{folder}/{name}.rgba", "wb") as f:
            f.write(rgba_bytes(expected))
        lines.append(f"{name} {name}.{ext} {W} {H} {tolerance} {kind}")

    def png(image, **options):
        out = io.BytesIO()
        image.save(out, "PNG", **options)
        return out.getvalue()

    coords = [(x, y) for y in range(H) for x in range(W)]

    # Bilevel: 1-bit grey.
    bits = [sample(x, y, 0, 1) for x, y in coords]
    image = Image.new("1", (W, H))
    image.putdata([b * 255 for b in bits])
    add("bilevel", png(image), "png", [(b * 255,) * 3 + (255,) for b in bits])

    # 8-bit grey, grey with alpha.
    grey = [sample(x, y, 0, 255) for x, y in coords]
    image = Image.new("L", (W, H))
    image.putdata(grey)
    add("grey8", png(image), "png", [(g, g, g, 255) for g in grey])
    alpha = [sample(x, y, 1, 255) for x, y in coords]
    image = Image.new("LA", (W, H))
    image.putdata(list(zip(grey, alpha)))
    add("grey_alpha8", png(image), "png", [(g, g, g, a) for g, a in zip(grey, alpha)])

    # 16-bit grey: the high byte is kept.
    grey16 = [sample(x, y, 0, 254) * 257 + x for x, y in coords]
    image = Image.new("I;16", (W, H))
    image.putdata(grey16)
    add("grey16", png(image), "png", [(g >> 8,) * 3 + (255,) for g in grey16])

    # Palettes, 4 and 8 bits, with per-entry transparency.
    for bits_per_index, entries in ((4, 16), (8, 40)):
        palette = [(i * 6 % 256, 255 - i * 5, i * 3) for i in range(entries)]
        transparency = bytes((i * 37) % 256 for i in range(entries // 2))
        indices = [(x + 2 * y) % entries for x, y in coords]
        image = Image.new("P", (W, H))
        image.putpalette([v for p in palette for v in p])
        image.putdata(indices)
        expected = [palette[i] + ((transparency[i] if i < len(transparency) else 255),) for i in indices]
        add(f"palette{bits_per_index}_tRNS", png(image, bits=bits_per_index, transparency=transparency), "png", expected)

    # Colour, with and without alpha, and one transparent colour.
    rgb = [tuple(sample(x, y, c, 255) for c in range(3)) for x, y in coords]
    image = Image.new("RGB", (W, H))
    image.putdata(rgb)
    add("rgb8", png(image), "png", [p + (255,) for p in rgb])
    key = rgb[W + 1]
    add("rgb8_tRNS", png(image, transparency=key), "png", [p + ((0 if p == key else 255),) for p in rgb])
    rgba = [tuple(sample(x, y, c, 255) for c in range(4)) for x, y in coords]
    image = Image.new("RGBA", (W, H))
    image.putdata(rgba)
    add("rgba8", png(image), "png", rgba)

    # A gAMA chunk of 1.0: a screen gamma of 2 takes the square root.
    image = Image.new("RGB", (W, H))
    image.putdata(rgb)
    info = PngImagePlugin.PngInfo()
    info.add(b"gAMA", gamma_chunk(1.0))
    corrected = [tuple(round(255 * (v / 255) ** 0.5) for v in p) + (255,) for p in rgb]
    add("gamma_rgb8", png(image, pnginfo=info), "png", corrected, tolerance=1)

    # JPEG: flat 3 x 3 blocks would not survive the 8 x 8 transform, so compare with the library's
    # own decoding of the same file.
    def jpeg(image, **options):
        out = io.BytesIO()
        image.save(out, "JPEG", quality=100, **options)
        return out.getvalue()

    image = Image.new("RGB", (W, H))
    image.putdata(rgb)
    for name, options in (("jpeg_rgb", {"subsampling": 0}), ("jpeg_progressive", {"subsampling": 0, "progressive": True})):
        data = jpeg(image, **options)
        decoded = list(Image.open(io.BytesIO(data)).convert("RGB").getdata())
        add(name, data, "jpg", [p + (255,) for p in decoded], kind="jpeg", tolerance=2)
    image = Image.new("L", (W, H))
    image.putdata(grey)
    data = jpeg(image)
    decoded = list(Image.open(io.BytesIO(data)).getdata())
    add("jpeg_grey", data, "jpg", [(g, g, g, 255) for g in decoded], kind="jpeg", tolerance=2)

    # CMYK JPEG and bytes that are no picture: the fallback picture.
    image = Image.new("CMYK", (W, H), (10, 20, 30, 40))
    add("jpeg_cmyk", jpeg(image), "jpg", [], kind="fallback")
    add("garbage", zlib.compress(b"no picture here"), "bin", [], kind="fallback")

    with open(f"{folder}/manifest.txt", "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
