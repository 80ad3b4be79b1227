#!/usr/bin/env python3
"""Checks the players' readmes the build made from packaging/README.txt.in.

    readme_check.py VERSION FILE [FILE...]            each readme
    readme_check.py VERSION --beside FOLDER           FOLDER/README.txt, and
                                                      what it says is beside it

Each must open with "LANEWARDEN VERSION", leave nothing of the template
unfilled, list every key of README.md's table of controls under Keys, and
end its lines alike: CR LF in a README.txt made for Windows (a folder
holding lanewarden.exe, or one named windows), LF elsewhere. Lines it
gives to run in bash to install the desktop entry (the portable Linux
folder's) must do so, run in a folder named as players' folders are. With
--beside, its opening (before Keys) names every DLL and folder shipped
beside it. Exit status 0 when all hold, 1 and what is wrong otherwise.
"""
import os
import re
import subprocess
import sys
import tempfile

MANUAL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")


def manual_keys():
    table = open(MANUAL, encoding="utf-8").read().split("## Controls", 1)[1].split("\n\n", 2)[1]
    return [row.split("|")[1].strip() for row in table.splitlines()[2:]]


def desktop_lines_fail(text):
    """What is wrong with the lines that write the desktop entry, if any."""
    found = re.search(r"\n\n((?:  .*\n)+)", text.split("\nKeys\n", 1)[0] + "\n")
    if not found or "lanewarden.desktop" not in found.group(1):
        return None
    with tempfile.TemporaryDirectory() as temp:
        folder = os.path.join(temp, "Jörg's Spiele & Co", "lanewarden")
        os.makedirs(folder)
        with open(os.path.join(folder, "lanewarden.desktop"), "w", encoding="utf-8") as f:
            f.write('Exec="LANEWARDEN_FOLDER/lanewarden"\nPath=LANEWARDEN_FOLDER\n'
                    "Icon=LANEWARDEN_FOLDER/lanewarden.png\n")
        home = os.path.join(temp, "home")
        run = subprocess.run(["bash", "-e", "-c", found.group(1)], cwd=folder, capture_output=True, text=True,
                             env=dict(os.environ, HOME=home))
        written = os.path.join(home, ".local/share/applications/lanewarden.desktop")
        wanted = f'Exec="{folder}/lanewarden"\nPath={folder}\nIcon={folder}/lanewarden.png\n'
        got = open(written, encoding="utf-8").read() if os.path.exists(written) else None
        if run.returncode != 0 or got != wanted:
            return f"its lines for the desktop entry wrote {got!r}, not {wanted!r} ({run.stderr.strip()})"
    return None


def problems(path, version, beside=None):
    raw = open(path, "rb").read()
    found = []
    windows = beside is not None and os.path.isfile(os.path.join(beside, "lanewarden.exe")) \
        or os.path.basename(os.path.dirname(os.path.abspath(path))) == "windows"
    lines = raw.split(b"\n")
    crlf = sum(line.endswith(b"\r") for line in lines[:-1])
    if windows and crlf != len(lines) - 1:
        found.append(f"{len(lines) - 1 - crlf} of its lines end in LF alone, not CR LF")
    if not windows and crlf:
        found.append(f"{crlf} of its lines end in CR LF")
    text = raw.decode("utf-8").replace("\r\n", "\n")
    first = text.split("\n", 1)[0]
    if first != f"LANEWARDEN {version}":
        found.append(f"it opens with {first!r}, not 'LANEWARDEN {version}'")
    left = sorted(set(re.findall(r"@[A-Za-z_]+@", text)))
    if left:
        found.append("left unfilled: " + ", ".join(left))
    if "\nKeys\n" not in text:
        return found + ["it has no Keys"]
    desktop = desktop_lines_fail(text)
    if desktop:
        found.append(desktop)
    opening, rest = text.split("\nKeys\n", 1)
    # Each line of Keys: the key, two spaces or more, what it does.
    keys = {re.split(r"\s{2,}", line.strip())[0].lower() for line in rest.split("\n\n", 1)[0].splitlines()}
    missing = [key for key in manual_keys() if key.lower() not in keys]
    if missing:
        found.append("Keys does not list: " + ", ".join(missing))
    if beside is not None:
        for entry in sorted(os.listdir(beside)):
            name = entry[:-4] if entry.lower().endswith(".dll") else entry
            if (entry.lower().endswith(".dll") or os.path.isdir(os.path.join(beside, entry))) \
                    and not re.search(r"\b%s\b" % re.escape(name), opening):
                found.append(f"its opening does not name {entry}, beside it")
    return found


def main():
    args = sys.argv[1:]
    if len(args) == 3 and args[1] == "--beside":
        checks = [(os.path.join(args[2], "README.txt"), args[2])]
    elif len(args) >= 2 and "--beside" not in args:
        checks = [(path, None) for path in args[1:]]
    else:
        sys.exit(__doc__)
    failed = False
    for path, beside in checks:
        for problem in problems(path, args[0], beside):
            print(f"{path}: {problem}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
