"""The player's settings.txt on Linux: a setting in it replaces the same one
in dosbox.conf, and a window asked for is a window, not the whole screen;
as shipped, it has the game fill a Steam Deck's 1280x800 screen."""

import os
import subprocess
import time
import unittest

from PIL import Image

import linux_rig as rig
from cd_fixture import make_cd
from cd_images import make_iso


class Settings(rig.Scenario):
    def test_a_settings_file_that_asks_for_a_window(self):
        scratch, session, app = self.scratch, self.session, self.app
        (app / "settings.txt").write_bytes(b"[sdl]\nfullscreen=false\n")
        make_cd(scratch / "tree")
        make_iso(scratch / "tree", app / "ZOLVAN.ISO")

        sizes = set()
        with rig.Display() as display:
            run = session.run_launcher(display, app)
            self.assertEqual((run.messages, run.exit_code), ([], 0), run.said)
            deadline = time.time() + 30
            while time.time() < deadline and (session.game_running() or not sizes):
                for window in rig.emulator_windows(display):
                    sizes.add(rig.window_size(display, window))
                time.sleep(0.1)
            self.assertTrue(session.wait_for_game_end(), "the game did not end")
        conf = (app / "dosbox.conf").read_bytes()
        self.assertIn(b"\r\nfullscreen=false\r\n", conf)
        self.assertNotIn(b"\r\nfullscreen=true\r\n", conf)
        self.assertTrue(sizes, "DOSBox showed no window")
        self.assertTrue(all(size[0] < display.size[0] and size[1] < display.size[1] for size in sizes), sizes)
        self.assertTrue((app / "ZOLVAN.INI").exists(), "the game did not run")

    def test_as_shipped_the_game_fills_a_steam_decks_screen(self):
        scratch, session, app = self.scratch, self.session, self.app
        make_cd(scratch / "tree")
        make_iso(scratch / "tree", app / "ZOLVAN.ISO")
        (app / "SCREEN.TXT").write_bytes(b"")  # the stand-in game fills it once its screen shows
        shot = scratch / "screen.png"
        filled = 0.0  # the best share of the screen in the game's blue
        with rig.Display(1280, 800) as display:
            run = session.run_launcher(display, app)
            self.assertEqual((run.messages, run.exit_code), ([], 0), run.said)
            deadline = time.time() + 30
            while time.time() < deadline and session.game_running() and filled < 0.95:
                if (app / "SCREEN.TXT").stat().st_size:
                    subprocess.run(["import", "-display", display.name, "-window", "root", str(shot)],
                                   env=dict(os.environ, DISPLAY=display.name), check=False, timeout=10)
                    if shot.exists():
                        with Image.open(shot) as picture:
                            colours = picture.convert("RGB").getcolors(1 << 16) or []
                        filled = max(filled, sum(n for n, rgb in colours if rgb == (0, 0, 170)) / (1280 * 800))
                time.sleep(0.1)
            self.assertTrue(session.wait_for_game_end(), "the game did not end")
        self.assertGreaterEqual(filled, 0.95, f"the game's screen filled {filled:.0%} of 1280x800\n"
                                f"{session.emulator_said()}")


if __name__ == "__main__":
    unittest.main()
