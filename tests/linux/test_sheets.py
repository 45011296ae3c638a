"""A CUE sheet made on Windows names its files in another letter case than
the folder holds them: "ZOLVAN.BIN" and "ZOLVAN 02.OGG" for zolvan.bin and
zolvan 02.ogg, or a re-release's GAME.INS naming GAME.GOG and TRACK02.OGG
for game.gog and track02.ogg. Linux tells the names apart, and DOSBox looks
each one up as written: the launcher has it mount a sheet of its own that
names the files as the folder spells them, which the clean-up script deletes
after the game. The game reads its CD, track 2 is heard in the file SDL's
disk driver writes, and the app folder is left as it was before the run, but
for what every run leaves (dosbox.conf, and the game's ZOLVAN.INI)."""

import unittest

import linux_rig as rig
from cd_fixture import make_cd
from cd_images import _raw_data_track, tone, write_music

CD_TONE = 440.0
AT_LEAST = 0.5  # seconds
RECORDS = ("MSCDEX.TXT", "SOUND.TXT")  # ask the stand-in game to play and tell


def write_sheet(path, lines):
    path.write_bytes(("\r\n".join(lines) + "\r\n").encode("ascii"))


def bin_and_ogg(tree, app):
    """ZOLVAN.CUE naming ZOLVAN.BIN (the data track in raw sectors) and
    ZOLVAN 02.OGG (track 2), the files themselves in lower case."""
    _raw_data_track(tree, app / "zolvan.bin")
    write_music(app / "zolvan 02.ogg", "ogg", tone(CD_TONE, 4.0))
    write_sheet(app / "ZOLVAN.CUE", [
        'FILE "ZOLVAN.BIN" BINARY', "  TRACK 01 MODE1/2352", "    INDEX 01 00:00:00",
        'FILE "ZOLVAN 02.OGG" OGG', "  TRACK 02 AUDIO", "    PREGAP 00:02:00", "    INDEX 01 00:00:00"])


def digital_release(tree, app):
    """A re-release's GAME.INS naming GAME.GOG and TRACK02.OGG (as WAVE), the
    files in lower case, and REM lines of the sheet's maker."""
    _raw_data_track(tree, app / "game.gog")
    write_music(app / "track02.ogg", "ogg", tone(CD_TONE, 4.0))
    write_sheet(app / "GAME.INS", [
        "REM made on Windows", "FILE GAME.GOG BINARY", "  TRACK 01 MODE1/2352", "    INDEX 01 00:00:00",
        'FILE "TRACK02.OGG" WAVE', "  TRACK 02 AUDIO", "    PREGAP 00:02:00", "    INDEX 01 00:00:00"])


def folder_as_it_is(app):
    """Every file of the app folder with its bytes, and its folders."""
    files, folders = rig.tree(app)
    return {name: (app / name).read_bytes() for name in files}, folders


class SheetNamesInAnotherCase(rig.Scenario):
    def play(self, make_image):
        scratch, session, app = self.scratch, self.session, self.app
        make_cd(scratch / "cd", languages=["USA"], read_only=False)
        make_image(scratch / "cd", app)
        for record in RECORDS:
            (app / record).write_bytes(b"")
        before_files, before_folders = folder_as_it_is(app)

        with rig.Display() as display:
            run = session.run_launcher(display, app)
            said = f"{run.said}\n{session.emulator_said()}"
            self.assertEqual((run.messages, run.exit_code), ([], 0), said)
            self.assertTrue(session.wait_for_game_end(), "the game did not end")
        said = f"{run.said}\n{session.emulator_said()}"

        found = {}
        for record in RECORDS:
            found.update(line.split("=", 1) for line in (app / record).read_text("latin-1").splitlines())
        self.assertEqual(found.get("cd"), "D", said)
        self.assertEqual(found.get("cdcheck"), "ADAD", said)
        self.assertIn("cdplay", found, said)
        self.assertFalse(int(found["cdplay"], 16) & 0x8000, found)
        heard = rig.seconds_heard(session.sound, CD_TONE, scratch)
        print(f"\ntrack 2: {CD_TONE} Hz for {heard} s")
        self.assertGreaterEqual(heard, AT_LEAST, said)

        # As before the run, but for what every run leaves: the sheet the
        # launcher wrote is gone, the player's image untouched.
        after_files, after_folders = folder_as_it_is(app)
        self.assertEqual(set(after_files) - set(before_files), {"dosbox.conf", "ZOLVAN.INI"}, said)
        self.assertEqual(set(before_files) - set(after_files), set(), said)
        for name, data in before_files.items():
            if name not in RECORDS:
                self.assertEqual(after_files[name], data, name)
        self.assertEqual(after_folders, before_folders)
        return (app / "dosbox.conf").read_bytes().decode("utf-8")

    def test_a_sheet_naming_bin_and_ogg_in_upper_case(self):
        conf = self.play(bin_and_ogg)
        self.assertIn(f'\r\nIMGMOUNT D "{self.app}/ZOLMOUNT.CUE" -t iso\r\n', conf)
        self.assertIn("\r\ndel ZOLMOUNT.CUE\r\n", conf)

    def test_a_re_release_naming_its_files_in_upper_case(self):
        conf = self.play(digital_release)
        self.assertIn(f'\r\nIMGMOUNT D "{self.app}/ZOLMOUNT.CUE" -t iso\r\n', conf)


if __name__ == "__main__":
    unittest.main()
