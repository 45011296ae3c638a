"""The last check of a test run: the Wine scenarios left no process running
and nothing mounted. Each scenario ran in namespaces of its own
(tools/contain), which wrote down what it found left when the scenario
ended; anything still alive that carries this run's ZOLVAN_RUN, or any mount
in the build folder or the 32-bit Wine's chroot, escaped even that. Other
runs on this machine carry other ZOLVAN_RUN values and are not looked at."""

import os
import unittest
from pathlib import Path

RUN = os.environ["ZOLVAN_RUN"]
WINE32_ROOT = os.environ.get("ZOLVAN_WINE32_ROOT", "/var/cache/zolvan/wine32")


def run_processes():
    """'pid command line' of every live process of this run, but this one."""
    marker = f"ZOLVAN_RUN={RUN}".encode()
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit() or int(entry.name) == os.getpid():
            continue
        try:
            if marker not in (entry / "environ").read_bytes().split(b"\0"):
                continue
            command = (entry / "cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")
        except OSError:  # ended meanwhile, or a kernel thread
            continue
        found.append(f"{entry.name} {command.strip()}")
    return found


def run_mounts():
    found = []
    for line in Path("/proc/self/mountinfo").read_text().splitlines():
        point = line.split()[4].replace("\\040", " ")
        if any(point == top or point.startswith(top + "/") for top in (RUN, WINE32_ROOT)):
            found.append(point)
    return found


class NothingLeft(unittest.TestCase):
    def test_the_scenarios_left_no_process_and_no_mount(self):
        record = os.environ.get("ZOLVAN_LEFT_BEHIND")
        left = Path(record).read_text() if record and Path(record).exists() else ""
        found = {"left when a scenario ended": left.splitlines(), "still alive": run_processes(),
                 "still mounted": run_mounts()}
        self.assertEqual({what: items for what, items in found.items() if items}, {})


if __name__ == "__main__":
    unittest.main()
