#!/usr/bin/env python3
"""Prints the version information of a Windows program (its VS_VERSIONINFO
resource) as KEY=VALUE lines, the fixed file version first: what Explorer shows
under プロパティ > 詳細. Exits 1 when the program carries none."""
import struct
import sys


def node(data, offset):
    """(key, value, children, end) of the version block at offset."""
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_end = offset + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[offset + 6:key_end].decode("utf-16-le")
    at = (key_end + 2 + 3) & ~3
    if kind == 1:  # text, counted in characters with its terminator
        value = data[at:at + 2 * value_length].decode("utf-16-le").rstrip("\0")
        at += 2 * value_length
    else:
        value = data[at:at + value_length]
        at += value_length
    children = []
    at = (at + 3) & ~3
    while at < end:
        child = node(data, at)
        children.append(child)
        at = (child[3] + 3) & ~3
    return key, value, children, end


def main():
    data = open(sys.argv[1], "rb").read()
    marker = "VS_VERSION_INFO".encode("utf-16-le") + b"\0\0"
    found = data.find(marker)
    if found < 6:
        print("no version information", file=sys.stderr)
        return 1
    _, fixed, children, _ = node(data, found - 6)
    ms, ls = struct.unpack_from("<II", fixed, 8)
    print(f"FileVersion#={ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")
    for key, _, tables, _ in children:
        if key != "StringFileInfo":
            continue
        for table, _, strings, _ in tables:
            for name, text, _, _ in strings:
                print(f"{table.upper()}/{name}={text}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
