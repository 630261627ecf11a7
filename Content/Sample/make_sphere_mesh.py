#!/usr/bin/env python3
"""Writes SphereMesh.json: a UV sphere of radius 0.5 (16 slices, 12 stacks) in the mesh description form."""
import json
import math

SLICES = 16
STACKS = 12
RADIUS = 0.5


def main():
    vertices, uvs, tangents, indices = [], [], [], []
    for stack in range(STACKS + 1):
        polar = math.pi * stack / STACKS
        for slice_ in range(SLICES + 1):
            azimuth = 2 * math.pi * slice_ / SLICES
            normal = (math.sin(polar) * math.cos(azimuth), math.cos(polar), math.sin(polar) * math.sin(azimuth))
            vertices.append({axis: round(RADIUS * value, 6) for axis, value in zip("xyz", normal)})
            uvs.append({"x": round(slice_ / SLICES, 6), "y": round(1 - stack / STACKS, 6)})
            tangents.append({"normal": {axis: round(value, 6) for axis, value in zip("xyz", normal)},
                             "tangent": {"x": round(-math.sin(azimuth), 6), "y": 0, "z": round(math.cos(azimuth), 6)},
                             "handedness": 1})
    row = SLICES + 1
    for stack in range(STACKS):
        for slice_ in range(SLICES):
            a = stack * row + slice_
            b = a + row
            # Clockwise seen from outside, as the cube's faces wind.
            indices += [a, a + 1, b, a + 1, b + 1, b]
    index_bytes = []
    for index in indices:
        index_bytes += [index & 0xFF, index >> 8]
    mesh = {
        "m_Name": "Sphere",
        "m_Use16BitIndices": 1,
        "m_IndexBuffer": index_bytes,
        "m_SubMeshes": [{"firstByte": 0, "indexCount": len(indices), "isTriStrip": 0,
                         "triangleCount": len(indices) // 3}],
        "m_Vertices": vertices,
        "m_UV": uvs,
        "m_TangentSpace": tangents,
        "m_LocalAABB": {"m_Center": {"x": 0, "y": 0, "z": 0}, "m_Extent": {"x": RADIUS, "y": RADIUS, "z": RADIUS}},
    }
    with open("SphereMesh.json", "w", encoding="utf-8") as out:
        json.dump(mesh, out, separators=(",", ":"))
        out.write("\n")


if __name__ == "__main__":
    main()
