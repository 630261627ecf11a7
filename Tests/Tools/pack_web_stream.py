#!/usr/bin/env python3
"""Packs files into a web stream for tests.

    pack_web_stream.py OUTPUT --level NAME=PATH [NAME=PATH ...] [--level ...] [options]

Each --level lists the files of one level. The stream holds the "TavikWeb" header, the level table
(per level the decompressed bytes it needs) and the LZMA-alone compressed blob: file count, the
file table (name, offset, size) and the files' data in level order. Integers are 32-bit big-endian.
"""

import argparse
import lzma
import struct
import sys

SIGNATURE = b"TavikWeb\0"


def be32(value):
    return struct.pack(">i", value)


def cstring(text):
    return text.encode("utf-8") + b"\0"


def build_blob(levels, entry_past_blob=None):
    """Returns the decompressed blob and the bytes each level needs. entry_past_blob names one more
    table entry whose data would lie behind the end of the blob."""
    entries = [(name, data) for files in levels for name, data in files]
    extra = [entry_past_blob] if entry_past_blob else []
    table_size = 4 + sum(len(cstring(name)) + 8 for name, _ in entries) + sum(len(cstring(n)) + 8 for n in extra)
    table = bytearray(be32(len(entries) + len(extra)))
    payload = bytearray()
    level_ends = []
    for files in levels:
        for name, data in files:
            table += cstring(name) + be32(table_size + len(payload)) + be32(len(data))
            payload += data
        level_ends.append(table_size + len(payload))
    for name in extra:
        table += cstring(name) + be32(table_size + len(payload)) + be32(16)
    return bytes(table + payload), level_ends


def compress(blob, unknown_size):
    compressed = bytearray(lzma.compress(blob, format=lzma.FORMAT_ALONE,
                                         filters=[{"id": lzma.FILTER_LZMA1, "preset": 6,
                                                   "dict_size": 1 << 20}]))
    if not unknown_size:
        compressed[5:13] = struct.pack("<Q", len(blob))
    return bytes(compressed)


def pack(levels, levels_needed=1, unknown_size=False, version_strings=("1.0", "2.1.0f1"), entry_past_blob=None):
    blob, level_ends = build_blob(levels, entry_past_blob)
    body = compress(blob, unknown_size)
    head = SIGNATURE + be32(1) + cstring(version_strings[0]) + cstring(version_strings[1])
    fixed_size = len(head) + 4 * 4 + 8 * len(levels)
    data_offset = fixed_size
    total = data_offset + len(body)
    header = head + be32(total) + be32(data_offset) + be32(levels_needed) + be32(len(levels))
    for end in level_ends:
        header += be32(total) + be32(end)
    assert len(header) == data_offset
    return header + body


def parse_level(entries):
    files = []
    for entry in entries:
        name, sep, path = entry.partition("=")
        if not sep or not name:
            raise SystemExit("expected NAME=PATH, got %r" % entry)
        with open(path, "rb") as source:
            files.append((name, source.read()))
    return files


def main(argv):
    parser = argparse.ArgumentParser(description="Packs files into a web stream for tests.")
    parser.add_argument("output")
    parser.add_argument("--level", action="append", nargs="+", required=True, metavar="NAME=PATH")
    parser.add_argument("--levels-needed", type=int, default=1)
    parser.add_argument("--unknown-size", action="store_true",
                        help="leave the uncompressed size in the LZMA header unknown")
    parser.add_argument("--entry-past-blob", metavar="NAME",
                        help="add a file table entry whose data lies behind the end of the blob")
    args = parser.parse_args(argv)
    levels = [parse_level(entries) for entries in args.level]
    stream = pack(levels, args.levels_needed, args.unknown_size, entry_past_blob=args.entry_past_blob)
    with open(args.output, "wb") as output:
        output.write(stream)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
