"""The launcher in the player's language, on the real program under Wine,
whose language of menus and dialogs follows the locale (LC_ALL: this Wine
passes over a LANG whose locale is not installed, which none here is): the status text fits its
label in the label's font, and the missing-CD message and the splash window
read in English, French or German. (The message with fields, the no-room one
on a small drive, is a row of the fault table in each language.)

Each language's splash window is saved as languages/splash-<code>.png in the
build folder, for the pictures of docs/players.md."""

import os
import subprocess
import shutil
import tempfile
import unittest
from pathlib import Path

from PIL import Image

import rig
from cd_fixture import FOLDERS

APP = "C:\\Games\\Zolvan"
LABEL = (88, 144, 88 + 185, 144 + 17)  # the status label, in client pixels at 96 dpi
SILVER = (192, 192, 192)
# Wine's own Tahoma (fonts-wine): this Wine does not find it by itself and
# draws the label in a fallback face, so the texts must fit both. Handed to
# the helper on C:, since the scenarios unmap Z:.
TAHOMA = Path("/usr/share/wine/fonts/tahoma.ttf")

LANGUAGES = [  # code, locale, the missing-CD message
    ("en", "en_US.UTF-8", rig.MISSING_CD),
    ("fr", "fr_FR.UTF-8", "Veuillez insérer le CD de Zolvan Zazo et réessayer."),
    ("de", "de_DE.UTF-8", "Bitte legen Sie die CD von Zolvan Zazo ein und versuchen Sie es erneut."),
]


class LabelFit(unittest.TestCase):
    def test_each_status_text_fits_the_label_on_one_line(self):
        rig.drive_c().joinpath("fonts-wine").mkdir(exist_ok=True)
        shutil.copy(TAHOMA, rig.drive_c() / "fonts-wine" / "tahoma.ttf")
        with rig.Display() as display:
            for font in ["C:\\fonts-wine\\tahoma.ttf", None]:
                command = ["wine", str(rig.helper("label_fit"))] + ([font] if font else [])
                out = subprocess.run(command, env=dict(rig._env(display), WINEDEBUG="-all"),
                                         capture_output=True, text=True, timeout=120).stdout
                lines = [line.split() for line in out.splitlines()]
                with self.subTest(face=lines[0][1:]):
                    if font:
                        self.assertEqual(lines[0], ["face", "Tahoma"])
                    label = next(line for line in lines if line[0] == "label")
                    texts = [line for line in lines if line[0].isdigit()]
                    self.assertEqual(len(texts), 3, out)
                    for language, width, height in texts:
                        self.assertLessEqual(int(width), int(label[1]), f"language {language} is too wide")
                        self.assertLessEqual(int(height), int(label[2]), f"language {language} is too high")


class InEachLanguage(unittest.TestCase):
    def setUp(self):
        self.display = self.enterContext(rig.Display())
        self.scratch = Path(tempfile.mkdtemp(prefix="zolvan-languages-"))
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        self.pictures = Path(os.environ.get("ZOLVAN_RUN", self.scratch)) / "languages"
        self.pictures.mkdir(parents=True, exist_ok=True)

    def test_the_missing_cd_message_and_the_splash_window(self):
        labels = {}
        for code, lang, message in LANGUAGES:
            with self.subTest(code):
                rig.reset_drives()
                rig.install_app(APP, FOLDERS)
                shot = self.pictures / f"splash-{code}.png"
                run = rig.run_launcher(self.display, APP + "\\Zolvan.exe", env={"LC_ALL": lang},
                                       on_message=lambda run, text: self.take(shot))
                self.assertEqual(run.messages, [message])
                with Image.open(shot) as picture:
                    label = picture.convert("RGB").crop(LABEL)
                self.assertIn(SILVER, set(label.getdata()), "no status text")
                labels[code] = list(label.getdata())
        self.assertEqual(len({tuple(pixels) for pixels in labels.values()}), len(LANGUAGES),
                         "two languages show the same status text")

    def take(self, path):
        """Saves the splash window, with the box moved off it."""
        windows = rig.caption_windows(self.display)
        screen = self.scratch / "screen.png"
        rig.screenshot_without_the_box(self.display, screen, windows[0], windows[-1])
        left, top, width, height = rig.window_geometry(self.display, windows[0])
        with Image.open(screen) as picture:
            picture.convert("RGB").crop((left, top, left + width, top + height)).save(path)


if __name__ == "__main__":
    unittest.main()
