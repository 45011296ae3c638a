"""A CD drive that seeks, for the Wine scenarios and the benchmark: one ISO
9660 image served through one read head, both as the drive's folder (each
file read from its extent in the image) and as the drive's raw device (the
image's sectors). Wine takes the folder for X: and the device for X:'s raw
device, \\\\.\\X:, when dosdevices/x:: links to it (see SeekingCd.map).

The head charges a read that starts where the last one ended its bytes at
the rate; a short jump forward (up to 16 sectors) the sectors it passes
over too; any other jump, a seek, 80 ms plus up to 70 ms in proportion to
its distance across a 74-minute disc. Reads queue behind each other, and no
idle time counts as credit. Every read is logged as

    <start> <end> <first sector> <sectors> <on|skip|seek> <what>

with unix times, and `what` the file's path on the disc ("/QEB/...") or
"device". As a script (plain python3 with Debian's python3-fusepy):

    python3 seek_cd.py IMAGE MOUNTPOINT --rate-mb 3 [--log FILE]

mounts MOUNTPOINT/disc and MOUNTPOINT/device as the slow CD mounts its
folder (slow_cd.serve): as root, until stdin ends. As a module, SeekingCd is
its owner.
"""

import argparse
import errno
import os
import stat
import struct
import sys
import threading
import time
from dataclasses import dataclass
from pathlib import Path

from slow_cd import MB, MountOwner, serve

SECTOR = 2048
SHORT_JUMP = 16 * SECTOR         # bytes a head passes over rather than seeks across
SEEK_S, ACROSS_S = 0.080, 0.070  # a seek's fixed time, and what crossing the whole disc adds
DISC_SECTORS = 333_000           # a 74-minute disc
FOLDER, DEVICE = "disc", "device"


@dataclass(frozen=True)
class Read:
    start: float
    end: float
    sector: int
    count: int
    kind: str  # "on", "skip" or "seek"
    what: str  # "/QEB/..." or "device"


def read_log(path):
    """The reads a drive logged, in order."""
    reads = []
    for line in Path(path).read_text().splitlines():
        start, end, sector, count, kind, what = line.split(" ", 5)
        reads.append(Read(float(start), float(end), int(sector), int(count), kind, what))
    return reads


def seeks(reads):
    return sum(read.kind == "seek" for read in reads)


def files_read(reads):
    """Paths of the disc's files ("QEB/...") in the order of their first read."""
    return list(dict.fromkeys(read.what[1:] for read in reads if read.what != DEVICE))


def span(reads):
    """Seconds from the first read's start to the last one's end."""
    return reads[-1].end - reads[0].start if reads else 0.0


