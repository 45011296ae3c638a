"""Saves a picture of the splash window mid-copy, for docs/players.md: the
launcher under Wine on a slow CD, caught once its bar shows about half the
copy done. Run through tools/copying-shot, which builds first."""

import argparse
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

from PIL import Image

REPO = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(REPO / "tests" / "wine"))

import rig  # noqa: E402
from cd_fixture import FOLDERS  # noqa: E402
from slow_cd import SlowCd  # noqa: E402
from test_live import APP, BAR, SILVER, make_slow_cd_content  # noqa: E402


def main():
    work = Path(tempfile.mkdtemp(prefix="zolvan-shot-"))
    try:
        return shoot(work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def shoot(work):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("target", type=Path, nargs="?", default=REPO / "docs" / "splash-copying.png")
    parser.add_argument("--done", type=float, default=0.5, help="how much of the bar to wait for")
    args = parser.parse_args()
    rig.boot_prefix()
    rig.reset_drives()
    rig.install_app(APP, FOLDERS)
    make_slow_cd_content(work / "cd")
    log = rig.RigLog(work / "log")
    left, top, width, height = BAR
    with rig.Display(800, 600) as display, SlowCd(work / "cd", work / "drive", 1.5) as cd:
        rig.map_drive("e", cd.mountpoint)
        env = {"ZZ_RIG_LOG": log.folder, "ZZ_RIG_DOSBOX": "true"}
        launcher = threading.Thread(target=rig.run_launcher, args=(display, APP + "\\Zolvan.exe"),
                                    kwargs={"env": env})
        launcher.start()
        shot = work / "window.png"
        try:
            while launcher.is_alive():
                windows = rig.caption_windows(display)
                if windows:
                    # import waits for ever on a window that goes away mid-grab.
                    subprocess.run(["import", "-display", display.name, "-window", str(windows[0]), str(shot)],
                                   env=rig._env(display), check=False, stderr=subprocess.DEVNULL, timeout=5)
                    with Image.open(shot) as picture:
                        picture = picture.convert("RGB")
                        bar = picture.crop((left, top, left + width, top + height))
                        if list(bar.getdata()).count(SILVER) >= args.done * width * height:
                            args.target.parent.mkdir(parents=True, exist_ok=True)
                            picture.save(args.target)
                            print(f"saved {args.target}")
                            return 0
                time.sleep(0.1)
        finally:
            launcher.join()
    print("the bar never got that far", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
