#!/usr/bin/env python3
"""Writes BentCylinderMesh.json: a capped cylinder of radius 0.35 along y from 0 to 2, skinned to two
bones (the lower one at the origin, the upper one at y = 1) with weights blended around the joint and
the bind poses of that rest pose. Run from this folder: python3 make_bent_cylinder.py"""
import json
import math

RADIUS = 0.35
SEGMENTS = 12
RINGS = [i * 0.25 for i in range(9)]  # y = 0 .. 2


def upper_weight(y):
    # Lower bone below 0.75, upper bone above 1.25, blended linearly in between.
    return min(1.0, max(0.0, (y - 0.75) / 0.5))


def influence(w_upper):
    return {"weight[0]": round(1.0 - w_upper, 6), "weight[1]": round(w_upper, 6), "weight[2]": 0, "weight[3]": 0,
            "boneIndex[0]": 0, "boneIndex[1]": 1, "boneIndex[2]": 0, "boneIndex[3]": 0}


def v3(x, y, z):
    return {"x": round(x, 6), "y": round(y, 6), "z": round(z, 6)}


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def sub(a, b):
    return tuple(a[i] - b[i] for i in range(3))


positions, normals, skin, indices = [], [], [], []


def add_vertex(p, n, w):
    positions.append(p)
    normals.append(n)
    skin.append(influence(w))
    return len(positions) - 1


def add_triangle(a, b, c, outward):
    # Front faces are the ones whose (B - A) x (C - A) points outward.
    raw = cross(sub(positions[b], positions[a]), sub(positions[c], positions[a]))
    if sum(raw[i] * outward[i] for i in range(3)) < 0:
        b, c = c, b
    indices.extend([a, b, c])


# Side: one ring of vertices per height, the seam vertex repeated.
rings = []
for y in RINGS:
    ring = []
    for s in range(SEGMENTS + 1):
        angle = 2 * math.pi * s / SEGMENTS
        x, z = math.cos(angle), math.sin(angle)
        ring.append(add_vertex((RADIUS * x, y, RADIUS * z), (x, 0.0, z), upper_weight(y)))
    rings.append(ring)
for r in range(len(RINGS) - 1):
    for s in range(SEGMENTS):
        a, b = rings[r][s], rings[r][s + 1]
        c, d = rings[r + 1][s], rings[r + 1][s + 1]
        angle = 2 * math.pi * (s + 0.5) / SEGMENTS
        outward = (math.cos(angle), 0.0, math.sin(angle))
        add_triangle(a, c, b, outward)
        add_triangle(b, c, d, outward)

# Caps: a fan around a centre vertex, facing down and up.
for y, direction in ((RINGS[0], -1.0), (RINGS[-1], 1.0)):
    normal = (0.0, direction, 0.0)
    centre = add_vertex((0.0, y, 0.0), normal, upper_weight(y))
    rim = [add_vertex((RADIUS * math.cos(2 * math.pi * s / SEGMENTS), y, RADIUS * math.sin(2 * math.pi * s / SEGMENTS)),
                      normal, upper_weight(y)) for s in range(SEGMENTS)]
    for s in range(SEGMENTS):
        add_triangle(centre, rim[s], rim[(s + 1) % SEGMENTS], normal)

assert len(positions) < 65536
index_bytes = []
for index in indices:
    index_bytes.extend([index & 0xFF, index >> 8])


def identity_translated(ty):
    rows = [[1, 0, 0, 0], [0, 1, 0, ty], [0, 0, 1, 0], [0, 0, 0, 1]]
    return {f"e{r}{c}": rows[r][c] for r in range(4) for c in range(4)}


xs = [p[0] for p in positions]
ys = [p[1] for p in positions]
zs = [p[2] for p in positions]
mesh = {
    "m_Name": "BentCylinder",
    "m_Use16BitIndices": 1,
    "m_IndexBuffer": index_bytes,
    "m_SubMeshes": [{"firstByte": 0, "indexCount": len(indices), "isTriStrip": 0,
                     "triangleCount": len(indices) // 3}],
    "m_Vertices": [v3(*p) for p in positions],
    "m_Skin": skin,
    # Mesh space to bone space: the lower bone rests at the origin, the upper one at y = 1.
    "m_BindPose": [identity_translated(0), identity_translated(-1)],
    "m_TangentSpace": [{"normal": v3(*n), "tangent": v3(0, 0, 0), "handedness": 0} for n in normals],
    "m_LocalAABB": {"m_Center": v3((min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2, (min(zs) + max(zs)) / 2),
                    "m_Extent": v3((max(xs) - min(xs)) / 2, (max(ys) - min(ys)) / 2, (max(zs) - min(zs)) / 2)},
}
# One key a line, long lists one element a line.
lines = []
for key, value in mesh.items():
    if isinstance(value, list) and key != "m_IndexBuffer":
        items = ",\n    ".join(json.dumps(item, separators=(", ", ": ")) for item in value)
        lines.append(f'  "{key}": [\n    {items}\n  ]')
    else:
        lines.append(f'  "{key}": {json.dumps(value, separators=(", ", ": "))}')
with open("BentCylinderMesh.json", "w") as out:
    out.write("{\n" + ",\n".join(lines) + "\n}\n")
