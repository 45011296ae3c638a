"""The game is heard. The launcher plays from a CUE with its BIN in its
folder, and DOSBox for Windows plays into alsa-lib's file plugin, Wine's
sound device here. The stand-in game makes one sound of each kind a game of
its time makes: a tone on the PC speaker, a tone through the Sound Blaster
by 8-bit DMA at the port, DMA channel and IRQ that its BLASTER string names,
and the CD's own audio track 2, played by MSCDEX from the image. It also
writes what it found of the CD and of its environment.

One emulator run checks it all: each tone in its band for long enough, no
"nosound" from the emulator, and the BLASTER and ULTRASND strings as the
configuration's [sblaster] and [gus] sections describe them.

Then track 2 in each shape players keep it in besides one BIN, decoded by
the emulator's sound library where it is music: an OGG, MP3, FLAC, OPUS or
WAVE file beside an ISO, and beside one forms the library once refused
while the launcher let them through (an IMA ADPCM and a mu-law WAVE, a 5.1
FLAC and a 5.1 Ogg Vorbis, their front speakers playing the track); a file of its own in a dump of one BIN a track, or
an Ogg file named WAVE in the same shape, either beginning with the track's
pregap; and a digital re-release's GAME.INS, GAME.GOG and Track02.ogg, a
sheet the emulator reads whatever its name. Each is heard from its first
note without dropouts, and a tone of another pitch put in that pregap is
not. Two rows first do what 0.74-3 got wrong before our patches: a cooked
read of a sector of the track (after which it decoded each sector short),
and a play from the track's second sector (which it played as silence). The
32-bit release, whose emulator runs through user-mode QEMU at a fraction of
the speed, plays the first five files beside an ISO alone: each format
once, as its decoders are built with other flags than the 64-bit one's."""

import re
import shutil
import tempfile
import unittest
from pathlib import Path

import rig
import sound_sink
from cd_fixture import FOLDERS, make_cd
from cd_images import (FRAMES_PER_SECOND, LEAD_IN, make_cue_bin, make_digital_release, make_iso_and_music,
                       make_track_per_file, msf)

APP = "C:\\Games\\Heard"
CD_TONE = 440.0
# Bands: the emulated PC speaker and Sound Blaster play in emulated time and
# come out lower when the emulation runs behind (1000 Hz was heard at 940 Hz
# on a busy machine); CD audio keeps its pitch.
BANDS = {"speaker": (800, 1050), "sound blaster": (1600, 2100), "cd track 2": (CD_TONE - 10, CD_TONE + 10)}
# Put in the pregap of a track's own file, before its INDEX 01: never heard.
PREGAP_TONE = 660.0
# The sink is not paced in real time: a tone comes in bursts, and a window
# that holds a burst's edge is less pure. Each tone plays 1.5 s or more.
PURITY = 0.3
AT_LEAST = 0.5  # seconds
SB_BLOCKS = 8  # as the stand-in game plays them
# Dropouts of a sector's length inside the tone (sound_sink.gaps): a track
# decoded short plays one a sector, 75 a second.
MOST_GAPS = 10
# DOSBox's T value for each Sound Blaster type.
SB_TYPES = {"sb1": 1, "sbpro1": 2, "sb2": 3, "sbpro2": 4, "sb16": 6}


def sections(conf):
    """{section: {key: value}} of a DOSBox configuration."""
    found, current = {}, None
    for line in conf.splitlines():
        header = re.fullmatch(r"\[(\w+)\]", line.strip())
        if header:
            current = found.setdefault(header.group(1), {})
        elif current is not None and "=" in line:
            key, value = line.split("=", 1)
            current[key.strip()] = value.strip()
    return found


def expected_environment(conf):
    """The BLASTER and ULTRASND strings DOSBox sets from these settings."""
    sb, gus = sections(conf)["sblaster"], sections(conf)["gus"]
    blaster = f"A{sb['base']} I{sb['irq']} D{sb['dma']}"
    if sb["type"] == "sb16":
        blaster += f" H{sb['hdma']}"
    blaster += f" T{SB_TYPES[sb['type']]}"
    ultrasnd = f"{gus['base']},{gus['dma1']},{gus['dma2']},{gus['irq1']},{gus['irq2']}"
    return blaster, ultrasnd


