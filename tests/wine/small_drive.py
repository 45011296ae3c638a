"""A small drive for the Wine scenarios: a tmpfs of a chosen size, mounted as
root. Its owner is the SmallDrive object: close() (or the with block)
unmounts it; tests hand close to addCleanup. Should the owner die first,
the scenario's mount namespace (tools/contain) takes the mount with it.

tmpfs counts whole pages of 4096 bytes, and Wine reports them as its
clusters; folders take no room."""

import os
import subprocess
from pathlib import Path

PAGE = 4096


def pages(length):
    """The room a file of `length` bytes takes."""
    return -(-length // PAGE) * PAGE


class SmallDrive:
    def __init__(self, mountpoint, size=64 << 20):
        self.mountpoint = Path(mountpoint)
        self.mountpoint.mkdir(parents=True, exist_ok=True)
        subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size},mode=0755", "zolvan-small",
                        str(self.mountpoint)], check=True)
        self.mounted = True

    def free(self):
        """The bytes a user may still write, as the system gives them."""
        st = os.statvfs(self.mountpoint)
        return st.f_bavail * st.f_frsize

    def leave_free(self, free):
        """Resizes the drive so that exactly `free` bytes (whole pages) are free."""
        assert free % PAGE == 0, free
        st = os.statvfs(self.mountpoint)
        size = st.f_blocks * st.f_frsize + free - self.free()
        subprocess.run(["mount", "-o", f"remount,size={size}", str(self.mountpoint)], check=True)
        assert self.free() == free, (self.free(), free)

    def close(self):
        if not self.mounted:
            return
        # Lazily where something still holds a file there; it goes with that.
        if subprocess.run(["umount", str(self.mountpoint)], stderr=subprocess.DEVNULL).returncode:
            subprocess.run(["umount", "-l", str(self.mountpoint)], check=True)
        self.mounted = False

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
