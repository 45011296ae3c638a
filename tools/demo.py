"""The launcher's whole job on a demo CD, under Wine, with the emulator
players get (DOSBox for Windows, beside the launcher), told as a short
report. Run through tools/demo, which builds first. With --image there is
no CD drive: a CUE/BIN of the demo CD lies in the app folder instead."""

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
from cd_fixture import FOLDERS, MANIFEST, make_cd  # noqa: E402
from cd_images import make_cue_bin  # noqa: E402

APP = "C:\\Games\\Zolvan"


def capture(display, find, ready, target, stop, whole_screen=False):
    """Saves the first window that find() names (or the whole screen, for a
    program that draws full-screen) as soon as ready(picture) says it shows
    what it should."""
    while not stop.is_set():
        windows = find()
        if windows:
            window = "root" if whole_screen else str(windows[0])
            try:
                # import waits for ever on a window that goes away mid-grab.
                subprocess.run(["import", "-display", display.name, "-window", window, str(target)],
                               env=rig._env(display), check=False, stderr=subprocess.DEVNULL, timeout=5)
                with Image.open(target) as picture:
                    if ready(picture.convert("RGB")):
                        return
            except (OSError, subprocess.TimeoutExpired):
                pass
            target.unlink(missing_ok=True)
        time.sleep(0.1)


class PictureCatcher:
    """For a with block: saves the splash window's picture and the game's
    screen (capture) while the block runs, and stops once it ends."""

    def __init__(self, display, splash_windows, game_windows, splash, game):
        self.stop = threading.Event()
        self.threads = [threading.Thread(target=capture, args=(display, splash_windows, painted, splash, self.stop)),
                        threading.Thread(target=capture,
                                         args=(display, game_windows, title_screen, game, self.stop, True))]

    def __enter__(self):
        for thread in self.threads:
            thread.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        for thread in self.threads:
            thread.join()


def painted(picture):
    """The splash: its picture is drawn, not the bare window."""
    return len(picture.getcolors(1 << 16) or range(1 << 16)) > 16


def title_screen(picture):
    """The stand-in game's screen: mostly the blue of colour text mode."""
    blue = sum(count for count, colour in picture.getcolors(1 << 16) or [] if colour == (0, 0, 170))
    return blue > picture.width * picture.height // 2


def emulator_windows(display):
    return [int(w) for w in rig.xdotool(display, "search", "--name", "^DOSBox")]


class Report:
    """The report's lines, "[ok]" or "[FAIL]" each; ok while none failed."""

    def __init__(self):
        self.ok = True

    def __call__(self, label, good, detail):
        self.ok = self.ok and good
        print(f"  [{'ok' if good else 'FAIL'}] {label:<20} {detail}")


def report_the_start(report, run, app, started):
    """How long the launcher ran and when the game showed its first screen
    (the stand-in game's SCREEN.TXT), counted from `started`; its boxes."""
    print()
    print(f"The launcher ran {run.ended_at - started:.1f} s and ended with code {run.exit_code}.")
    if (app / "SCREEN.TXT").exists() and (app / "SCREEN.TXT").stat().st_size:
        print(f"The game showed its first screen {(app / 'SCREEN.TXT').stat().st_mtime - started:.1f} s "
              "after the launcher started.")
    report("messages", not run.messages, run.messages or "none")


