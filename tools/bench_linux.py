"""The Linux launcher's figures, each against a baseline taken in the same
run; tools/bench linux runs it in namespaces of its own (tools/contain).

  first screen  from the launcher's start to the stand-in game's first
                screen (the moment the game writes SCREEN.TXT), with an ISO
                of the CD in the app folder on the local disk and the real
                emulator beside it: natively, zolvan with the Linux DOSBox;
                and the same under Wine, the 64-bit Zolvan.exe with DOSBox
                for Windows. Target: at most 1.5 s natively, the 1 s tick
                included. Beside it, when each launcher had ended.
  slow CD       natively, the copy alone from the rig's slow CD
                (tests/wine/slow_cd.py, paced like an optical drive) at 3 MB/s,
                a quarter of the realistic size: a launcher run with that CD
                minus one with a CD holding only ZOLQEB.EXE, against a plain
                read (1 MiB blocks) of the same files through the same drive. Target:
                at most 1.03 x. The emulator beside the launcher is a stand-in
                that ends at once.

Environment: ZOLVAN_LINUX and ZOLVAN_LINUX_DOSBOX (the Linux program and
emulator), ZOLVAN_EXE, ZOLVAN_DOSBOX_DIR and ZOLVAN_WINEPREFIX (the Windows
program, its emulator and a prefix of its own); tools/bench sets them.

Usage: tools/bench linux [runs]
"""

import os
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(REPO / "tests" / "linux"))

import linux_rig  # noqa: E402
import rig as wine_rig  # noqa: E402  (tests/wine, on the path through linux_rig)
from cd_fixture import FOLDERS, MANIFEST, make_cd, make_sized_cd, realistic_size  # noqa: E402
from cd_images import make_iso  # noqa: E402
from slow_cd import SlowCd  # noqa: E402

WORK = Path(os.environ.get("ZOLVAN_BENCH_DIR", "/tmp/zolvan-bench"))
RUNS = int(sys.argv[1]) if len(sys.argv) > 1 else 5
WINE_APP = "C:\\Bench\\Zolvan"
MB = 1 << 20


def keep_only(app, kept):
    """Empties the app folder of everything a run made: what is not in
    `kept` goes, and SCREEN.TXT is made empty again (the stand-in game fills
    it when it shows its screen)."""
    for path in sorted(app.rglob("*"), key=lambda p: len(p.parts), reverse=True):
        if path.relative_to(app).as_posix() not in kept:
            path.rmdir() if path.is_dir() else path.unlink()
    (app / "SCREEN.TXT").write_bytes(b"")


def first_screen_after(app, started, said=""):
    screen = app / "SCREEN.TXT"
    if not screen.stat().st_size:
        sys.exit(f"the game showed no screen in {app}: no figures\n{said}")
    return screen.stat().st_mtime - started


def native_first_screen(tree):
    session = linux_rig.Session()
    app = linux_rig.install_app(WORK / "linux-app" / "Zolvan", FOLDERS)
    make_iso(tree, app / "ZOLVAN.ISO")
    kept = {p.relative_to(app).as_posix() for p in app.rglob("*")}
    screens, ends = [], []
    try:
        with linux_rig.Display() as display:
            for _ in range(RUNS):
                keep_only(app, kept)
                started = time.time()
                run = session.run_launcher(display, app)
                if run.messages or run.exit_code or not session.wait_for_game_end():
                    sys.exit(f"the native run failed: {run.messages} {run.said}: no figures")
                screens.append(first_screen_after(app, started, session.emulator_said()))
                ends.append(run.ended_at - started)
    finally:
        session.close()
    return screens, ends


def wine_first_screen(tree):
    wine_rig.boot_prefix()
    wine_rig.reset_drives()
    app = wine_rig.install_app(WINE_APP, FOLDERS, emulator="windows")
    make_iso(tree, app / "ZOLVAN.ISO")
    kept = {p.relative_to(app).as_posix() for p in app.rglob("*")}
    screens, ends = [], []
    with wine_rig.Display() as display:
        for _ in range(RUNS):
            keep_only(app, kept)
            started = time.time()
            run = wine_rig.run_launcher(display, WINE_APP + "\\Zolvan.exe")
            if run.messages or not wine_rig.wait_for_wine(120):
                sys.exit(f"the Wine run failed: {run.messages}: no figures")
            screens.append(first_screen_after(app, started))
            ends.append(run.ended_at - started)
    return screens, ends


