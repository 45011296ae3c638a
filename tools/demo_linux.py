"""The Linux launcher's whole job on a demo CD, natively: the disc in an
optical drive (the rig's stand-in drive, /dev/sr0, at 8x), its files mounted
where a desktop mounts them, their names in lower case as Linux's iso9660
driver shows them, and the Linux DOSBox beside the launcher, which reads the
drive itself: MSCDEX serves the disc, and the game's CD music (track 2, a
440 Hz tone) is read digitally and heard. Told as a short report, with the
two windows a player sees saved as pictures. Run through tools/demo --linux,
which builds first, in namespaces of its own."""

import argparse
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(REPO / "tests" / "linux"))

import heard  # noqa: E402
import linux_rig as rig  # noqa: E402
import standin_drive  # noqa: E402
from cd_fixture import FOLDERS, make_cd  # noqa: E402
from cd_images import make_cue_bin  # noqa: E402
from demo import PictureCatcher, Report, report_the_run, report_the_start  # noqa: E402

MOUNT_POINT = Path("/media/player/ZOLVAN")
CD_TONE = 440.0


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--pictures", type=Path, default=REPO / "build" / "demo" / "linux",
                        help="where to save splash.png and game.png (default: %(default)s)")
    args = parser.parse_args()

    work = Path(tempfile.mkdtemp(prefix="zolvan-demo-"))
    session = rig.Session()
    print("Zolvan Zazo launcher demo, natively on Linux")
    print(f"  program      {rig.launcher()}")
    subprocess.run(["mount", "-t", "tmpfs", "tmpfs", "/media"], check=True)
    cd = make_cd(work / "cd", languages=["AL", "FR", "USA"])
    cue = make_cue_bin(work / "cd", work / "disc", tone_hz=CD_TONE, seconds=4.0)
    rig.lower_case_tree(work / "cd")
    drive = standin_drive.environment(cue, speed=8)
    mounted = standin_drive.mounted_disc(work / "cd", MOUNT_POINT)
    mounted.__enter__()
    print(f"  demo CD      in /dev/sr0 (a stand-in drive at 8x), {len(cd)} files and track 2 (a {CD_TONE:.0f} Hz "
          f"tone), mounted read-only at {MOUNT_POINT}, names in lower case")
    app = rig.install_app(work / "Zolvan", FOLDERS)
    (app / "SAVE.DAT").write_bytes(b"the player's saved game")
    (app / "SCREEN.TXT").write_bytes(b"")  # the stand-in game copies the emulator's screen into it
    (app / "SOUND.TXT").write_bytes(b"")  # and plays its sounds, track 2 of the CD last
    print(f"  app folder   {app}")
    print(f"  emulator     {rig.emulator()}")

    args.pictures.mkdir(parents=True, exist_ok=True)
    splash, game = args.pictures / "splash.png", args.pictures / "game.png"
    with rig.Display(800, 600) as display:
        with PictureCatcher(display, lambda: rig.caption_windows(display), lambda: rig.emulator_windows(display),
                            splash, game):
            started = time.time()
            run = session.run_launcher(display, app, env=dict(drive, SDL_DISKAUDIODELAY=heard.DISK_DELAY_MS))
            # The staged files, before the game's clean-up deletes them.
            staged = {path: (app / path).read_bytes() for path in cd if (app / path).is_file()}
            ended = session.wait_for_game_end(180)

    report = Report()

    def read(name):
        return (app / name).read_bytes() if (app / name).exists() else b""

    report_the_start(report, run, app, started)
    conf = read("dosbox.conf").decode("utf-8")
    mount = next((line for line in conf.split("\r\n") if line.startswith("MOUNT ") and "cdrom" in line), "")
    report("CD found", mount == f'MOUNT D "{MOUNT_POINT}" -t cdrom', mount or "no MOUNT line")
    # What the start-up lines printed, as the game found the screen.
    screen = read("SCREEN.TXT").split(b"\r\n")
    report("CD drive", b"MSCDEX installed." in screen,
           "MSCDEX installed" if b"MSCDEX installed." in screen else f"not installed: {screen[-8:]}")
    music = heard.tone(heard.samples(session.sound), CD_TONE) if session.sound.exists() else None
    report("CD music heard", music is not None and music.seconds >= 2.0,
           f"{CD_TONE:.0f} Hz for {music.seconds:.1f} s of track 2's 3 s, read digitally from the drive, "
           f"{len(music.silences)} dropouts" if music else "no sound written")
    report_the_run(report, run, app, cd, staged, conf, ended, (splash, game))
    print()
    print("What DOSBox said:")
    for line in session.emulator_said().splitlines():
        print("  " + line)
    mounted.__exit__(None, None, None)
    subprocess.run(["umount", "/media"], check=True)
    session.close()
    shutil.rmtree(work, ignore_errors=True)
    return 0 if report.ok else 1


if __name__ == "__main__":
    sys.exit(main())
