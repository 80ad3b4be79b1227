#!/usr/bin/env python3
"""Packs a built browser folder into DIST/lanewarden-web.zip for publishing:
every file with index.html at the top, as static hosts and game portals take
it. The same files give the same bytes: names in sorted order, one fixed
time stamp and mode, no extra fields.

    python3 scripts/build/web-zip.py DIST
"""
import os
import sys
import zipfile

ZIP_NAME = "lanewarden-web.zip"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: python3 scripts/build/web-zip.py DIST")
    dist = sys.argv[1]
    if not os.path.isfile(os.path.join(dist, "index.html")):
        sys.exit(f"web-zip: {dist} has no index.html")
    names = []
    for folder, subfolders, files in os.walk(dist):
        subfolders.sort()
        for name in files:
            path = os.path.relpath(os.path.join(folder, name), dist).replace(os.sep, "/")
            if path != ZIP_NAME and not path.startswith(ZIP_NAME + "."):
                names.append(path)
    out = os.path.join(dist, ZIP_NAME)
    part = out + ".part"
    with zipfile.ZipFile(part, "w") as archive:
        for path in sorted(names):
            info = zipfile.ZipInfo(path, date_time=(1980, 1, 1, 0, 0, 0))
            info.create_system = 3  # Unix, so the mode below is read
            info.external_attr = 0o644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(dist, path), "rb") as f:
                archive.writestr(info, f.read(), compresslevel=9)
    os.replace(part, out)
    print(f"web: {out}: {len(names)} files")


if __name__ == "__main__":
    main()
