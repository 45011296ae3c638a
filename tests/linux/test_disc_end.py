"""The game's CD in an optical drive whose sectors fail past its data, or
inside it: the launcher reads the drive's raw device (/dev/sr0, the rig's
stand-in drive) for no sector past the volume, and copies a file that the
device fails to give through the mounted file system, so that the game
starts with the CD's files all the same.

Read through the page cache, /dev/sr0 gives 4 KiB pages, two sectors each:
where the volume has an odd number of sectors, its last one shares a page
with the first one after it, which a mixed-mode disc's pregap before its
audio track, or a track's run-out, keeps from being read. The CD's files are
mastered without padding, so that the last of them ends in the volume's
last sector."""

import shlex
import shutil
import subprocess
import unittest
from pathlib import Path

import linux_rig as rig
import standin_drive
from cd_fixture import FOLDERS, make_cd
from cd_images import SECTOR, msf, raw_sector, tone
from seek_cd import extents

MOUNT_POINT = Path("/media/tester/ZOLVAN")
MODE = "MODE1/2352"
RUN_OUT = 2  # the sectors a track written at once ends in, which no drive reads
GROWN = "MISC/EDITION.BIN"  # grown by a sector where the volume would be even


def master(tree, out):
    """An ISO 9660 image of `tree`, as make_iso makes it but without the 150
    sectors of padding genisoimage adds after the files by default."""
    subprocess.run(["genisoimage", "-quiet", "-no-pad", "-iso-level", "1", "-V", "ZOLVAN", "-o", str(out),
                    str(tree)], check=True)
    return Path(out)


def declared_sectors(iso):
    """The volume's size, as its primary volume descriptor declares it."""
    return int.from_bytes(iso[16 * SECTOR + 80:16 * SECTOR + 84], "little")


def write_disc(iso, folder, audio):
    """The sheet of a disc of one data track, `iso` in raw sectors: then the
    2 s pregap and a short audio track, or the track's run-out."""
    folder.mkdir(parents=True)
    sectors = len(iso) // SECTOR
    bin_path = folder / "ZOLVAN.bin"
    with open(bin_path, "wb") as out:
        for lba in range(sectors):
            out.write(raw_sector(lba, iso[lba * SECTOR:(lba + 1) * SECTOR], MODE))
        if audio:
            out.write(tone(440.0, 1.0))
        else:
            for lba in range(sectors, sectors + RUN_OUT):
                out.write(raw_sector(lba, bytes(SECTOR), MODE))
    lines = [f'FILE "{bin_path.name}" BINARY', f"  TRACK 01 {MODE}", "    INDEX 01 00:00:00"]
    if audio:
        lines += ["  TRACK 02 AUDIO", "    PREGAP 00:02:00", f"    INDEX 01 {msf(sectors)}"]
    cue = folder / "ZOLVAN.cue"
    cue.write_bytes(("\r\n".join(lines) + "\r\n").encode("ascii"))
    return cue


def snapshot_before_the_game(app, real, snapshot):
    """Puts a `dosbox` in `app` that copies the app folder to `snapshot`, as
    the launcher left it, and runs the real DOSBox: the clean-up script
    removes the staged files once the game ends."""
    shutil.move(app / "dosbox", real)
    (app / "dosbox").write_text(f"#!/bin/sh\ncp -R . {shlex.quote(str(snapshot))} || exit 70\n"
                                f'exec {shlex.quote(str(real))} "$@"\n')
    (app / "dosbox").chmod(0o755)


class DiscEnd(rig.Scenario):
    def setUp(self):
        super().setUp()
        self.private_media()
        tree = self.scratch / "cd"
        self.contents = make_cd(tree, read_only=False)
        image = master(tree, self.scratch / "data.iso")
        if image.stat().st_size // SECTOR % 2 == 0:
            grown = tree / "QEB" / GROWN
            grown.write_bytes(grown.read_bytes() + bytes(SECTOR))
            self.contents[GROWN] = grown.read_bytes()
            master(tree, image)
        self.iso = image.read_bytes()
        self.volume = declared_sectors(self.iso)
        # The files' first sectors and their sectors' ends, in the disc's order.
        files, _ = extents(image)
        self.layout = sorted((first, first - (-length // SECTOR)) for first, length in files.values())
        self.assertEqual(self.volume, len(self.iso) // SECTOR)
        self.assertEqual(self.volume % 2, 1, "the volume's last sector must share a page with the next one")
        self.assertEqual(self.layout[-1][1], self.volume, "the last file must end in the volume's last sector")
        self.shown = self.scratch / "shown"
        shutil.copytree(tree, self.shown)
        rig.lower_case_tree(self.shown)

    def test_the_device_is_read_up_to_the_volumes_end_and_the_file_system_gives_what_it_cannot(self):
        cases = [
            # (case, an audio track after the data, the first bad sector, whether raw reads fail)
            ("the pregap before the audio track", True, None, False),
            ("the run-out after the volume", False, self.volume, False),
            ("a bad sector inside the volume, five files from its end", True, self.layout[-5][0], True),
        ]
        for name, audio, bad_from, reads_fail in cases:
            with self.subTest(name):
                folder = self.scratch / name.replace(" ", "-").replace(",", "")
                cue = write_disc(self.iso, folder / "disc", audio)
                app = rig.install_app(folder / "Zolvan", FOLDERS)
                snapshot = folder / "staged"
                snapshot_before_the_game(app, folder / "dosbox", snapshot)
                log = folder / "drive.log"

                with standin_drive.mounted_disc(self.shown, MOUNT_POINT), rig.Display() as display:
                    run = self.session.run_launcher(
                        display, app, env=standin_drive.environment(cue, log=log, bad_from=bad_from))
                    self.assertEqual((run.messages, run.exit_code), ([], 0), run.said)
                    self.assertTrue(self.session.wait_for_game_end(), "the game did not end")
                said = f"{run.said}\n{self.session.emulator_said()}"
                self.assertTrue((app / "ZOLVAN.INI").exists(), said)

                for path, data in self.contents.items():
                    self.assertEqual((snapshot / path).read_bytes(), data, path)

                records = standin_drive.read_log(log)
                self.assertEqual(records[0].kind, "open", "the launcher opens the drive first")
                reads = [r for r in records if r.pid == records[0].pid and r.kind in standin_drive.READS]
                self.assertTrue(reads, "the launcher read no sector of the device")
                past = [r for r in reads if r.lba + r.count > self.volume]
                self.assertEqual(past, [], f"read past the volume's {self.volume} sectors")
                self.assertEqual(any(not r.ok for r in reads), reads_fail, reads)


if __name__ == "__main__":
    unittest.main()
