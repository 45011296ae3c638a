"""The game's CD in an optical drive on Linux, as desktops mount it under
/media/<user>/<label>: the launcher hands DOSBox the drive, and MSCDEX serves
the real disc, its music read digitally into DOSBox's mixer. The drive is the
rig's stand-in (standin_drive.py), preloaded into the launcher and, through
its environment, into DOSBox; the stand-in game drives the CD with a script
(cdplay.asm) and the music is heard in what SDL's disk driver wrote
(heard.py). Last, a CUE/BIN image's track read while it plays."""

import contextlib
import shutil
import unittest
from pathlib import Path

import heard
import linux_rig as rig
import standin_drive
from cd_fixture import FOLDERS, make_cd
from cd_images import LEAD_IN, RAW_SECTOR, SECTOR, make_cue_bin, make_iso_and_music, tone

MOUNT_POINT = Path("/media/tester/ZOLVAN")
LOW, HIGH = 440.0, 660.0     # track 2: LOW for its first half, HIGH for its second
HALF = 6                     # seconds
TICKS = 18.2                 # the BIOS clock's, a second
# A machine busy with other work may leave DOSBox's mixer a block short (0.09 s)
# now and then, the player's ring full: at most one such hiccup a play counts
# as the machine's. The player's own dropouts are DOSBox's count ("ran dry").
HICCUP = 0.12


def dropouts(tone, said):
    """The silences inside `tone` that are not one hiccup of a busy machine,
    and the times the player's ring ran dry."""
    long_ones = [s for s in tone.silences if s[1] > HICCUP]
    extra = tone.silences if len(tone.silences) - len(long_ones) > 1 else long_ones
    return extra, "ran dry" in said


def msf_frames(text):
    minutes, seconds, frames = (int(part) for part in text.split(":"))
    return (minutes * 60 + seconds) * 75 + frames


def q_position(line):
    """Track, and the frames into it, of a "q=" line: the Q channel's bytes
    after the command code, control and ADR first."""
    data = bytes.fromhex(line)
    return data[1], (data[3] * 60 + data[4]) * 75 + data[5]


