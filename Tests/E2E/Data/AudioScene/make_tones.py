#!/usr/bin/env python3
"""Writes the audio scene's tone clips: the fields of a 16-bit mono clip of a sine tone, as JSON.

Half a second at 22050 Hz holds whole periods of 440 Hz and 660 Hz, so the clips loop without a click.
Run from this folder: python3 make_tones.py
"""
import json
import math
import struct

RATE = 22050
SECONDS = 0.5


def tone_fields(name, frequency):
    frames = int(RATE * SECONDS)
    data = bytearray()
    for n in range(frames):
        data += struct.pack("<h", int(round(12000 * math.sin(2 * math.pi * frequency * n / RATE))))
    return {"m_Name": name, "m_Format": 2, "m_Frequency": RATE, "m_Length": SECONDS, "m_Size": len(data),
            "audio data": list(data)}


for name, frequency in (("Tone440", 440), ("Tone660", 660)):
    with open(name + ".json", "w") as out:
        json.dump(tone_fields(name, frequency), out, separators=(",", ":"))
        out.write("\n")
