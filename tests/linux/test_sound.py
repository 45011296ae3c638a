"""The game is heard on Linux: the launcher plays from a CUE sheet that
names an ISO and, as track 2, an OGG file beside it; DOSBox for Linux
decodes the track with our sound library and plays it through SDL's disk
driver into a file, where the stand-in game's CD track is found in its band."""

import unittest

import linux_rig as rig
from cd_fixture import make_cd
from cd_images import make_iso_and_music

CD_TONE = 440.0
AT_LEAST = 0.5  # seconds


class TrackTwoIsHeard(rig.Scenario):
    def test_an_ogg_track_beside_an_iso_is_heard(self):
        scratch, session, app = self.scratch, self.session, self.app
        make_cd(scratch / "cd", read_only=False)
        make_iso_and_music(scratch / "cd", app, "ogg", tone_hz=CD_TONE)
        for record in ("MSCDEX.TXT", "SOUND.TXT"):  # asks the stand-in game to play and tell
            (app / record).write_bytes(b"")

        with rig.Display() as display:
            run = session.run_launcher(display, app)
            self.assertEqual((run.messages, run.exit_code), ([], 0), run.said)
            self.assertTrue(session.wait_for_game_end(), "the game did not end")
        found = {}
        for record in ("MSCDEX.TXT", "SOUND.TXT"):
            found.update(line.split("=", 1) for line in (app / record).read_text("latin-1").splitlines())
        self.assertFalse(int(found["cdplay"], 16) & 0x8000, found)

        heard = rig.seconds_heard(session.sound, CD_TONE, scratch)
        print(f"\ntrack 2: {CD_TONE} Hz for {heard} s")
        self.assertGreaterEqual(heard, AT_LEAST)


if __name__ == "__main__":
    unittest.main()