class RealCd(rig.Scenario):
    """A disc of the game's files with track 2 in two halves, LOW then HIGH,
    in the stand-in drive, its files mounted at MOUNT_POINT."""

    def setUp(self):
        super().setUp()
        self.private_media()
        tree = self.scratch / "cd"
        make_cd(tree)
        self.cue = make_cue_bin(tree, self.scratch / "disc", tone_hz=LOW, seconds=HALF)
        with open(self.cue.with_suffix(".bin"), "ab") as image:
            image.write(tone(HIGH, HALF))
        self.data_sectors = (self.cue.with_suffix(".bin").stat().st_size // RAW_SECTOR) - 2 * HALF * 75
        self.track2 = self.data_sectors + 2 * 75   # its pregap is not in the BIN
        shown = self.scratch / "shown"
        shutil.copytree(tree, shown)
        rig.lower_case_tree(shown)
        self.drive_log = self.scratch / "drive.log"
        self.shown = shown

    def play(self, script, messages=0, **drive):
        """Runs the launcher with the disc in the drive and the game's script;
        it must show `messages` boxes. Returns the game's results, keyed, in
        order, what was heard, and what DOSBox and the launcher said."""
        results, music, said, run = play_script(self, script, standin_drive.environment(
            self.cue, log=self.drive_log, **drive), MOUNT_POINT, self.shown)
        self.assertEqual((len(run.messages), run.exit_code), (messages, 0), run.said)
        self.messages = run.messages
        return results, music, said

    def screen(self):
        return (self.app / "SCREEN.TXT").read_bytes().decode("latin-1").split("\r\n")

    def test_the_game_reads_the_disc_and_its_music_plays_on_while_it_reads(self):
        frames = 9 * 75
        results, music, said = self.play(
            ["T", "U", "L", "G 16", "X 16", "P 2 0 %d" % frames, "R 16 18", "W 146", "N", "Q", "E"], speed=4)
        found = dict(results)

        self.assertIn("MSCDEX installed.", self.screen(), said)
        leadout = self.track2 + 2 * HALF * 75
        self.assertEqual(found["toc"].split(), ["1", "2", msf(leadout + LEAD_IN), "1:00:02:00/40",
                                                "2:%s/00" % msf(self.track2 + LEAD_IN)])
        self.assertEqual(found["label"], "ZOLVAN")
        sector, status, head = found["sector"].split()
        self.assertEqual((sector, status, bytes.fromhex(head)[:6]), ("16", "0000", b"\x01CD001"))
        sector, status, head = found["raw"].split()
        self.assertEqual((sector, status, bytes.fromhex(head)[:12]), ("16", "0100", b"\x00" + b"\xff" * 10 + b"\x00"))
        self.assertEqual(found["play"], "0300")
        done, tried = found["reads"].split()[0].split("/")
        self.assertEqual(done, tried)
        self.assertGreaterEqual(int(tried), 7)

        heard_low = heard.tone(music, LOW)
        print(f"\nheard {heard_low.seconds:.2f} s of track 2, silences {heard_low.silences}, "
              f"clicks {heard_low.clicks}")
        self.assertGreater(heard_low.seconds, HALF - 1.5)
        self.assertEqual((dropouts(heard_low, said), heard_low.clicks), (([], False), 0), said)
        self.assertGreater(heard.tone(music, HIGH).seconds, 1.0)

        # The drive read music and the game's sectors in turn, each seeking.
        records = standin_drive.read_log(self.drive_log)
        kinds = "".join("a" if r.kind == "audio" else "d" for r in records if r.kind in ("audio", "data"))
        self.assertRegex(kinds, r"(a+d+){7}")

    def test_a_track_played_from_its_middle(self):
        results, music, said = self.play(["P 2 %d %d" % (HALF * 75, 4 * 75), "W 36", "Q", "W 40", "E"])
        found = dict(results)
        self.assertEqual(found["play"], "0300", said)
        track, into = q_position(found["q"])
        self.assertEqual(track, 2)
        self.assertAlmostEqual(into / 75, HALF + 36 / TICKS, delta=0.6)
        self.assertGreater(heard.tone(music, HIGH).seconds, 3.0)
        self.assertLess(heard.tone(music, LOW).seconds, 0.1)

    def test_a_pause_and_the_music_resumed_where_it_was(self):
        results, music, said = self.play(["P 2 0 %d" % (8 * 75), "W 36", "S", "Q", "W 36", "Q", "C", "W 36",
                                          "Q", "E"])
        positions = [q_position(value)[1] for key, value in results if key == "q"]
        statuses = [value for key, value in results if key in ("stop", "resume")]
        self.assertEqual(statuses, ["0100", "0300"], said)
        paused, still, resumed = positions
        self.assertEqual(paused, still)
        self.assertAlmostEqual((resumed - paused) / 75, 36 / TICKS, delta=0.5)
        low = heard.tone(music, LOW)
        gaps, dry = dropouts(low, said)
        self.assertEqual((len(gaps), dry), (1, False), low.silences)
        self.assertAlmostEqual(gaps[0][1], 36 / TICKS, delta=0.5)
        self.assertEqual(low.clicks, 0)
        self.assertGreater(low.seconds, 3.0)

    def test_a_drive_that_refuses_audio_reads_plays_through_its_own_output(self):
        results, music, said = self.play(["P 2 0 %d" % (4 * 75), "W 36", "Q", "E"], no_audio=True)
        found = dict(results)
        self.assertIn("/dev/sr0 refused to read its music", said)
        self.assertIn("plays through the drive's own output", said)
        self.assertEqual(found["play"], "0300")
        self.assertAlmostEqual(q_position(found["q"])[1] / 75, 36 / TICKS, delta=0.6)
        plays = [r for r in standin_drive.read_log(self.drive_log) if r.kind == "play"]
        self.assertEqual([(r.lba, r.count) for r in plays], [(self.track2, 4 * 75)])
        self.assertEqual(heard.tone(music, LOW).seconds, 0)

    def test_a_drive_the_player_may_not_read(self):
        message = ("Zolvan Zazo will start, but without its music: Linux does not let you read the CD drive "
                   "/dev/sr0, from which the game reads its music and some of its data.")
        results, music, said = self.play(["T", "P 2 0 150", "W 18", "E"], messages=1, denied=True)
        self.assertTrue(self.messages[0].startswith(message), self.messages[0])
        self.assertIn("sudo usermod -aG cdrom $USER", self.messages[0])
        self.assertEqual(dict(results)["toc"], "1 1 60:00:00 1:00:02:00/60")
        self.assertIn("MSCDEX: Mounted subdirectory: limited support.", self.screen())
        self.assertIn("/dev/sr0 may not be read", said)
        self.assertTrue((self.app / "ZOLVAN.INI").exists())


def msf(frames):
    return "%02d:%02d:%02d" % (frames // 4500, frames // 75 % 60, frames % 75)


def play_script(scenario, script, env, mount_point=None, shown=None):
    """Runs the launcher of `scenario` with the stand-in game's CD script,
    with the disc of `shown` mounted at `mount_point` if given; returns the
    game's results, keyed, in order, what was heard, what DOSBox said, and
    the launcher's run."""
    app = scenario.app
    (app / "CDPLAY.TXT").write_bytes(("\r\n".join(script) + "\r\n").encode())
    (app / "SCREEN.TXT").write_bytes(b"")
    env = dict(env, SDL_DISKAUDIODELAY=heard.DISK_DELAY_MS)
    with contextlib.ExitStack() as held:
        if mount_point:
            held.enter_context(standin_drive.mounted_disc(shown, mount_point))
        display = held.enter_context(rig.Display())
        run = scenario.session.run_launcher(display, app, env=env)
        scenario.assertTrue(scenario.session.wait_for_game_end(), "the game did not end")
    said = scenario.session.emulator_said()
    scenario.assertTrue((app / "CDPLAY.OUT").exists(), f"{run.messages} {run.said}\n{said}")
    results = [line.split("=", 1) for line in (app / "CDPLAY.OUT").read_text("latin-1").splitlines()]
    return results, heard.samples(scenario.session.sound), said, run


class ImageTrackReadWhileItPlays(rig.Scenario):
    """A CUE sheet in the app folder naming an ISO and a FLAC track 2: the
    game reads track 2's sectors while track 2 plays, through the decoder
    that plays it, and the music goes on without a click."""

    def test_reading_the_playing_tracks_sectors_leaves_the_music_whole(self):
        make_cd(self.scratch / "cd")
        make_iso_and_music(self.scratch / "cd", self.app, "flac", tone_hz=LOW, seconds=8)
        track2 = (self.app / "ZOLVAN.iso").stat().st_size // SECTOR + 2 * 75
        results, music, said, run = play_script(
            self, ["P 2 0 %d" % (7 * 75), "R %d 2 1" % (track2 + 300), "W 110", "N", "E"], {})
        self.assertEqual((run.messages, run.exit_code), ([], 0), run.said)
        done, tried = dict(results)["reads"].split()[0].split("/")
        self.assertEqual(done, tried)
        self.assertGreaterEqual(int(tried), 40)
        low = heard.tone(music, LOW)
        print(f"\nheard {low.seconds:.2f} s, silences {low.silences}, clicks {low.clicks}")
        self.assertGreater(low.seconds, 4.0)
        self.assertEqual((dropouts(low, said)[0], low.clicks), ([], 0))


if __name__ == "__main__":
    unittest.main()
