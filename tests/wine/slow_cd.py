"""A slow CD for the Wine scenarios: a read-only FUSE passthrough whose reads
are paced to a byte rate, like an optical drive, optionally after a spin-up
on the first access to anything below its root. It can be scratched (reads of
some files fail past their first 64 KB, as EIO), have files whose every read
stalls for STALL_SECONDS first, holding the drive, as a real drive retries a
bad sector, and be ejected while mounted (from then on everything below its
root answers EIO). Or it can be silent, as a dead network share is: nothing
below its root ever answers, until the mount goes.

As a script (plain python3 with Debian's python3-fusepy, also in a chroot):

    python3 slow_cd.py SOURCE MOUNTPOINT --rate-mb 1.5 [--spin-up 2] [--log FILE]
        [--scratched RELATIVE_PATH]... [--stalled RELATIVE_PATH]... [--ejectable] [--silent]

mounts SOURCE at MOUNTPOINT in the foreground, as root with allow_other so
that Wine run as another user reads it too. It unmounts itself on SIGTERM
or SIGINT, and when its standard input reaches end of file: the owner holds
that pipe, so the mount goes when its owner dies, however it dies. The line
"eject" on that pipe ejects an --ejectable CD.

As a module, SlowCd is that owner: one mount, ended by close() or the with
block; tests hand close to addCleanup.
"""

import argparse
import errno
import os
import shutil
import subprocess
import sys
import threading
import time
from pathlib import Path

MB = 1 << 20
READABLE_BYTES = 64 * 1024  # of a scratched file, before the scratch
STALL_SECONDS = 20  # that a read of a stalled file waits before it is served


class MountOwner:
    """Owns one mount of a drive script of this folder, run as a process of
    its own that serves the mount until its stdin reaches end of file."""

    def __init__(self, command, mountpoint, timeout=20):
        self.mountpoint = Path(mountpoint)
        # Its own session: a Ctrl-C meant for the tests must not kill it
        # before it has unmounted; the pipe on its stdin ends it instead.
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, start_new_session=True)
        deadline = time.time() + timeout
        while not os.path.ismount(self.mountpoint):
            if self.process.poll() is not None or time.time() > deadline:
                self.close()
                raise RuntimeError(f"{command[1]} did not mount at {self.mountpoint}")
            time.sleep(0.05)

    def send(self, line):
        self.process.stdin.write(line.encode() + b"\n")
        self.process.stdin.flush()

    def close(self):
        if self.process is None:
            return
        if os.path.ismount(self.mountpoint):
            _unmount(self.mountpoint)
        self.process.stdin.close()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait(10)
        if os.path.ismount(self.mountpoint):  # killed before it could unmount
            _unmount(self.mountpoint)
        self.process = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class SlowCd(MountOwner):
    """Owns one slow-CD mount at `mountpoint` (made if missing)."""

    def __init__(self, source, mountpoint, rate_mb, spin_up=0.0, log=None, timeout=20,
                 scratched=(), stalled=(), ejectable=False, silent=False):
        Path(mountpoint).mkdir(parents=True, exist_ok=True)
        self.rate = rate_mb * MB
        command = [sys.executable, str(Path(__file__).resolve()), str(source), str(mountpoint),
                   "--rate-mb", str(rate_mb), "--spin-up", str(spin_up)]
        if log:
            command += ["--log", str(log)]
        for relative in scratched:
            command += ["--scratched", relative]
        for relative in stalled:
            command += ["--stalled", relative]
        if ejectable:
            command.append("--ejectable")
        if silent:
            command.append("--silent")
        super().__init__(command, mountpoint, timeout)

    def eject(self):
        """From now on every file and folder of the CD answers EIO."""
        self.send("eject")


def _unmount(mountpoint):
    """Unmounts, lazily where a plain unmount is refused (busy); a fusermount
    may be missing in a chroot, umount -l serves there."""
    for command in (["fusermount3", "-u"], ["fusermount", "-u"], ["umount", "-l"]):
        if not shutil.which(command[0]):
            continue
        result = subprocess.run([*command, str(mountpoint)], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, check=False)
        if result.returncode == 0 or not os.path.ismount(mountpoint):
            return