def report_the_run(report, run, app, cd, staged, conf, ended, pictures):
    """The lines every demo reports, from the launcher's run to the clean-up:
    `staged` the files as the launcher copied them, `conf` dosbox.conf's
    bytes decoded, `ended` whether the emulator ended."""
    lines = conf.split("\r\n")
    copied = sum(staged.get(p) == c for p, c in cd.items())
    report("files staged", copied == len(MANIFEST), f"{copied} of {len(MANIFEST)} equal to the CD's")
    game_line = next((line for line in lines if line.startswith("ZOLQEB.EXE")), "")
    report("language", game_line == "ZOLQEB.EXE ver=usa", game_line or "no game line")
    report("dosbox.conf written", len(lines) - 1 == 250, f"{len(conf)} bytes, {len(lines) - 1} lines")
    report("emulator ended", ended, "after the launcher" if ended else "did not end")
    record = (app / "ZOLVAN.INI").read_bytes().decode("ascii", "replace").split("\r\n") \
        if (app / "ZOLVAN.INI").exists() else []
    report("game ran", record[:2] == ["tail= ver=usa", "drive=B"], " ".join(record).strip() or "no record")
    files, folders = rig.tree(app)
    left = sorted(set(files) & set(MANIFEST))
    report("clean-up", not left and set(FOLDERS) <= folders,
           f"{len(left)} staged files left; kept: {', '.join(sorted(files))}")
    report("pictures", all(p.exists() for p in pictures),
           ", ".join(str(p) for p in pictures if p.exists()) or "none taken")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--pictures", type=Path,
                        help="where to save splash.png and game.png, the two windows a player sees "
                             "(build/demo, or build/demo/image with --image)")
    parser.add_argument("--image", action="store_true",
                        help="no CD drive: play from a CUE/BIN of the demo CD in the app folder")
    args = parser.parse_args()
    if args.pictures is None:
        args.pictures = REPO / "build" / "demo" / ("image" if args.image else "")

    work = Path(tempfile.mkdtemp(prefix="zolvan-demo-"))
    print("Zolvan Zazo launcher demo")
    print(f"  program      {rig.launcher_exe()}")
    print(f"  Wine prefix  {rig.prefix_dir()} (fresh)")
    rig.boot_prefix()
    rig.reset_drives()
    app = rig.install_app(APP, FOLDERS, emulator="windows")
    (app / "SAVE.DAT").write_bytes(b"the player's saved game")
    (app / "SCREEN.TXT").write_bytes(b"")  # the stand-in game copies the emulator's screen into it
    cd = make_cd(work / "cd", languages=["AL", "FR", "USA"])
    if args.image:
        image = make_cue_bin(work / "cd", app)
        print(f"  demo CD      {image.name} and {image.with_suffix('.bin').name} in the app folder, no CD drive")
    else:
        rig.map_drive("f", work / "cd")
        rig.type_drive("f", "cdrom")
        print(f"  demo CD      F: -> {work / 'cd'} ({len(cd)} files), a CD-ROM drive")
    print(f"  app folder   {APP} -> {app}")
    print(f"  emulator     {rig.windows_emulator()}")

    args.pictures.mkdir(parents=True, exist_ok=True)
    splash, game = args.pictures / "splash.png", args.pictures / "game.png"
    with rig.Display(800, 600) as display:
        with PictureCatcher(display, lambda: rig.caption_windows(display), lambda: emulator_windows(display),
                            splash, game):
            started = time.time()
            run = rig.run_launcher(display, APP + "\\Zolvan.exe")
            # The staged files, before the game's clean-up deletes them: the
            # emulator takes seconds to start, the game two more to end.
            staged = {path: (app / path).read_bytes() for path in cd if (app / path).is_file()}
            ended = rig.wait_for_wine(180)
    if not args.image:
        rig.type_drive("f", None)

    report = Report()

    def read(name):
        return (app / name).read_bytes() if (app / name).exists() else b""

    report_the_start(report, run, app, started)
    conf = read("dosbox.conf").decode("cp1252")
    lines = conf.split("\r\n")
    if args.image:
        mount = next((line for line in lines if line.startswith("IMGMOUNT ")), "")
        report("image found", mount == f'IMGMOUNT D "{APP}\\ZOLVAN.cue" -t iso', mount or "no IMGMOUNT line")
    else:
        mount = next((line for line in lines if line.startswith("MOUNT ") and "cdrom" in line), "")
        report("drive found", mount.startswith("MOUNT F F:\\"), mount or "no MOUNT line")
    said = read("stdout.txt").decode("latin-1").splitlines()
    report("emulator started", said[:1] == ["DOSBox version 0.74-3"] and
           "CONFIG:Loading primary settings from config file dosbox.conf" in said,
           "wrote stdout.txt, read dosbox.conf" if said else "no stdout.txt")
    report("CD drive", b"MSCDEX installed." in read("SCREEN.TXT").split(b"\r\n"),
           "MSCDEX installed" if read("SCREEN.TXT") else "no screen record")
    report_the_run(report, run, app, cd, staged, conf, ended, (splash, game))
    print()
    print("The emulator's stdout.txt:")
    for line in said:
        print("  " + line)
    shutil.rmtree(work, ignore_errors=True)
    return 0 if report.ok else 1


if __name__ == "__main__":
    sys.exit(main())
