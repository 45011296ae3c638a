"""Builds and runs answer_probe.cpp beside the launcher: how long its window
went without answering, and when a Close it sent took effect."""

import contextlib
import os
import select
import signal
import subprocess
from pathlib import Path

import rig

SOURCE = rig.HERE / "answer_probe.cpp"


def build(folder):
    """The probe for a 64-bit launcher, where no test build made one
    (tests/CMakeLists.txt builds it at the program's bitness)."""
    target = Path(folder) / "answer_probe.exe"
    subprocess.run(["x86_64-w64-mingw32-g++-win32", "-municode", "-static", "-O2", "-o", str(target),
                    str(SOURCE)], check=True)
    return target


class Probe:
    """One probe run; start it before the launcher, read report() after."""

    REPORT = "C:\\answer-probe.txt"

    def __init__(self, exe, display, close_after_ms=None):
        self.report_path = rig.unix_path(self.REPORT)
        self.report_path.unlink(missing_ok=True)
        command = ["wine", str(exe), self.REPORT]
        if close_after_ms is not None:
            command.append(str(close_after_ms))
        env = rig._env(display)
        env["WINEDEBUG"] = "-all"
        self.process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        text=True, start_new_session=True)
        ready, _, _ = select.select([self.process.stdout], [], [], 60)
        line = self.process.stdout.readline().strip() if ready else "no answer"
        if line != "ready":
            self.close()
            raise RuntimeError(f"the answer probe did not start: {line}")

    def report(self, timeout=30):
        """{key: float} once the probe has seen the launcher's process end."""
        self.process.wait(timeout)
        values = dict(line.split() for line in self.report_path.read_text().splitlines())
        return {key: float(value) for key, value in values.items()}

    def close(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait(10)
        self.process.stdout.close()


@contextlib.contextmanager
def unmanaged_windows():
    """With no window manager on the display, Wine waits 2 s for one to
    confirm that a managed window was hidden, and the window answers nothing
    meanwhile. Unmanaged, it goes at once: what is timed is the launcher's own.
    Enter it while no wineserver runs for the prefix."""
    key = "HKCU\\Software\\Wine\\X11 Driver"
    _registry("add", key, "/v", "Managed", "/t", "REG_SZ", "/d", "N", "/f")
    try:
        yield
    finally:
        _registry("delete", key, "/v", "Managed", "/f")


def _registry(*args):
    # Its own display and server, both gone before the caller's launches:
    # a server kept alive would bind Wine's desktop to a display soon closed.
    with rig.Display() as display:
        env = dict(rig._env(display), WINEDEBUG="-all")
        subprocess.run(["wine", "reg", *args], env=env, capture_output=True, check=True)
        subprocess.run(["wineserver", "-w"], env=env, check=True)
