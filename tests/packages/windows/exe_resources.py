#!/usr/bin/env python3
"""Checks that a Windows executable carries the game's icon (the icon group
Explorer shows) and its version information, in its resource section, and
that the version is the project's: in the fixed part (FILEVERSION and
PRODUCTVERSION) and in the strings Explorer's properties show.

    exe_resources.py FILE.exe VERSION

Exit status 0 when all is there, 1 (and what is missing or wrong)
otherwise. The strings found are printed.
"""
import struct
import sys

RT_ICON_GROUP = 14
RT_VERSION = 16
# What Explorer's Details tab shows, and the file's own name.
NAMED = ("ProductName", "FileDescription", "CompanyName", "LegalCopyright")


def sections(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    count = struct.unpack_from("<H", data, pe + 6)[0]
    optional = struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + optional
    for i in range(count):
        name, _, address, size, raw = struct.unpack_from("<8sIIII", data, table + i * 40)
        yield name.rstrip(b"\0"), address, size, raw


def resources(data):
    """{type id: bytes of its first resource} of the .rsrc section."""
    for name, address, _, raw in sections(data):
        if name != b".rsrc":
            continue

        def entries(directory):
            named, ids = struct.unpack_from("<HH", data, raw + directory + 12)
            for j in range(named + ids):
                ident, target = struct.unpack_from("<II", data, raw + directory + 16 + 8 * j)
                yield ident, target

        def first_data(target):
            # Down the name and language levels to the first leaf.
            while target & 0x80000000:
                target = next(entries(target & 0x7FFFFFFF))[1]
            rva, size = struct.unpack_from("<II", data, raw + target)
            return data[raw + rva - address:raw + rva - address + size]

        return {ident: first_data(target) for ident, target in entries(0)}
    return {}


def version_info(block):
    """(fixed (file version, product version) as "a.b.c.d", {string: value})."""
    strings = {}
    fixed = None

    def walk(at, end):
        nonlocal fixed
        while at + 6 <= end:
            length, value_length, kind = struct.unpack_from("<HHH", block, at)
            if length == 0:
                return
            key_end = block.index(b"\0\0", at + 6)
            while (key_end - at - 6) % 2:
                key_end = block.index(b"\0\0", key_end + 1)
            key = block[at + 6:key_end].decode("utf-16-le")
            value = (key_end + 2 + 3) & ~3
            if key == "VS_VERSION_INFO" and value_length:
                signature, _, fms, fls, pms, pls = struct.unpack_from("<6I", block, value)
                if signature == 0xFEEF04BD:
                    dotted = lambda ms, ls: f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
                    fixed = (dotted(fms, fls), dotted(pms, pls))
            if kind == 1 and value_length:
                # A string: its length in characters, with the closing NUL.
                text = block[value:value + 2 * value_length].decode("utf-16-le")
                strings[key] = text.split("\0", 1)[0]
            children = (value + (value_length * (2 if kind == 1 else 1)) + 3) & ~3
            if key == "VS_VERSION_INFO" or not value_length:
                walk(children, at + length)
            at = (at + length + 3) & ~3

    walk(0, len(block))
    return fixed, strings


def problems(path, version):
    with open(path, "rb") as f:
        found = resources(f.read())
    wrong = [f"no {what} resource" for what, kind in (("icon", RT_ICON_GROUP), ("version", RT_VERSION))
             if kind not in found]
    if RT_VERSION not in found:
        return wrong
    fixed, strings = version_info(found[RT_VERSION])
    print(f"{path}: " + "; ".join(f"{key}: {value}" for key, value in sorted(strings.items())))
    if fixed != (f"{version}.0", f"{version}.0"):
        wrong.append(f"FILEVERSION and PRODUCTVERSION are {fixed}, not {version}.0")
    for key in ("FileVersion", "ProductVersion"):
        if strings.get(key) != version:
            wrong.append(f"{key} is {strings.get(key)!r}, not {version!r}")
    wrong += [f"no {key}" for key in NAMED if not strings.get(key)]
    # Made from UTF-8: a wrong code page would garble the sign.
    if not strings.get("LegalCopyright", "").startswith("\u00a9 "):
        wrong.append("LegalCopyright does not start with the copyright sign")
    return wrong


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    wrong = problems(sys.argv[1], sys.argv[2])
    for what in wrong:
        print(f"{sys.argv[1]}: {what}")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
