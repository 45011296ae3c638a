"""The game is heard on Linux: the launcher plays from a CUE sheet that
names an ISO and, as track 2, an OGG file beside it; DOSBox for Linux
decodes the track with our sound library and plays it through SDL's disk
driver into a file, where the stand-in game's CD track is found in its band."""

import struct
import unittest
from pathlib import Path

import linux_rig as rig
import sound_sink
from cd_fixture import make_cd
from cd_images import make_iso_and_music

CD_TONE = 440.0
# As the Windows scenario hears it: the disk driver is paced by SDL, not by
# a sound card, so a tone comes in bursts and a window at a burst's edge is
# less pure; the tone plays for seconds.
PURITY = 0.3
AT_LEAST = 0.5  # seconds
# DOSBox opens the device as dosbox.conf's [mixer] asks: 16-bit stereo.
RATE, CHANNELS, BITS = 22050, 2, 16


def as_wav(raw, path):
    """The disk driver's samples, headerless, as a WAV file sound_sink reads."""
    align = CHANNELS * BITS // 8
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(raw), b"WAVE", b"fmt ", 16, 1, CHANNELS, RATE,
                         RATE * align, align, BITS, b"data", len(raw))
    Path(path).write_bytes(header + raw)
    return path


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

        heard = sound_sink.read_wav(as_wav(session.sound.read_bytes(), scratch / "heard.wav"))
        tones = sound_sink.tones(sound_sink.windows(heard, 200, 2600),
                                 {"track 2": (CD_TONE - 10, CD_TONE + 10)}, PURITY)
        print(f"\ntrack 2: {tones['track 2'].hz} Hz for {tones['track 2'].seconds} s")
        self.assertGreaterEqual(tones["track 2"].seconds, AT_LEAST, tones)


if __name__ == "__main__":
    unittest.main()
