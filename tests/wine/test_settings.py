"""The player's settings file on the real program, with the emulator players
get: DOSBox opens the window the file asks for, or fills the screen at the
desktop's resolution, which the screen of the virtual display tells; a bad
line is refused in the player's language before anything is copied.

The game in its window is saved as settings/game-window.png in the build
folder, for docs/players.md."""

import os
import re
import shutil
import tempfile
import time
import unittest
from pathlib import Path

from PIL import Image

import rig
from cd_fixture import FOLDERS, make_cd

CD = "e"
APP = "C:\\Games\\Zolvan"
# Larger than any window asked for, so that a window and the full screen differ.
SCREEN = (1600, 1200)
# The stand-in game's text screen, 640 x 400, as the emulator draws it.
TEXT_SCREEN = (640, 400)
SHIPPED = rig.REPO / "packaging" / "settings.txt"
# The emulator's complaints about the fixed settings (see test_dosbox.py).
REJECTED = [("vga", "machine"), ("true", "mpu401")]
TITLE_BLUE = (0, 0, 170)


def shipped_with(*settings):
    """The shipped file with the # taken from these of its settings."""
    data = SHIPPED.read_bytes()
    for setting in settings:
        line = b"\r\n#" + setting.encode() + b"\r\n"
        assert line in data, setting
        data = data.replace(line, b"\r\n" + setting.encode() + b"\r\n")
    return data


def blue_box(picture):
    """The bounding box of the title screen's blue, or None."""
    pixels = picture.convert("RGB").load()
    width, height = picture.size
    xs, ys = [], []
    for y in range(0, height, 4):
        for x in range(0, width, 4):
            if pixels[x, y] == TITLE_BLUE:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs) + 4, max(ys) + 4) if xs else None


class WithThePlayersSettings(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        rig.type_drive(CD, "cdrom")
        cls.scratch = Path(tempfile.mkdtemp(prefix="zolvan-settings-"))
        make_cd(cls.scratch / "cd")
        cls.pictures = Path(os.environ.get("ZOLVAN_RUN", cls.scratch)) / "settings"
        cls.pictures.mkdir(parents=True, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        rig.type_drive(CD, None)
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def install(self, settings):
        rig.reset_drives()
        app = rig.install_app(APP, FOLDERS, emulator="windows")
        rig.map_drive(CD, self.scratch / "cd")
        if settings is not None:
            (app / "settings.txt").write_bytes(settings)
        return app

    def play(self, settings, picture):
        """Runs the game with these settings; the emulator's window's
        (left, top, width, height) and where the title's blue stands on the
        screen, once it is painted. The screen is saved in `picture`."""
        app = self.install(settings)
        found = None
        with rig.Display(*SCREEN) as display:
            run = rig.run_launcher(display, APP + "\\Zolvan.exe")
            self.assertEqual((run.messages, run.exit_code), ([], 0), run.wine_said)
            deadline = time.time() + 60
            while time.time() < deadline and not found:
                for window in rig.xdotool(display, "search", "--onlyvisible", "--name", "^DOSBox"):
                    try:
                        geometry = rig.window_geometry(display, window)
                        rig.screenshot(display, picture)
                    except Exception:  # the window went away between the calls
                        continue
                    with Image.open(picture) as screen:
                        blue = blue_box(screen)
                    # Painted: the title's blue fills most of the window.
                    if blue and (blue[2] - blue[0]) * (blue[3] - blue[1]) * 2 >= geometry[2] * geometry[3]:
                        found = geometry, blue
                time.sleep(0.3)
            self.assertTrue(rig.wait_for_wine(180), "the emulator did not end")
        said = (app / "stdout.txt").read_text("latin-1") if (app / "stdout.txt").exists() else "no stdout.txt"
        self.assertIsNotNone(found, said)
        # DOSBox took every value of ours and of the player's.
        self.assertEqual(re.findall(r'^"(.*)" is not a valid value for variable: (\w+)\.$', said, re.M),
                         REJECTED, said)
        return app, found

    def test_a_window_of_the_size_asked_for(self):
        cases = [
            # (name, the settings file, the window's size: None for the whole screen)
            # The fixed scaler doubles only the modes DOSBox doubles anyway,
            # not this 640 x 400 one: the window is the text screen.
            ("a window", b"\xef\xbb\xbf[SDL]\r\n  FullScreen = false \r\n", TEXT_SCREEN),
            ("full screen at the desktop's resolution, scaled by ddraw",
             shipped_with("fullresolution=desktop", "output=ddraw"), None),
        ]
        if rig.launcher_is_32_bit():
            # The 32-bit Wine of the rig's chroot gives DOSBox no DirectDraw
            # surface ("Failed to create ddraw surface"): the window alone.
            cases = cases[:1]
        for name, settings, size in cases:
            with self.subTest(name):
                picture = self.pictures / (re.sub(r"\W+", "-", name) + ".png")
                app, ((left, top, width, height), blue) = self.play(settings, picture)
                conf = (app / "dosbox.conf").read_bytes()
                self.assertIn(b"\r\n[autoexec]\r\n", conf)
                if size:
                    # The window's client area, where the picture is drawn, is the size asked.
                    self.assertEqual((width, height), size)
                    # The picture fills it, but for the edge of the title's blue.
                    for drawn, asked in zip((blue[2] - blue[0], blue[3] - blue[1]), size):
                        self.assertAlmostEqual(drawn, asked, delta=asked // 40)
                    self.assertIn(b"\r\nfullscreen=false\r\n", conf)
                else:
                    # The screen's size, filled by the picture from edge to edge.
                    self.assertEqual((left, top, width, height), (0, 0, *SCREEN))
                    self.assertGreaterEqual(blue[2] - blue[0], SCREEN[0] * 9 // 10, blue)
                    self.assertIn(b"\r\nfullresolution=desktop\r\n", conf)
                if name == "a window":  # the picture of docs/players.md
                    with Image.open(picture) as screen:
                        screen.crop((left, top, left + width, top + height)).save(self.pictures / "game-window.png")

    def test_a_bad_line_is_told_in_french_and_nothing_is_done(self):
        app = self.install(b"[sdl]\r\n# en plein \xe9cran\r\nplein \xe9cran\r\n")
        (app / "dosbox.conf").write_bytes(b"the last run's")
        before = rig.tree(app)
        with rig.Display() as display:
            run = rig.run_launcher(display, APP + "\\Zolvan.exe", env={"LC_ALL": "fr_FR.UTF-8"})
        self.assertEqual(run.exit_code, 1)
        self.assertEqual(len(run.messages), 1, run.messages)
        self.assertTrue(run.messages[0].startswith(
            "La ligne 3 du fichier de réglages C:\\Games\\Zolvan\\settings.txt n'est pas une ligne que Zolvan Zazo "
            "sait lire, le jeu ne peut donc pas démarrer :\r\n\r\nplein écran\r\n\r\nChaque ligne"), run.messages[0])
        self.assertEqual(rig.tree(app), before)


if __name__ == "__main__":
    unittest.main()