def first_screen():
    tree = WORK / "cd-first-screen"
    make_cd(tree, read_only=False)
    # Wine's half first: run after the native half, a Wine run did not end
    # within its 120 s in two runs of two here, which no cause was found for.
    wine, wine_ends = wine_first_screen(tree)
    native, native_ends = native_first_screen(tree)
    print(f"\n== start to the game's first screen, an ISO in the app folder, median of {RUNS} runs ==")
    for name, screens, ends in (("natively", native, native_ends), ("under Wine", wine, wine_ends)):
        print(f"  {name:<11} {statistics.median(screens):6.2f} s  (range {min(screens):.2f} to {max(screens):.2f});"
              f" the launcher ended after {statistics.median(ends):.2f} s")
    ratio = statistics.median(native) / statistics.median(wine)
    print(f"  native / Wine {ratio:6.2f} x; target natively <= 1.5 s")


def launcher_seconds(session, display, app, kept, expected):
    """One run of the launcher on the mounted CD, with the stand-in emulator;
    it must stage every expected file. Its wall time."""
    keep_only(app, kept)
    started = time.time()
    run = session.run_launcher(display, app, timeout=300)
    elapsed = run.ended_at - started
    if run.messages or run.exit_code:
        sys.exit(f"the launcher failed on the slow CD: {run.messages} {run.said}: no figures")
    missing = [path for path in expected if not (app / path).is_file()]
    if missing:
        sys.exit(f"the launcher did not stage {len(missing)} files: no figures")
    return elapsed


def plain_read_seconds(mountpoint, paths):
    started = time.time()
    for path in paths:
        with open(Path(mountpoint) / "QEB" / path, "rb") as f:
            while f.read(1 << 20):
                pass
    return time.time() - started


def slow_cd(rate=3.0):
    def quarter(path):
        return realistic_size(path) // 4

    sources = {"full": (WORK / "cd-slow-linux", MANIFEST), "exe": (WORK / "cd-slow-linux-exe", ["ZOLQEB.EXE"])}
    sizes = {name: make_sized_cd(root, quarter, paths) for name, (root, paths) in sources.items()}
    subprocess.run(["mount", "-t", "tmpfs", "tmpfs", "/media"], check=True)
    session = linux_rig.Session()
    app = linux_rig.install_app(WORK / "linux-slow" / "Zolvan", FOLDERS)
    (app / "dosbox").write_text("#!/bin/sh\nexit 0\n")
    kept = {p.relative_to(app).as_posix() for p in app.rglob("*")}
    runs = min(RUNS, 3)
    times, reads = {}, []
    try:
        with linux_rig.Display() as display:
            for name, (root, paths) in sources.items():
                with SlowCd(root, "/media/bench/ZOLVAN", rate) as cd:
                    for _ in range(runs):
                        times.setdefault(name, []).append(launcher_seconds(session, display, app, kept, paths))
                    if name == "full":
                        reads = [plain_read_seconds(cd.mountpoint, paths) for _ in range(runs)]
    finally:
        session.close()
        subprocess.run(["umount", "/media"], check=False)
    cost = statistics.median(times["full"]) - statistics.median(times["exe"])
    read = statistics.median(reads)
    floor = (sizes["full"] - sizes["exe"]) / (rate * MB)
    print(f"\n== natively, staging from a slow CD at {rate} MB/s ({len(MANIFEST)} files, "
          f"{sizes['full'] / MB:.1f} MB), median of {runs} runs ==")
    print(f"  launcher, full CD        {statistics.median(times['full']):6.2f} s")
    print(f"  launcher, ZOLQEB.EXE     {statistics.median(times['exe']):6.2f} s")
    print(f"  the copy alone           {cost:6.2f} s")
    print(f"  a plain read (1 MiB)     {read:6.2f} s  (the medium's floor {floor:.2f} s)")
    print(f"  copy / plain read        {cost / read:6.3f} x  (target <= 1.03 x)")


def main():
    WORK.mkdir(parents=True, exist_ok=True)
    started = time.time()
    first_screen()
    slow_cd()
    shutil.rmtree(WORK / "linux-app", ignore_errors=True)
    shutil.rmtree(WORK / "linux-slow", ignore_errors=True)
    print(f"\n(the Linux bench took {time.time() - started:.0f} s)")


if __name__ == "__main__":
    main()
