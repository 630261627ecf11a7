#!/usr/bin/env python3
"""Writes SoftCookie.json: the built-in soft spot cookie, a 32 x 32 Alpha8 disc whose alpha falls
smoothly from 255 at the centre to 0 at the rim, so that the outermost pixels are clear."""
import json
import math
import os

SIZE = 32


def alpha(x, y, size=SIZE):
    """The disc's alpha at pixel (x, y) of a size x size picture; the sample's spark texture uses it too."""
    half = size / 2.0
    # Pixel centres of the outermost rows and columns sit at distance 1.
    u = (x + 0.5 - half) / (half - 0.5)
    v = (y + 0.5 - half) / (half - 0.5)
    s = max(0.0, 1.0 - math.hypot(u, v))
    return round(255 * s * s * (3 - 2 * s))


def main():
    pixels = [alpha(x, y) for y in range(SIZE) for x in range(SIZE)]
    fields = {
        "m_Name": "Soft",
        "m_Width": SIZE,
        "m_Height": SIZE,
        "m_CompleteImageSize": SIZE * SIZE,
        "m_TextureFormat": 1,
        "m_MipMap": False,
        "m_ImageCount": 1,
        "m_TextureDimension": 2,
        "m_TextureSettings": {"m_FilterMode": 1, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
        "image data": pixels,
    }
    rows = ",\n    ".join(", ".join(str(p) for p in pixels[r * SIZE:(r + 1) * SIZE]) for r in range(SIZE))
    text = json.dumps({k: v for k, v in fields.items() if k != "image data"}, indent=2)[:-2]
    text += ',\n  "image data": [\n    ' + rows + "\n  ]\n}\n"
    json.loads(text)
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "SoftCookie.json"), "w") as out:
        out.write(text)


if __name__ == "__main__":
    main()
