"""A fixture game CD: the game folder QEB with small files of distinct
content, and empty language markers as a real CD may have them, all dated
CD_DATE, laid out as the launcher expects to find it. The file list is
written out here a second time, from the game's own layout, so that the
launcher's list is checked against it rather than against itself. Where
time matters, make_sized_cd writes the same files at about their real sizes."""

import os
import random
import shutil
import subprocess
import time
from pathlib import Path

from rig import build_game

WORLDS = [("BRIX", "BRI"), ("GLOM", "GLO"), ("SPIRE", "SPI"), ("DWOMAR", "DWO"),
          ("HASKOVAR", "HAK"), ("PLUNE", "PLU")]
LANGUAGES = ["AL", "FR", "USA"]
EMPTY = {"MISC/AL.BIN", "MISC/FR.BIN", "MISC/USA.BIN"}  # markers, whose presence alone counts
CD_DATE = 896_443_200  # 1998-05-29 12:00 UTC: a copy dated now shows


def _manifest():
    paths = ["HMIDET.386", "HMIDRV.386", "ZOLQEB.EXE"]
    for folder, prefix in WORLDS:
        paths += [f"{folder}/{prefix}.MAP", f"{folder}/{prefix}.PCX", f"{folder}/ACT.TBL"]
        for zone in range(101, 106):
            paths += [f"{folder}/ZON_{zone}/{name}" for name in ("SCENE.MAP", "SCENE.QRA", "SCENE.QRB", "ZON.INI")]
    paths += [f"MISC/{name}" for name in ("AL.BIN", "FR.BIN", "QEBBACK.PCX", "GLY.GFX", "GLY.SHP", "GLY2.GFX",
                                           "GLY2.SHP", "TRIUMPH.PIC", "AUDIO.BIN", "USA.BIN", "EDITION.BIN")]
    paths += ["TRAKS/STATIC.DAT", "TRAKS/BIGZOL.DAT"]
    paths += [f"TRAKS/{prefix}{level:02d}.LEV" for _, prefix in WORLDS for level in range(1, 5)]
    paths += ["TRAKS/SHARED.DAT"] + [f"TRAKS/ZOL{n:02d}.WLD" for n in range(1, 7)]
    paths += ["TRAKS/SFXLO8.DAT", "TRAKS/SFXHI8.DAT", "TRAKS/PICSET.DAT"]
    for language in LANGUAGES:
        paths += [f"TRAKS/{language}/TITLES{n:02d}.WLD" for n in range(7)]
        paths += [f"TRAKS/{language}/BONUSES.DAT", f"TRAKS/{language}/VOICES.DAT"]
    return paths


_KB, _MB = 1 << 10, 1 << 20


def realistic_size(path):
    """Bytes of a file on the real CD, roughly: voices and music dominate."""
    name = path.rsplit("/", 1)[-1]
    sizes = {"VOICES.DAT": 9 * _MB, "AUDIO.BIN": 6 * _MB, "SFXHI8.DAT": 3 * _MB, "BIGZOL.DAT": 2 * _MB,
             "SFXLO8.DAT": 1536 * _KB, "PICSET.DAT": 1 * _MB, "SHARED.DAT": 1 * _MB, "ZOLQEB.EXE": 620 * _KB,
             "STATIC.DAT": 400 * _KB, "QEBBACK.PCX": 120 * _KB, "TRIUMPH.PIC": 90 * _KB, "ZON.INI": 1 * _KB}
    if name in sizes:
        return sizes[name]
    suffix = name.rsplit(".", 1)[-1]
    return {"MAP": 180 * _KB, "PCX": 64 * _KB, "QRA": 40 * _KB, "QRB": 40 * _KB, "TBL": 8 * _KB,
            "LEV": 30 * _KB, "WLD": 100 * _KB, "GFX": 60 * _KB, "SHP": 20 * _KB, "BIN": 40 * _KB,
            "DAT": 20 * _KB, "386": 30 * _KB}.get(suffix, 16 * _KB)


MANIFEST = _manifest()  # relative paths with "/", in copy order
FOLDERS = sorted({p.rsplit("/", 1)[0] for p in MANIFEST if "/" in p})
assert len(MANIFEST) == 215 and len(set(MANIFEST)) == 215 and len(FOLDERS) == 41


def language_of(path):
    """The language a file belongs to, or None for a file every CD has."""
    parts = path.split("/")
    if parts[0] == "TRAKS" and len(parts) == 3:
        return parts[1]
    if parts[0] == "MISC" and parts[1] in ("AL.BIN", "FR.BIN", "USA.BIN"):
        return parts[1].split(".")[0]
    return None


def make_cd(root, languages=LANGUAGES, only=None, read_only=True):
    """Writes a CD under root (root/QEB/...) and returns {relative path: bytes}.
    languages: which language folders and marker files the CD carries;
    only: a set of paths to write instead of the whole manifest.
    read_only: files as a CD gives them, without write permission."""
    root = Path(root)
    contents = {}
    for path in MANIFEST:
        if only is not None and path not in only:
            continue
        language = language_of(path)
        if language is not None and language not in languages:
            continue
        target = root / "QEB" / path
        target.parent.mkdir(parents=True, exist_ok=True)
        if path == "ZOLQEB.EXE":
            build_game(target)
        else:
            target.write_bytes(b"" if path in EMPTY else f"{path}\r\n".encode() * 3)
        os.utime(target, (CD_DATE, CD_DATE))
        contents[path] = target.read_bytes()
        if read_only:
            os.chmod(target, 0o444)
    return contents


def make_sized_cd(root, size_of, paths=MANIFEST):
    """Writes a CD under root/QEB (anew) of `paths`, each of size_of(path)
    bytes, distinct and alike from run to run, read-only as a CD gives its
    files; returns their total bytes."""
    root = Path(root)
    if root.exists():
        subprocess.run(["chmod", "-R", "u+w", str(root)], check=True)
        shutil.rmtree(root)
    generator = random.Random(1998)
    total = 0
    for path in paths:
        target = root / "QEB" / path
        target.parent.mkdir(parents=True, exist_ok=True)
        size = size_of(path)
        target.write_bytes(generator.randbytes(size))
        os.chmod(target, 0o444)
        total += size
    return total


# 1995-07-14 12:00:00 UTC.
OLD_DATE = 805723200


def date_files(root):
    """Dates every file below root in a second of its own of 1995, a day and
    a second apart, and returns {path relative to root/QEB: unix time}."""
    root = Path(root)
    dates = {}
    for index, path in enumerate(sorted(p for p in (root / "QEB").rglob("*") if p.is_file())):
        date = OLD_DATE + index * 86401
        os.utime(path, (date, date))
        dates[path.relative_to(root / "QEB").as_posix()] = date
    return dates


def dates_told(dates):
    """The first and last of unix times, as UTC dates, for a scenario's log."""
    told = [time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(date)) for date in (min(dates), max(dates))]
    return f"{len(dates)} dated {told[0]} to {told[1]} UTC"
