#!/usr/bin/env python3
"""Writes the sample's made assets into the folder given as the only argument, as the fields of their objects:

- Spark.json: the sparks' soft round texture, a 32 x 32 ARGB32 picture, white, whose alpha falls smoothly
  from 255 at the centre to 0 at the rim;
- Tone440.json: the stone's hum, half a second of a 440 Hz sine as 16-bit mono PCM at 44,100 Hz; the half
  second holds 220 whole periods, so the clip loops without a click.

The build runs it before the sample's data folder is built; descriptions name the files "build:Sample/...".
"""
import json
import math
import os
import struct
import sys

# The spark is the built-in soft cookie's disc; the build leaves no compiled copy in the source folder.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "BuiltinResources"))
from make_soft_cookie import alpha as disc_alpha  # noqa: E402

SPARK_SIZE = 32
TONE_RATE = 44100
TONE_SECONDS = 0.5
TONE_FREQUENCY = 440
TONE_AMPLITUDE = 12000


def spark_fields():
    pixels = []
    for y in range(SPARK_SIZE):
        for x in range(SPARK_SIZE):
            pixels += [disc_alpha(x, y, SPARK_SIZE), 255, 255, 255]
    return {"m_Name": "Spark", "m_Width": SPARK_SIZE, "m_Height": SPARK_SIZE, "m_CompleteImageSize": len(pixels),
            "m_TextureFormat": 5, "m_MipMap": False, "m_ImageCount": 1, "m_TextureDimension": 2,
            "m_TextureSettings": {"m_FilterMode": 1, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
            "image data": pixels}


def tone_fields():
    frames = int(TONE_RATE * TONE_SECONDS)
    data = bytearray()
    for n in range(frames):
        data += struct.pack("<h", round(TONE_AMPLITUDE * math.sin(2 * math.pi * TONE_FREQUENCY * n / TONE_RATE)))
    return {"m_Name": "Tone440", "m_Format": 2, "m_Frequency": TONE_RATE, "m_Length": TONE_SECONDS,
            "m_Size": len(data), "audio data": list(data)}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_sample_assets.py OUTPUT_FOLDER")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, fields in (("Spark.json", spark_fields()), ("Tone440.json", tone_fields())):
        with open(os.path.join(folder, name), "w") as out:
            json.dump(fields, out, separators=(",", ":"))
            out.write("\n")


if __name__ == "__main__":
    main()
