"""A stand-in optical drive for the Linux scenarios: the library of
standin_drive.c, preloaded into the programs under test, shows a CUE sheet's
disc as /dev/sr0 (its stat, its block reads, its CD ioctls, a drive's time),
and `mounted_disc` shows the disc's files at a mount point as a mount of
/dev/sr0, as the iso9660 driver would. The scenarios run in a mount
namespace of their own (tools/contain), which drops the mount with them.

    env = standin_drive.environment(cue, speed=8, log=scratch / "drive.log")
    with standin_drive.mounted_disc(tree, "/media/user/ZOLVAN"):
        subprocess.run([...], env={**os.environ, **env})
    records = standin_drive.read_log(scratch / "drive.log")
"""

import os
import subprocess
import tempfile
from contextlib import contextmanager
from pathlib import Path
from typing import NamedTuple

SECTOR = 2048
FRAMES_PER_SECOND = 75
SEEK_S, ACROSS_S = 0.080, 0.070  # a seek's fixed time, and what crossing the whole disc adds
DISC_SECTORS = 333_000           # a 74-minute disc
READS = ("data", "audio", "raw", "mode1")  # the commands that move the head
DEFAULT_SPEED = 4

# environment()'s options and the variables they set; a flag is set to 1.
_OPTIONS = {
    "device": "STANDIN_DRIVE_DEVICE",
    "link": "STANDIN_DRIVE_LINK",
    "speed": "STANDIN_DRIVE_SPEED",
    "no_audio": "STANDIN_DRIVE_NO_AUDIO",
    "denied": "STANDIN_DRIVE_DENIED",
    "bad_from": "STANDIN_DRIVE_BAD_FROM",
    "log": "STANDIN_DRIVE_LOG",
}


def library():
    """The built library: ZOLVAN_STANDIN_DRIVE, as ctest passes it."""
    path = os.environ.get("ZOLVAN_STANDIN_DRIVE")
    if not path:
        raise RuntimeError("ZOLVAN_STANDIN_DRIVE is not set: run through ctest --preset linux")
    return Path(path).resolve()


def environment(cue, **options):
    """The variables that load the drive into a program, holding the disc of
    the sheet `cue`: device (default /dev/sr0), link (such as /dev/cdrom),
    speed (a multiple of 1x, default 4), no_audio, denied, bad_from (the
    first unreadable sector) and log (a file). A setting left out is left
    unset, so the caller's own STANDIN_DRIVE_* variables should not be
    passed on with these (see `without_drive`)."""
    unknown = set(options) - set(_OPTIONS)
    if unknown:
        raise TypeError(f"no such drive option: {', '.join(sorted(unknown))}")
    # Once, ahead of what the caller preloads already (the drive itself, in a
    # program it was loaded into).
    others = [entry for entry in os.environ.get("LD_PRELOAD", "").replace(":", " ").split()
              if Path(entry).resolve() != library()]
    env = {"LD_PRELOAD": " ".join([str(library()), *others]), "STANDIN_DRIVE_CUE": str(Path(cue).resolve())}
    for name, value in options.items():
        if value is None or value is False:
            continue
        if name == "log":
            value = Path(value).resolve()
        env[_OPTIONS[name]] = "1" if value is True else str(value)
    return env


def without_drive(env):
    """`env` less the drive's own settings, as a base for another drive's."""
    return {name: value for name, value in env.items() if not name.startswith("STANDIN_DRIVE_")}


@contextmanager
def mounted_disc(tree, mountpoint, source="/dev/sr0"):
    """Shows the folder `tree` (the CD's files, named as the iso9660 driver
    names them) at `mountpoint`, read-only, as a mount whose source is
    `source`: an overlay of `tree` and an empty folder, as this kernel
    refuses an overlay of one lower folder and makes one of two read-only."""
    tree, mountpoint = Path(tree).resolve(), Path(mountpoint)
    if any(mark in str(tree) for mark in ":,"):
        raise ValueError(f"overlayfs takes no ':' or ',' in a lower folder: {tree}")
    mountpoint.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="zolvan-empty-") as empty:
        subprocess.run(["mount", "-t", "overlay", source, "-o", f"lowerdir={tree}:{empty}", str(mountpoint)],
                       check=True)
        try:
            yield mountpoint
        finally:
            subprocess.run(["umount", str(mountpoint)], check=True)


class Record(NamedTuple):
    """One command as the drive logged it."""
    time: float   # CLOCK_MONOTONIC seconds when the drive took it
    pid: int
    tid: int
    kind: str     # data, audio, raw, mode1, play, pause, resume, stop, toc, subchnl, status, open, close
    lba: int
    count: int
    seek: bool
    result: str   # "ok" or an errno's name, such as "EIO"

    @property
    def ok(self):
        return self.result == "ok"


def read_log(path):
    """The commands a drive logged, in the order they were written."""
    records = []
    for line in Path(path).read_text().splitlines():
        time, pid, tid, kind, lba, count, seek, result = line.split(" ")
        records.append(Record(float(time), int(pid), int(tid), kind, int(lba), int(count), seek == "1", result))
    return records


def seeks(records):
    return sum(record.seek for record in records)


class Span(NamedTuple):
    record: Record
    start: float
    end: float


def spans(records, speed=DEFAULT_SPEED):
    """Each command with the span the drive was busy with it: a read its seek
    (80 ms plus up to 70 ms by the distance from where the head of its
    process stood) and its sectors at `speed`, as the library charges them;
    any other command takes no time."""
    heads = {}
    out = []
    for record in records:
        seconds = 0.0
        if record.kind in READS and record.count > 0:
            head = heads.get(record.pid, 0)
            if record.seek:
                seconds += SEEK_S + ACROSS_S * min(1.0, abs(record.lba - head) / DISC_SECTORS)
            seconds += record.count / (speed * FRAMES_PER_SECOND)
            heads[record.pid] = record.lba + record.count
        out.append(Span(record, record.time, record.time + seconds))
    return out


def busy_span(records, speed=DEFAULT_SPEED):
    """Seconds from the first command's start to the last one's end."""
    timed = spans(records, speed)
    return max(span.end for span in timed) - timed[0].start if timed else 0.0