def extents(image):
    """{path on the disc, "QEB/...": (first sector, length)} of every file of
    an ISO 9660 image's primary volume, and the set of its folders' paths."""
    with open(image, "rb") as disc:
        def sectors(first, length):
            disc.seek(first * SECTOR)
            return disc.read(length)

        descriptor = sectors(16, SECTOR)
        if descriptor[:6] != b"\x01CD001":
            raise ValueError(f"{image}: no primary volume descriptor at sector 16")
        files, folders = {}, {""}
        pending = [("", descriptor[156:156 + 34])]
        while pending:
            folder, record = pending.pop()
            first, length = struct.unpack_from("<I", record, 2)[0], struct.unpack_from("<I", record, 10)[0]
            data = sectors(first, length)
            at = 0
            while at < len(data):
                size = data[at]
                if size == 0:  # records do not cross sectors: the rest of this one is empty
                    at = (at // SECTOR + 1) * SECTOR
                    continue
                entry = data[at:at + size]
                at += size
                name = entry[33:33 + entry[32]]
                if name in (b"\0", b"\1"):
                    continue
                path = (folder + "/" if folder else "") + name.decode("ascii").split(";")[0].rstrip(".")
                if entry[25] & 2:
                    folders.add(path)
                    pending.append((path, entry))
                else:
                    files[path] = struct.unpack_from("<I", entry, 2)[0], struct.unpack_from("<I", entry, 10)[0]
    return files, folders


def disc_order(image):
    """Paths of an image's files in the order they lie on the disc."""
    files, _ = extents(image)
    return sorted(files, key=lambda path: files[path][0])


class Head:
    """Where the drive's head stands, and when it is free again."""

    def __init__(self, rate, log=None):
        self.rate = rate
        self.lock = threading.Lock()
        self.at = 0  # byte of the disc after the last read
        self.free_at = 0.0
        self.log = open(log, "a", buffering=1) if log else None

    def cost(self, offset, length):
        """(kind, seconds) of a read of `length` bytes at byte `offset`."""
        jump = offset - self.at
        if jump == 0:
            return "on", length / self.rate
        if 0 < jump <= SHORT_JUMP:
            return "skip", (jump + length) / self.rate
        distance = abs(offset // SECTOR - self.at // SECTOR)
        return "seek", SEEK_S + ACROSS_S * min(1.0, distance / DISC_SECTORS) + length / self.rate

    def read(self, offset, length, what):
        """Waits for the head to read `length` bytes at byte `offset`."""
        if length <= 0:
            return
        with self.lock:
            kind, seconds = self.cost(offset, length)
            start = max(time.monotonic(), self.free_at)
            self.free_at = start + seconds
            self.at = offset + length
            done = self.free_at
        started_at = time.time() + start - time.monotonic()
        time.sleep(max(0.0, done - time.monotonic()))
        if self.log:
            first = offset // SECTOR
            count = (offset + length - 1) // SECTOR - first + 1
            self.log.write(f"{started_at:.6f} {time.time():.6f} {first} {count} {kind} {what}\n")


class SeekingCd(MountOwner):
    """Owns one mount of a seeking drive at `mountpoint` (made if missing):
    `folder` serves the image's files, `device` its sectors."""

    def __init__(self, image, mountpoint, rate_mb, log=None, timeout=20):
        Path(mountpoint).mkdir(parents=True, exist_ok=True)
        command = [sys.executable, str(Path(__file__).resolve()), str(image), str(mountpoint),
                   "--rate-mb", str(rate_mb)]
        if log:
            command += ["--log", str(log)]
        super().__init__(command, mountpoint, timeout)
        self.folder = self.mountpoint / FOLDER
        self.device = self.mountpoint / DEVICE

    def map(self, dosdevices, letter, raw=True):
        """Makes it drive `letter` of a Wine prefix; with raw, also its raw
        device, otherwise a drive whose raw device cannot be opened."""
        for name, target in ((f"{letter}:", self.folder), (f"{letter}::", self.device if raw else None)):
            link = Path(dosdevices) / name
            if link.is_symlink() or link.exists():
                link.unlink()
            if target:
                link.symlink_to(target)


def _file_system(fuse):
    class Disc(fuse.Operations):
        """The image's files below /disc, read-only, and its sectors as /device."""

        def __init__(self, image, head):
            self.image = os.open(image, os.O_RDONLY)
            self.length = os.fstat(self.image).st_size
            self.made = os.fstat(self.image).st_mtime
            self.head = head
            files, folders = extents(image)
            self.files = {f"/{FOLDER}/{path}": extent for path, extent in files.items()}
            self.folders = {f"/{FOLDER}/{path}".rstrip("/") for path in folders} | {"/"}

        def getattr(self, path, fh=None):
            if path in self.folders:
                mode, size, links = stat.S_IFDIR | 0o555, 0, 2
            elif path in self.files:
                mode, size, links = stat.S_IFREG | 0o444, self.files[path][1], 1
            elif path == "/" + DEVICE:
                mode, size, links = stat.S_IFREG | 0o444, self.length, 1
            else:
                raise fuse.FuseOSError(errno.ENOENT)
            return dict(st_mode=mode, st_size=size, st_nlink=links, st_uid=0, st_gid=0,
                        st_atime=self.made, st_mtime=self.made, st_ctime=self.made)

        def readdir(self, path, fh):
            if path not in self.folders:
                raise fuse.FuseOSError(errno.ENOTDIR)
            names = {entry.rsplit("/", 1)[1] for entry in (*self.folders, *self.files)
                     if entry != "/" and entry.rsplit("/", 1)[0] == path.rstrip("/")}
            if path == "/":
                names.add(DEVICE)
            return [".", "..", *sorted(names)]

        def open(self, path, flags):
            if flags & (os.O_WRONLY | os.O_RDWR | os.O_APPEND | os.O_TRUNC):
                raise fuse.FuseOSError(errno.EROFS)
            if path not in self.files and path != "/" + DEVICE:
                raise fuse.FuseOSError(errno.ENOENT)
            return 0

        def read(self, path, size, offset, fh):
            if path == "/" + DEVICE:
                start, length, what = 0, self.length, DEVICE
            else:
                first, length = self.files[path]
                start, what = first * SECTOR, path[len(FOLDER) + 1:]
            size = max(0, min(size, length - offset))
            self.head.read(start + offset, size, what)
            return os.pread(self.image, size, start + offset)

        def statfs(self, path):
            return dict(f_bsize=SECTOR, f_frsize=SECTOR, f_blocks=self.length // SECTOR, f_bfree=0,
                        f_bavail=0, f_files=len(self.files), f_ffree=0, f_favail=0, f_namemax=255)

    return Disc


def main():
    parser = argparse.ArgumentParser(description="Mounts an ISO 9660 IMAGE at MOUNTPOINT as a CD drive "
                                     "that seeks: its files in disc/, its sectors as device.")
    parser.add_argument("image")
    parser.add_argument("mountpoint")
    parser.add_argument("--rate-mb", type=float, required=True, help="MiB a second")
    parser.add_argument("--log", help="appends a line for each read (see the module's help)")
    args = parser.parse_args()
    import fusepy as fuse

    head = Head(args.rate_mb * MB, args.log)
    # direct_io: every read reaches the head, none is served from the page cache.
    serve(fuse, _file_system(fuse)(args.image, head), os.path.abspath(args.mountpoint),
          direct_io=True, fsname="seekcd")


if __name__ == "__main__":
    main()