def _file_system(fuse):
    class Paced(fuse.Operations):
        """Passthrough of `root`, read-only; one head: reads queue behind each
        other, each taking its bytes / rate, and no idle time counts as credit."""

        use_ns = True

        def __init__(self, root, rate, spin_up, log, scratched=(), stalled=(), silent=False):
            self.root = Path(root)
            self.silent = silent
            self.hush_ends = threading.Event()  # set as the mount goes: the silent CD's requests fail then
            self.scratched = {"/" + relative.strip("/") for relative in scratched}
            self.stalled = {"/" + relative.strip("/") for relative in stalled}
            self.ejected = False
            self.rate = rate
            self.spin_up = spin_up
            self.spun = spin_up <= 0
            self.spin_lock = threading.Lock()
            self.drive_lock = threading.Lock()
            self.free_at = 0.0
            self.log = open(log, "a", buffering=1) if log else None

        def _real(self, path):
            if path != "/":
                if self.silent:
                    self.hush_ends.wait()
                    raise fuse.FuseOSError(errno.EIO)
                if self.ejected:
                    raise fuse.FuseOSError(errno.EIO)
                self._spin()
            return str(self.root) + path

        def _spin(self):
            if self.spun:
                return
            with self.spin_lock:
                if not self.spun:
                    time.sleep(self.spin_up)
                    self.spun = True

        def getattr(self, path, fh=None):
            try:
                st = os.lstat(self._real(path))
            except OSError as error:
                raise fuse.FuseOSError(error.errno)
            attributes = {key: getattr(st, key) for key in
                          ("st_mode", "st_nlink", "st_uid", "st_gid", "st_size",
                           "st_atime_ns", "st_mtime_ns", "st_ctime_ns")}
            for key in ("st_atime", "st_mtime", "st_ctime"):
                attributes[key] = attributes.pop(key + "_ns")
            # A CD gives nobody write permission.
            attributes["st_mode"] &= ~0o222
            return attributes

        def readdir(self, path, fh):
            if path != "/" and self.silent:
                self._real(path)
            if self.ejected:
                raise fuse.FuseOSError(errno.EIO)
            try:
                return [".", ".."] + os.listdir(self._real(path))
            except OSError as error:
                raise fuse.FuseOSError(error.errno)

        def readlink(self, path):
            return os.readlink(self._real(path))

        def statfs(self, path):
            st = os.statvfs(self._real(path))
            return {key: getattr(st, key) for key in
                    ("f_bsize", "f_frsize", "f_blocks", "f_files", "f_namemax")} | {
                "f_bfree": 0, "f_bavail": 0, "f_ffree": 0, "f_favail": 0}

        def open(self, path, flags):
            if flags & (os.O_WRONLY | os.O_RDWR | os.O_APPEND | os.O_TRUNC):
                raise fuse.FuseOSError(errno.EROFS)
            try:
                return os.open(self._real(path), os.O_RDONLY)
            except OSError as error:
                raise fuse.FuseOSError(error.errno)

        def read(self, path, size, offset, fh):
            if self.ejected:
                raise fuse.FuseOSError(errno.EIO)
            if path in self.scratched:
                # What lies before the scratch reads; a read running into it
                # ends there, the next one fails.
                if offset >= READABLE_BYTES:
                    raise fuse.FuseOSError(errno.EIO)
                size = min(size, READABLE_BYTES - offset)
            data = os.pread(fh, size, offset)
            stall = STALL_SECONDS if path in self.stalled else 0
            with self.drive_lock:
                start = max(time.monotonic(), self.free_at)
                self.free_at = start + stall + len(data) / self.rate
                done = self.free_at
            time.sleep(max(0.0, done - time.monotonic()))
            if self.log:
                self.log.write(f"{time.time():.6f} {len(data)} {path}\n")
            return data

        def release(self, path, fh):
            os.close(fh)
            return 0

    return Paced


def main():
    parser = argparse.ArgumentParser(description="Mounts SOURCE read-only at MOUNTPOINT, reads paced "
                                     "like an optical drive.")
    parser.add_argument("source")
    parser.add_argument("mountpoint")
    parser.add_argument("--rate-mb", type=float, required=True, help="MiB a second")
    parser.add_argument("--spin-up", type=float, default=0.0,
                        help="seconds the first access below the root waits")
    parser.add_argument("--log", help="appends '<unix time> <bytes> <path>' for each read")
    parser.add_argument("--scratched", action="append", default=[],
                        help="a file, relative to SOURCE, whose reads fail past its first 64 KB")
    parser.add_argument("--stalled", action="append", default=[],
                        help=f"a file, relative to SOURCE, whose every read first waits {STALL_SECONDS} s")
    parser.add_argument("--ejectable", action="store_true",
                        help="the kernel keeps no names or attributes, so that an eject shows at once")
    parser.add_argument("--silent", action="store_true",
                        help="nothing below the root ever answers, until the mount goes")
    args = parser.parse_args()
    import fusepy as fuse

    mountpoint = os.path.abspath(args.mountpoint)

    operations = _file_system(fuse)(args.source, args.rate_mb * MB, args.spin_up, args.log,
                                    args.scratched, args.stalled, args.silent)

    def on_line(chunk):
        if b"eject" in chunk and args.ejectable:
            operations.ejected = True

    # direct_io: every read reaches us, none is served from the page cache.
    options = dict(direct_io=True, fsname="slowcd")
    if args.ejectable:
        # Otherwise the kernel answers for a file it looked up within the
        # last second, and the CD seems to be there after its eject.
        options.update(entry_timeout=0, attr_timeout=0, negative_timeout=0)
    serve(fuse, operations, mountpoint, on_line, on_end=operations.hush_ends.set, **options)


def serve(fuse, operations, mountpoint, on_line=None, on_end=None, **options):
    """Mounts `operations` read-only at `mountpoint` in the foreground, as
    root with allow_other so that Wine run as another user reads it too,
    until stdin, the owner's pipe, ends; on_line(chunk) sees what comes
    through it meanwhile, and on_end() is called as it ends, before the
    unmount."""
    def obey_the_owner():
        # Unbuffered: a buffered reader's lock, held in a read at exit, aborts
        # the interpreter's shutdown.
        while chunk := os.read(0, 4096):
            if on_line:
                on_line(chunk)
        if on_end:
            on_end()
        _unmount(mountpoint)

    threading.Thread(target=obey_the_owner, daemon=True).start()
    fuse.FUSE(operations, mountpoint, foreground=True, ro=True, allow_other=True, **options)


if __name__ == "__main__":
    main()