def sectors(position):
    """The sectors of an MM:SS:FF position."""
    minutes, seconds, frames = map(int, position.split(":"))
    return (minutes * 60 + seconds) * FRAMES_PER_SECOND + frames


def track2_start(cue):
    """Where MSCDEX puts track 2: its INDEX 01 in the BIN, after the pregap
    and the lead-in that Red Book addresses count."""
    index = re.search(r"TRACK 02 AUDIO.*?INDEX 01 (\d+:\d+:\d+)", cue, re.S).group(1)
    pregap = re.search(r"PREGAP (\d+:\d+:\d+)", cue).group(1)
    return msf(sectors(index) + sectors(pregap) + LEAD_IN)


def play(test, scratch, make_image, asks=()):
    """Runs the launcher with the emulator players get on the image that
    make_image(cd tree under scratch, app folder) lays out; returns the app
    folder, the sheet make_image gave, what the stand-in game wrote into
    SOUND.TXT, MSCDEX.TXT and the record files `asks` names, and the WAV
    file of what Wine played."""
    run_folder = Path(tempfile.mkdtemp(dir=scratch))
    home, wav = run_folder / "home", run_folder / "sound.wav"
    sound_sink.install(home, wav)
    rig.reset_drives()
    app = rig.install_app(APP, FOLDERS, emulator="windows")
    sheet = make_image(scratch / "cd", app)
    records = ("MSCDEX.TXT", "SOUND.TXT", *asks)
    for record in records:  # asks the stand-in game for what it writes there
        (app / record).write_bytes(b"")
    with rig.Display() as display:
        run = rig.run_launcher(display, APP + "\\Zolvan.exe", env={"HOME": home})
        test.assertEqual((run.messages, run.exit_code), ([], 0))
        test.assertTrue(rig.wait_for_wine(180), "the emulator did not end")
    found = {}
    for record in records:
        found.update(line.split("=", 1) for line in (app / record).read_text("latin-1").splitlines())
    return app, sheet, found, wav


class TheGameIsHeard(unittest.TestCase):
    def test_speaker_sound_blaster_and_cd_audio_are_heard(self):
        scratch = Path(tempfile.mkdtemp(prefix="zolvan-sound-"))
        self.addCleanup(shutil.rmtree, scratch, ignore_errors=True)
        contents = make_cd(scratch / "cd", read_only=False)
        app, cue, found, wav = play(
            self, scratch, lambda tree, app: make_cue_bin(tree, app, stem="ZOLVAN", tone_hz=CD_TONE, seconds=4.0))
        said = (app / "stdout.txt").read_text("latin-1")
        self.assertNotIn("nosound", said)
        self.assertIn("DOSBox version 0.74-3", said)

        # What the game found: the image as MSCDEX's CD drive, its file read
        # through it; the environment as the settings describe it; every
        # Sound Blaster block ended by its IRQ; track 2 where the sheet puts it.
        conf = (app / "dosbox.conf").read_text("latin-1")
        mounted = re.search(r'^IMGMOUNT (\w) "(.*)" -t iso\r?$', conf, re.M)
        self.assertEqual(mounted.group(2).rsplit("\\", 1)[-1], cue.name, conf)
        blaster, ultrasnd = expected_environment(conf)
        self.assertEqual(found["cd"], mounted.group(1), found)
        self.assertEqual(found["cdcheck"], "ADAD", found)
        self.assertEqual(found["cdfile"], contents["HMIDET.386"].split(b"\r\n")[0].decode(), found)
        self.assertEqual((found["blaster"], found["ultrasnd"]), (blaster, ultrasnd))
        self.assertEqual(found["sb"].split()[1:], [f"{SB_BLOCKS:04X}/{SB_BLOCKS:04X}"], found)
        self.assertEqual(found["track2"], track2_start(cue.read_text()), found)
        self.assertFalse(int(found["cdplay"], 16) & 0x8000, found)

        heard = sound_sink.read_wav(wav)
        found_windows = sound_sink.windows(heard, 200, 2600)
        tones = sound_sink.tones(found_windows, BANDS, PURITY)
        print(f"\nWine's sound: {heard.rate} Hz, {heard.bits}-bit{' float' if heard.floating else ''}, "
              f"{heard.channels} channels, {heard.frames / heard.rate:.1f} s; heard: "
              + "; ".join(f"{name} {tone.hz} Hz for {tone.seconds} s" for name, tone in tones.items()))
        for name, tone in tones.items():
            with self.subTest(tone=name):
                self.assertGreaterEqual(tone.seconds, AT_LEAST, tones)


