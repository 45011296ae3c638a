"""The Linux launcher with the Linux DOSBox and the stand-in game: a CD
mounted where a desktop mounts one, an ISO in the app folder, and no CD at
all. Each run's game writes ZOLVAN.INI on drive B, and the clean-up script
leaves the app folder as the release unpacked it."""

import subprocess
import unittest
from pathlib import Path

import linux_rig as rig
from cd_fixture import FOLDERS, make_cd
from cd_images import make_iso

MISSING_CD = {
    "": "Please insert the CD of Zolvan Zazo and try again.",
    "fr_FR.UTF-8": "Veuillez ins\u00e9rer le CD de Zolvan Zazo et r\u00e9essayer.",
}


class Launch(rig.Scenario):
    def setUp(self):
        super().setUp()
        self.private_media()

    def play(self, app, env=None):
        """Runs the launcher, which must show no box, and waits for the game."""
        with rig.Display() as display:
            run = self.session.run_launcher(display, app, env=env)
            self.assertEqual((run.messages, run.exit_code), ([], 0), run.said)
            self.assertTrue(self.session.wait_for_game_end(), "the game did not end")
        return run

    def assert_game_ran_and_cleaned_up(self, app, run, option="ver=usa", extra=()):
        said = f"{run.said}\n{self.session.emulator_said()}"
        self.assertTrue((app / "ZOLVAN.INI").exists(), said)
        self.assertEqual((app / "ZOLVAN.INI").read_bytes(), f"tail= {option}\r\ndrive=B\r\ndir=\\\r\n".encode())
        self.assertLess(run.ended_at, (app / "ZOLVAN.INI").stat().st_mtime + 1)
        files, folders = rig.tree(app)
        self.assertEqual(set(files), {*rig.RELEASE_FILES, "dosbox.conf", "ZOLVAN.INI", *extra})
        self.assertTrue(set(FOLDERS) <= folders)

    def test_a_cd_mounted_under_media_with_lower_case_names(self):
        # The CD's files on a tmpfs, as on a machine whose /tmp is one.
        (self.scratch / "cd").mkdir()
        subprocess.run(["mount", "-t", "tmpfs", "tmpfs", str(self.scratch / "cd")], check=True)
        self.addCleanup(subprocess.run, ["umount", "-l", str(self.scratch / "cd")], check=False)
        make_cd(self.scratch / "cd", languages=["AL", "USA"])
        rig.lower_case_tree(self.scratch / "cd")
        mount_point = Path("/media/tester/ZOLVAN ZAZO")
        rig.mount_read_only(self.scratch / "cd", mount_point)
        self.addCleanup(rig.unmount, mount_point)
        app = rig.install_app(self.scratch / "Spi\u00e9le 100%" / "Zolvan", FOLDERS)

        run = self.play(app)
        conf = (app / "dosbox.conf").read_bytes().decode("utf-8")
        self.assertIn(f'\r\nMOUNT D "{mount_point}" -t cdrom\r\nMOUNT B "{str(app).replace("%", "%%")}"\r\n', conf)
        self.assert_game_ran_and_cleaned_up(app, run)

    def test_an_iso_in_the_app_folder(self):
        make_cd(self.scratch / "tree", languages=["FR"])
        app = self.app
        make_iso(self.scratch / "tree", app / "ZOLVAN.ISO")

        run = self.play(app)
        conf = (app / "dosbox.conf").read_bytes().decode("utf-8")
        self.assertIn(f'\r\nIMGMOUNT D "{app}/ZOLVAN.ISO" -t iso\r\n', conf)
        self.assert_game_ran_and_cleaned_up(app, run, option="ver=fr", extra=["ZOLVAN.ISO"])

    def test_without_a_cd_the_player_is_asked_for_it_in_the_own_language(self):
        app = self.app
        for locale, text in MISSING_CD.items():
            with self.subTest(locale=locale or "unset"):
                with rig.Display() as display:
                    run = self.session.run_launcher(display, app, env={"LANG": locale} if locale else None)
                self.assertEqual(run.messages, [text], run.said)
                self.assertFalse(self.session.game_running())
                files, _ = rig.tree(app)
                self.assertEqual(set(files), set(rig.RELEASE_FILES))


if __name__ == "__main__":
    unittest.main()
