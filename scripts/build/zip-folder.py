#!/usr/bin/env python3
"""Packs a folder into a zip whose bytes depend on the files' names and
contents alone: names in sorted order, every folder listed, one time stamp
(UTC), plain modes (folders and programs 755, other files 644), no owner,
no extra fields.

    python3 scripts/build/zip-folder.py PARENT NAME OUT EPOCH

packs PARENT/NAME as NAME/... into OUT, every entry dated EPOCH (seconds
since 1970, as SOURCE_DATE_EPOCH gives it).
"""
import os
import sys
import time
import zipfile


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    parent, name, out, epoch = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    # A zip's dates start in 1980.
    date_time = time.gmtime(max(epoch, 315532800))[:6]
    entries = []
    for folder, subfolders, files in os.walk(os.path.join(parent, name)):
        rel = os.path.relpath(folder, parent).replace(os.sep, "/")
        entries.append((rel + "/", None))
        for file in files:
            entries.append((f"{rel}/{file}", os.path.join(folder, file)))
    part = out + ".part"
    with zipfile.ZipFile(part, "w") as archive:
        for entry, path in sorted(entries):
            info = zipfile.ZipInfo(entry, date_time=date_time)
            info.create_system = 3  # Unix, so the mode below is read
            if path is None:
                info.external_attr = (0o40755 << 16) | 0x10
                archive.writestr(info, b"")
                continue
            program = os.stat(path).st_mode & 0o100
            info.external_attr = (0o100755 if program else 0o100644) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                archive.writestr(info, f.read(), compresslevel=9)
    os.replace(part, out)


if __name__ == "__main__":
    main()
