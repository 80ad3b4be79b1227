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
folder's) must do so, run in folders named with every character a desktop
entry must quote or escape (desktop-file-validate and gio, from
scripts/install-deps.sh --tests). With
--beside, its opening (before Keys) names every DLL and folder shipped
beside it. Exit status 0 when all hold, 1 and what is wrong otherwise.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

MANUAL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")


def manual_keys():
    table = open(MANUAL, encoding="utf-8").read().split("## Controls", 1)[1].split("\n\n", 2)[1]
    return [row.split("|")[1].strip() for row in table.splitlines()[2:]]


# Folder names the desktop entry's lines must carry through: every
# character the desktop entry standard reserves in Exec, its field codes, the
# escapes of its strings, and letters beyond ASCII.
FOLDER_NAMES = [
    "Jörg's Spiele & Co",
    "costs $5 and $HOME",
    'say "hi"',
    "100% %f %u done",
    "back`tick`",
    "back\\slash\\",
    "  spaces  around ",
    "tab\there",
    "new\nline",
    "all;&|<>*?#~()[]{}!=\\\\$`\"' %%",
]

STRING_ESCAPES = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}


def desktop_string(value):
    """A desktop entry's string value unescaped, or ValueError."""
    out, i = [], 0
    while i < len(value):
        if value[i] == "\\":
            if i + 1 == len(value) or value[i + 1] not in STRING_ESCAPES:
                raise ValueError(f"a lone backslash in {value!r}")
            out.append(STRING_ESCAPES[value[i + 1]])
            i += 2
        else:
            out.append(value[i])
            i += 1
    return "".join(out)


def desktop_exec(value):
    """Exec's arguments as a desktop runs them (the desktop entry standard's quoting rules,
    after the string's own unescaping), or ValueError."""
    value = desktop_string(value)
    args, i = [], 0
    while i < len(value):
        if value[i] == " ":
            i += 1
            continue
        arg = []
        if value[i] == '"':
            i += 1
            while True:
                if i == len(value):
                    raise ValueError("an open quote")
                c = value[i]
                if c == '"':
                    i += 1
                    break
                if c == "\\":
                    if i + 1 == len(value) or value[i + 1] not in '"`$\\':
                        raise ValueError(f"a backslash before {value[i + 1:i + 2]!r} in quotes")
                    arg.append(value[i + 1])
                    i += 2
                    continue
                if c in "`$":
                    raise ValueError(f"an unescaped {c} in quotes")
                arg.append(c)
                i += 1
            if i < len(value) and value[i] != " ":
                raise ValueError("a quoted argument runs on")
        else:
            while i < len(value) and value[i] != " ":
                if value[i] in '\t\n"\'\\><~|&;$*?#()`':
                    raise ValueError(f"a reserved {value[i]!r} outside quotes")
                arg.append(value[i])
                i += 1
        word = "".join(arg)
        # Field codes: %% is a percent sign; no other code is wanted here.
        if re.search(r"%[^%]", word.replace("%%", "")) or word.replace("%%", "").endswith("%"):
            raise ValueError(f"a field code in {word!r}")
        args.append(word.replace("%%", "%"))
    return args


def desktop_entry(text):
    return dict(line.split("=", 1) for line in text.splitlines() if "=" in line and not line.startswith("#"))


def desktop_lines_fail(text):
    """What is wrong with the lines that write the desktop entry, if any:
    run in folders with every name of FOLDER_NAMES, the entry they write
    must pass desktop-file-validate, parse back to the folder's game, its
    working folder and icon, and start the game there through GLib's
    launcher (gio launch)."""
    found = re.search(r"\n\n((?:  .*\n)+)", text.split("\nKeys\n", 1)[0] + "\n")
    if not found or "lanewarden.desktop" not in found.group(1):
        return None
    template = open(os.path.join(os.path.dirname(MANUAL), "packaging", "org.lanewarden.lanewarden.desktop.in"),
                    encoding="utf-8").read()
    # As scripts/build/portable.sh ships it.
    shipped = re.sub(r"(?m)^Exec=.*$", "Exec=lanewarden", template)
    shipped = re.sub(r"(?m)^Path=.*\n", "", shipped)
    for name in FOLDER_NAMES:
        with tempfile.TemporaryDirectory() as temp:
            folder = os.path.join(temp, name, "lanewarden")
            os.makedirs(folder)
            with open(os.path.join(folder, "org.lanewarden.lanewarden.desktop"), "w", encoding="utf-8") as f:
                f.write(shipped)
            # A stand-in game that says where it was started from, and how.
            started = os.path.join(temp, "started")
            game = os.path.join(folder, "lanewarden")
            with open(game, "w", encoding="utf-8") as f:
                f.write('#!/bin/sh\nprintf "%s\\0%s\\0%s\\0" "$0" "$PWD" "$#" > "$STARTED.part"\n'
                        'mv "$STARTED.part" "$STARTED"\n')
            os.chmod(game, 0o755)
            home = os.path.join(temp, "home")
            run = subprocess.run(["bash", "-e", "-c", found.group(1)], cwd=folder, capture_output=True, text=True,
                                 env=dict(os.environ, HOME=home))
            written = os.path.join(home, ".local/share/applications/org.lanewarden.lanewarden.desktop")
            if run.returncode != 0 or not os.path.exists(written):
                return f"in a folder named {name!r} its lines wrote no desktop entry ({run.stderr.strip()})"
            got = open(written, encoding="utf-8").read()
            entry = desktop_entry(got)
            try:
                exec_args = desktop_exec(entry.get("Exec", ""))
                path = desktop_string(entry.get("Path", ""))
                icon = desktop_string(entry.get("Icon", ""))
            except ValueError as error:
                return f"in a folder named {name!r} its entry does not parse ({error}): {got!r}"
            if exec_args != [game] or path != folder or icon != os.path.join(folder, "lanewarden.png"):
                return (f"in a folder named {name!r} its entry runs {exec_args!r} in {path!r} with the icon "
                        f"{icon!r}: {got!r}")
            kept = {k: v for k, v in desktop_entry(shipped).items() if k not in ("Exec", "Path", "Icon")}
            if {k: v for k, v in entry.items() if k not in ("Exec", "Path", "Icon")} != kept:
                return f"in a folder named {name!r} its entry lost lines of the shipped one: {got!r}"
            validate = subprocess.run(["desktop-file-validate", written], capture_output=True, text=True)
            if validate.returncode != 0 or validate.stdout.strip():
                return f"in a folder named {name!r} desktop-file-validate says: {validate.stdout.strip()}"
            # GLib looks the program up before it turns %% into %, so it
            # loads no entry whose program's path holds a percent sign.
            if "%" in name:
                continue
            launch = subprocess.run(["gio", "launch", written], capture_output=True, text=True, timeout=60,
                                    env=dict(os.environ, HOME=home, STARTED=started))
            if launch.returncode != 0:
                return f"in a folder named {name!r} gio launch failed: {launch.stderr.strip()}"
            for _ in range(600):
                if os.path.exists(started):
                    break
                time.sleep(0.1)
            said = open(started, encoding="utf-8").read().split("\0") if os.path.exists(started) else None
            if said != [game, folder, "0", ""]:
                return f"in a folder named {name!r} gio launch started {said!r}, not {game!r} in {folder!r}"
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