class MusicOfEveryShapeIsHeard(unittest.TestCase):
    # What the stand-in game does first, by the record file that asks it:
    # a cooked read of track 2's first sector, or PLAY AUDIO from its second.
    READ_FIRST, FROM_SECOND = "CDREAD.TXT", "CDSKIP.TXT"
    # Each decoder once, first of the rows: what the game does first, and how the row says so.
    EACH_FORMAT = {"ogg": ("", ()), "mp3": (", a sector of it read first", (READ_FIRST,)),
                   "flac": (", played from its second sector", (FROM_SECOND,)), "opus": ("", ()), "wav": ("", ())}
    ROWS = [
        # (track 2 as, make_image(cd tree, app folder), what the game does first)
        *((f"{kind} beside an ISO{how}",
           lambda tree, app, kind=kind: make_iso_and_music(tree, app, kind, tone_hz=CD_TONE), asks)
          for kind, (how, asks) in EACH_FORMAT.items()),
        # forms the emulator's decoders once refused while the launcher let them through
        *((f"{kind} beside an ISO", lambda tree, app, kind=kind: make_iso_and_music(tree, app, kind, tone_hz=CD_TONE),
           ()) for kind in ("wav-ima-adpcm", "wav-mu-law", "flac-5.1", "ogg-5.1")),
        ("its own BIN, its pregap in it", lambda tree, app: make_track_per_file(tree, app, tone_hz=CD_TONE,
                                                                                pregap_hz=PREGAP_TONE), ()),
        ("its own Ogg file named WAVE, its pregap in it",
         lambda tree, app: make_track_per_file(tree, app, tone_hz=CD_TONE, pregap_hz=PREGAP_TONE, kind="ogg",
                                               word="WAVE"), ()),
        ("Track02.ogg of GAME.INS and GAME.GOG",
         lambda tree, app: make_digital_release(tree, app, tone_hz=CD_TONE), ()),
    ]

    def test_track_2_is_heard_from_its_first_note(self):
        scratch = Path(tempfile.mkdtemp(prefix="zolvan-music-"))
        self.addCleanup(shutil.rmtree, scratch, ignore_errors=True)
        first_line = make_cd(scratch / "cd", read_only=False)["HMIDET.386"].split(b"\r\n")[0].decode()
        # The 32-bit release runs through QEMU at a fraction of the speed: each
        # format once, its decoders being built with other flags.
        rows = self.ROWS[:len(self.EACH_FORMAT)] if rig.launcher_is_32_bit() else self.ROWS
        for shape, make_image, asks in rows:
            with self.subTest(shape):
                _, _, found, wav = play(self, scratch, make_image, asks)
                self.assertEqual(found["cdfile"], first_line, found)  # the data track read through MSCDEX
                self.assertFalse(int(found["cdplay"], 16) & 0x8000, found)
                if self.READ_FIRST in asks:
                    self.assertEqual(found["cdread"], "0000", found)
                if self.FROM_SECOND in asks:
                    self.assertEqual(found["cdfrom"], msf(sectors(found["track2"]) + 1), found)
                heard = sound_sink.read_wav(wav)
                bands = {"track 2": BANDS["cd track 2"], "pregap": (PREGAP_TONE - 10, PREGAP_TONE + 10)}
                tones = sound_sink.tones(sound_sink.windows(heard, 200, 2600), bands, PURITY)
                gaps = sound_sink.gaps(heard)
                print(f"\n{shape}: " + "; ".join(f"{name} {tone.hz} Hz for {tone.seconds} s"
                                                 for name, tone in tones.items()) + f"; {gaps} gaps")
                self.assertGreaterEqual(tones["track 2"].seconds, AT_LEAST, tones)
                self.assertEqual(tones["pregap"].seconds, 0, tones)
                self.assertLessEqual(gaps, MOST_GAPS, tones)


if __name__ == "__main__":
    unittest.main()
