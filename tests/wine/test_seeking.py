"""The launcher on a CD drive that seeks (seek_cd.py), whose disc was
mastered in name order, so that the game's list and the disc's order
differ as on a real disc. Where the drive's raw device shows the disc the
folder shows, the copy runs in the disc's order and seeks about as seldom
as a plain read of the files in that order; otherwise it runs in the
list's order, and stages the same files just as well."""

import hashlib
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

import rig
from cd_fixture import FOLDERS, MANIFEST, date_files, dates_told, make_cd, make_sized_cd, realistic_size
from cd_images import make_iso
from seek_cd import SeekingCd, disc_order, extents, files_read, read_log, seeks, span

APP = "C:\\Games\\Zolvan"
CD = "e"
NOT_A_CD = "f"  # typed as no drive in particular: Wine takes it for a hard disk
RATE_MB = 3
# Beyond a plain read's seeks: Wine's own look at a CD drive's volume as its
# server starts (3 seeks: sector 0, then 16 twice), one trip to the volume and
# the game's folders the launcher reads from the raw device, one back to the
# files, and two to spare.
SEEKS_OVER_A_PLAIN_READ = 6


def longer(path):
    """A file one byte longer than the fixture's, on a disc otherwise the same."""
    def change(root):
        target = root / "QEB" / path
        target.chmod(0o644)
        target.write_bytes(target.read_bytes() + b"!")
    return change


class OnADriveThatSeeks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        rig.type_drive(CD, "cdrom")
        cls.addClassCleanup(rig.type_drive, CD, None)
        cls.discs = Path(tempfile.mkdtemp(prefix="zolvan-seeking-"))
        cls.addClassCleanup(shutil.rmtree, cls.discs, ignore_errors=True)

    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="zolvan-seeking-", dir=self.discs))
        rig.reset_drives()
        self.app = rig.install_app(APP, FOLDERS)
        self.log = rig.RigLog(self.scratch / "log")
        self.display = rig.Display()
        self.addCleanup(self.display.close)

    def insert(self, tree, raw=True, letter=CD):
        """Masters `tree` and puts it in the drive `letter`, with its raw
        device if raw, or with a raw device showing the image at raw if a
        path."""
        image = make_iso(tree, self.scratch / "cd.iso")
        self.reads = self.scratch / "reads"
        drive = SeekingCd(image, self.scratch / "drive", RATE_MB, log=self.reads)
        self.addCleanup(drive.close)
        drive.map(rig.dosdevices(), letter, raw=raw is True)
        if isinstance(raw, Path):
            (rig.dosdevices() / f"{letter}::").symlink_to(raw)
        return drive, image

    def stage(self, contents):
        """Runs the launcher, which must stage `contents` ({path: bytes})
        whole; returns the drive's reads meanwhile."""
        start = len(read_log(self.reads))
        run = rig.run_launcher(self.display, APP + "\\Zolvan.exe",
                               env={"ZZ_RIG_LOG": self.log.folder, "ZZ_RIG_DOSBOX": "true"}, timeout=120)
        self.assertEqual((run.messages, run.exit_code), ([], 0), run.wine_said)
        self.assertTrue(self.log.wait_until_ended(60), "the stand-in emulator did not run")
        staged = dict(reversed(line.split(None, 1)) for line in self.log.read("staged").splitlines())
        for path, content in contents.items():
            self.assertEqual(staged.get(f"./{path}"), hashlib.md5(content).hexdigest(), path)
        return read_log(self.reads)[start:]

    def test_the_copy_seeks_about_as_seldom_as_a_plain_read_in_the_discs_order(self):
        tree = self.scratch / "tree"
        make_sized_cd(tree, lambda path: realistic_size(path) * 43 // 100)
        contents = {path: (tree / "QEB" / path).read_bytes() for path in MANIFEST}
        drive, image = self.insert(tree)
        for path in disc_order(image):
            (drive.folder / path).read_bytes()
        plain = read_log(self.reads)
        self.assertEqual(files_read(plain), disc_order(image))

        staging = self.stage(contents)
        print(f"\n{sum(map(len, contents.values())) / (1 << 20):.1f} MB at {RATE_MB} MB/s: a plain read in the "
              f"disc's order {span(plain):.2f} s, {seeks(plain)} seeks; the launcher's run "
              f"{span(staging):.2f} s from Wine's first read as it starts, {seeks(staging)} seeks", file=sys.stderr)
        self.assertLessEqual(seeks(staging), seeks(plain) + SEEKS_OVER_A_PLAIN_READ)

    def test_the_copies_from_the_raw_device_keep_the_discs_dates(self):
        tree = self.scratch / "tree"
        contents = make_cd(tree, read_only=False)
        dates = date_files(tree)
        self.insert(tree)
        staging = self.stage(contents)
        self.assertIn("device", {read.what for read in staging}, "copied from the raw device")
        copied = {relative: int((self.app / relative).stat().st_mtime) for relative in contents}
        print(f"\ncopies from the raw device: {dates_told(copied.values())}", file=sys.stderr)
        self.assertEqual(copied, {relative: dates[relative] for relative in contents})

    def test_the_raw_device_of_a_drive_not_typed_cd_rom_is_never_read(self):
        # A hard disk, a stick or a network letter the CD was copied to:
        # its raw device would be another file system's sectors.
        # Wine itself looks for a file system in the device's first sectors;
        # none of the files' sectors may be read from it.
        contents = make_cd(self.scratch / "tree")
        _, image = self.insert(self.scratch / "tree", letter=NOT_A_CD)
        staging = self.stage(contents)
        files, _ = extents(image)
        first_file_sector = min(first for first, _ in files.values())
        self.assertEqual([read for read in staging if read.what == "device" and
                          read.sector + read.count > first_file_sector], [])
        # An empty file is never read.
        self.assertEqual(files_read(staging), [f"QEB/{path}" for path in MANIFEST if contents[path]])

    def test_a_raw_device_that_does_not_show_the_folders_disc_leaves_the_copy_in_the_lists_order(self):
        rows = [
            # (what the raw device shows, or None for a drive without one; as a change of the fixture)
            ("no raw device", None),
            ("another disc: one language only", lambda root: shutil.rmtree(root / "QEB" / "TRAKS" / "FR")),
            ("a file of another length", longer("TRAKS/SHARED.DAT")),
        ]
        for name, other_disc in rows:
            with self.subTest(name):
                if name != rows[0][0]:
                    self.setUp()
                contents = make_cd(self.scratch / "tree")
                raw = False
                if other_disc:
                    make_cd(self.scratch / "other", read_only=False)
                    other_disc(self.scratch / "other")
                    raw = make_iso(self.scratch / "other", self.scratch / "other.iso")
                self.insert(self.scratch / "tree", raw)
                staging = self.stage(contents)
                # An empty file is never read.
                self.assertEqual(files_read(staging), [f"QEB/{path}" for path in MANIFEST if contents[path]])
                self.doCleanups()


if __name__ == "__main__":
    unittest.main()
