"""The whole chain with the emulator players get: the launcher stages the
fixture CD, writes dosbox.conf and starts DOSBox for Windows from its folder,
which reads that file with its own file functions, mounts the CD's drive (a
CD-ROM drive, as on a player's machine) and the app folder, runs the stand-in
game and then the clean-up script. Ctrl+F5 in its window writes a picture of
the screen into capture\\ in the app folder."""

import re
import shutil
import tempfile
import time
import unittest
from pathlib import Path

from PIL import Image

import rig
from cd_fixture import FOLDERS, MANIFEST, make_cd

CD = "e"
# What the emulator says of our settings: two values of an older release's
# settings file that 0.74-3 takes back to their defaults, and no sound
# device under Wine. Any other complaint is new.
REJECTED = [("vga", "machine"), ("true", "mpu401")]
# The screen while the game runs, as the emulator draws it before its scaler
# doubles it for the window: 80 x 25 text in 8 x 16 cells (svga_s3).
TEXT_SCREEN = (640, 400)
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class WithTheWindowsEmulator(unittest.TestCase):
    CASES = [
        # (app folder, the drive root it is started from or None, CD languages, expected language option)
        ("C:\\Games\\Zolvan", None, ["AL", "FR", "USA"], "ver=usa"),
        ("C:\\Program Files\\Zolvan (1998) & Co ^!", None, ["AL"], "ver=al"),
        ("C:\\Spiele\\100% Zolv\u00e4n %PATH%", None, ["AL", "FR"], "ver=fr"),
        ("C:\\Games\\OnX", "X:\\", ["FR"], "ver=fr"),
    ]

    @classmethod
    def setUpClass(cls):
        rig.type_drive(CD, "cdrom")

    @classmethod
    def tearDownClass(cls):
        rig.type_drive(CD, None)

    def test_game_runs_from_drive_b_and_the_clean_up_leaves_only_what_was_there(self):
        for folder, root, languages, option in self.CASES:
            with self.subTest(folder=root or folder):
                self.run_case(folder, root, languages, option)

    def test_ctrl_f5_writes_the_screen_into_capture_as_a_png(self):
        scratch = Path(tempfile.mkdtemp(prefix="zolvan-capture-"))
        self.addCleanup(shutil.rmtree, scratch, ignore_errors=True)
        rig.reset_drives()
        folder = "C:\\Games\\Captured"
        app = rig.install_app(folder, FOLDERS, emulator="windows")
        make_cd(scratch / "cd")
        rig.map_drive(CD, scratch / "cd")
        captures = app / "capture"
        with rig.Display() as display:
            run = rig.run_launcher(display, folder + "\\Zolvan.exe")
            self.assertEqual((run.messages, run.exit_code), ([], 0), run.wine_said)
            # The launcher has ended; the emulator runs for the seconds the
            # game shows its title. The folder is the emulator's to make.
            deadline = time.time() + 60
            while time.time() < deadline and not (captures.is_dir() and any(captures.iterdir())):
                for window in rig.xdotool(display, "search", "--name", "^DOSBox"):
                    rig.xdotool(display, "key", "--window", window, "ctrl+F5")
                time.sleep(0.2)
            self.assertTrue(rig.wait_for_wine(180), "the emulator did not end")
        said = (app / "stdout.txt").read_text("latin-1") if (app / "stdout.txt").exists() else "no stdout.txt"
        pictures = sorted(captures.iterdir()) if captures.is_dir() else []
        self.assertTrue(pictures, said)
        for picture in pictures:
            with self.subTest(picture.name):
                self.assertEqual(picture.suffix.lower(), ".png")
                self.assertEqual(picture.read_bytes()[:8], PNG_SIGNATURE)
                with Image.open(picture) as image:
                    image.load()  # every row decodes
                    self.assertEqual((image.format, image.size), ("PNG", TEXT_SCREEN))

    @staticmethod
    def spelt_in_code_page(folder):
        try:
            folder.encode("cp1252")
            return True
        except UnicodeEncodeError:
            return False

    def run_case(self, folder, root, languages, option):
        scratch = Path(tempfile.mkdtemp(prefix="zolvan-dosbox-"))
        self.addCleanup(shutil.rmtree, scratch, ignore_errors=True)
        rig.reset_drives()
        app = rig.install_app(folder, FOLDERS, emulator="windows")
        if root:
            rig.map_drive(root[0], app)
        make_cd(scratch / "cd", languages=languages)
        rig.map_drive(CD, scratch / "cd")
        # The player's own files, which nothing may touch.
        (app / "SAVE.DAT").write_bytes(b"level 7")
        (app / "TRAKS" / "NOTES.TXT").write_bytes(b"a note")  # in a staging folder: the script empties those
        # A read-only copy left by an earlier run must not block the new one.
        (app / "HMIDET.386").write_bytes(b"old")
        (app / "HMIDET.386").chmod(0o444)
        # Unquoted, "C:\Program Files\..." would start this instead.
        decoy_log = scratch / "decoy-ran"
        (rig.drive_c() / "Program.exe").write_text(f"#!/bin/sh\ntouch '{decoy_log}'\n")
        (rig.drive_c() / "Program.exe").chmod(0o755)
        (app / "SCREEN.TXT").write_bytes(b"")  # the stand-in game copies the emulator's screen into it

        with rig.Display() as display:
            run = rig.run_launcher(display, (root or folder + "\\") + "Zolvan.exe")
            self.assertEqual(run.messages, [], run.wine_said)
            self.assertEqual(run.exit_code, 0)
            self.assertTrue(rig.wait_for_wine(180), "the emulator did not end")
        said = (app / "stdout.txt").read_text("latin-1") if (app / "stdout.txt").exists() else "no stdout.txt"
        self.assertFalse(decoy_log.exists(), "C:\\Program.exe ran")

        # Started with -noconsole in the app folder: it wrote its words there,
        # read our dosbox.conf, and took every setting but the known ones.
        # Beyond the code page it writes none under Wine: SDL's start-up code
        # opens stdout.txt beside the program by the name GetModuleFileNameA
        # gives, which Wine spells long, with "?" for what the code page lacks;
        # that fails and leaves the output closed for the emulator too.
        words = ["stdout.txt"]
        if self.spelt_in_code_page(folder):
            lines = said.splitlines()
            self.assertEqual(lines[:1], ["DOSBox version 0.74-3"], said)
            self.assertIn("CONFIG:Loading primary settings from config file dosbox.conf", lines)
            self.assertEqual(re.findall(r'^"(.*)" is not a valid value for variable: (\w+)\.$', said, re.M),
                             REJECTED, said)
        else:
            self.assertEqual(said, "no stdout.txt")
            words = []
        self.assertFalse((app / "stderr.txt").exists(), said)

        # What the start-up lines printed: the CD's drive as a CD-ROM drive,
        # the app folder by the name the conf gave it, its %% read as %.
        conf = (app / "dosbox.conf").read_bytes()
        mount = re.search(rb'\r\nMOUNT B "([^"\r\n]*)"\r\n', conf)
        self.assertIsNotNone(mount, conf)
        mounted = mount.group(1).replace(b"%%", b"%")
        # Rows the emulator filled to the edge go on in the next one.
        rows = (app / "SCREEN.TXT").read_bytes().split(b"\r\n")
        screen = b"".join(row + (b"" if len(row) == 80 else b"\n") for row in rows).split(b"\n")
        self.assertIn(b"MSCDEX installed.", screen, said)
        self.assertIn(f"Drive {CD.upper()} is mounted as CDRom {CD.upper()}:\\".encode(), screen)
        self.assertIn(b"Drive B is mounted as local directory " + mounted.rstrip(b"\\") + b"\\", screen)

        # The game ran from drive B with its language, after the launcher ended.
        self.assertEqual((app / "ZOLVAN.INI").read_bytes(),
                         f"tail= {option}\r\ndrive=B\r\ndir=\\\r\n".encode(), said)
        self.assertLess(run.ended_at, (app / "ZOLVAN.INI").stat().st_mtime, "the launcher waited for the game")

        # Afterwards: no staged file left, every folder still there, the rest untouched.
        files, folders = rig.tree(app)
        self.assertEqual(set(files), {"Zolvan.exe", *rig.EMULATOR_FILES, "dosbox.conf", "SAVE.DAT", "ZOLVAN.INI",
                                      "SCREEN.TXT", *words}, said)
        self.assertEqual(files["SAVE.DAT"], b"level 7")
        self.assertEqual(files["Zolvan.exe"], rig.launcher_exe().read_bytes())
        self.assertTrue(set(FOLDERS) <= folders)
        self.assertEqual(len(MANIFEST), 215)
        return app, mounted


if __name__ == "__main__":
    unittest.main()
