#!/usr/bin/env python3
"""Checks that a Windows executable carries the game's icon (the icon group
Explorer shows) and its version information, in its resource section.

    exe_resources.py FILE.exe

Exit status 0 when both are there, 1 (and what is missing) otherwise.
"""
import struct
import sys

RT_GROUP_ICON = 14
RT_VERSION = 16


def resource_types(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    optional = struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + optional
    for i in range(sections):
        name, _, _, _, raw = struct.unpack_from("<8sIIII", data, table + i * 40)
        if name.rstrip(b"\0") == b".rsrc":
            named, ids = struct.unpack_from("<HH", data, raw + 12)
            return {struct.unpack_from("<I", data, raw + 16 + 8 * j)[0]
                    for j in range(named, named + ids)}
    return set()


def main():
    with open(sys.argv[1], "rb") as f:
        types = resource_types(f.read())
    missing = [what for what, kind in (("icon", RT_GROUP_ICON), ("version", RT_VERSION))
               if kind not in types]
    if missing:
        print(f"{sys.argv[1]} has no {' and no '.join(missing)} resource")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
