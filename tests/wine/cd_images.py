"""Images of a game CD, as a player without a CD drive makes them of the real
one: an ISO of its data track, or a CUE sheet with its BIN, which keeps the
audio tracks; or a sheet with one BIN a track, as most dumps are made today;
or a sheet naming an ISO and its music compressed; or a digital
re-release's sheet (.ins) with its data track (.gog) and Ogg music. The file
system is made by Debian's genisoimage, the music by its encoders (oggenc,
lame, flac, opusenc); the raw sectors, the audio tracks and the sheets are
laid out here.

`tree` is a folder that holds QEB/..., as cd_fixture.make_cd writes it.
"""

import array
import math
import os
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

SECTOR = 2048
RAW_SECTOR = 2352
FRAMES_PER_SECOND = 75           # sectors a second, and MSF's frames
AUDIO_RATE = 44100               # Red Book: 16-bit stereo, 588 frames a sector
AUDIO_FRAMES_PER_SECTOR = RAW_SECTOR // 4
LEAD_IN = 150                    # the 2 s before LBA 0 that MSF addresses count
SYNC = b"\x00" + b"\xff" * 10 + b"\x00"
MODES = ("MODE1/2048", "MODE1/2352", "MODE2/2352")
# genisoimage dates a file in local time with its offset from GMT: the images
# are mastered 5 h 30 east of GMT, so that a reader that drops the offset
# dates its copies wrong.
MASTERING_ZONE = "IST-5:30"


def make_iso(tree, out, joliet_rock_ridge=False, volume="ZOLVAN"):
    """Writes an ISO 9660 image of `tree` to `out` and returns its path: at
    level 1, upper-case 8.3 names only, as CDs of the 1990s were made; or
    with Joliet and Rock Ridge trees beside the primary one, as today's
    imaging tools make them."""
    out = Path(out)
    command = ["genisoimage", "-quiet", "-V", volume, "-o", str(out)]
    command += ["-J", "-R"] if joliet_rock_ridge else ["-iso-level", "1"]
    subprocess.run(command + [str(tree)], check=True, env={**os.environ, "TZ": MASTERING_ZONE})
    return out


def msf(sectors):
    """Minutes, seconds and frames of a count of sectors, as a CUE sheet
    writes a position in its file."""
    return f"{sectors // (60 * FRAMES_PER_SECOND):02d}:{sectors // FRAMES_PER_SECOND % 60:02d}:" \
           f"{sectors % FRAMES_PER_SECOND:02d}"


def _bcd(number):
    return (number // 10) << 4 | number % 10


def _header(lba, mode_byte):
    frames = lba + LEAD_IN
    return SYNC + bytes([_bcd(frames // (60 * FRAMES_PER_SECOND)), _bcd(frames // FRAMES_PER_SECOND % 60),
                         _bcd(frames % FRAMES_PER_SECOND), mode_byte])


def raw_sector(lba, data, mode):
    """One 2352-byte sector holding 2048 bytes of user data. The error
    detection and correction fields stay zero: readers of images, DOSBox's
    and the launcher's, take the user data alone."""
    assert len(data) == SECTOR
    if mode == "MODE1/2352":
        return _header(lba, 1) + data + bytes(4 + 8 + 276)
    if mode == "MODE2/2352":
        subheader = bytes([0, 0, 0x08, 0]) * 2  # form 1: 2048 bytes of data
        return _header(lba, 2) + subheader + data + bytes(4 + 276)
    raise ValueError(mode)


def tone(hz, seconds, amplitude=0.5):
    """A sine tone as a CD's audio track holds it: 16-bit little-endian
    stereo at 44.1 kHz, padded with silence to whole sectors."""
    frames = int(AUDIO_RATE * seconds)
    frames += -frames % AUDIO_FRAMES_PER_SECTOR
    scale = 32767 * amplitude
    step = 2 * math.pi * hz / AUDIO_RATE
    samples = array.array("h")
    for n in range(frames):
        value = int(scale * math.sin(step * n)) if n < AUDIO_RATE * seconds else 0
        samples.extend((value, value))
    if sys.byteorder != "little":
        samples.byteswap()
    return samples.tobytes()


def make_cue_bin(tree, folder, stem="ZOLVAN", mode="MODE1/2352", tone_hz=440.0, seconds=4.0):
    """Writes `stem`.cue and `stem`.bin into `folder` and returns the sheet's
    path: track 1 the data track of `tree` in `mode` sectors, then, after the
    2 s pregap every audio track after a data track has, track 2 of audio, a
    tone of `tone_hz` for `seconds` (no audio track for a `tone_hz` of None).
    One BIN holds both tracks, as imaging tools write a mixed-mode CD."""
    if mode not in MODES:
        raise ValueError(mode)
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    iso = make_iso(tree, folder / f"{stem}.iso.tmp")
    data = iso.read_bytes()
    iso.unlink()
    assert len(data) % SECTOR == 0
    sectors = len(data) // SECTOR
    bin_path = folder / f"{stem}.bin"
    with open(bin_path, "wb") as out:
        if mode == "MODE1/2048":
            out.write(data)
        else:
            for lba in range(sectors):
                out.write(raw_sector(lba, data[lba * SECTOR:(lba + 1) * SECTOR], mode))
        if tone_hz is not None:
            out.write(tone(tone_hz, seconds))
    lines = [f'FILE "{bin_path.name}" BINARY', f"  TRACK 01 {mode}", "    INDEX 01 00:00:00"]
    if tone_hz is not None:
        lines += ["  TRACK 02 AUDIO", "    PREGAP 00:02:00", f"    INDEX 01 {msf(sectors)}"]
    cue_path = folder / f"{stem}.cue"
    cue_path.write_bytes(("\r\n".join(lines) + "\r\n").encode("ascii"))
    return cue_path


def _write_sheet(path, lines):
    path.write_bytes(("\r\n".join(lines) + "\r\n").encode("ascii"))
    return path


def _raw_data_track(tree, out, mode="MODE1/2352"):
    """Writes the data track of `tree` in `mode` sectors to `out`."""
    with tempfile.TemporaryDirectory() as scratch:
        data = make_iso(tree, Path(scratch) / "data.iso").read_bytes()
    with open(out, "wb") as raw:
        for lba in range(len(data) // SECTOR):
            raw.write(raw_sector(lba, data[lba * SECTOR:(lba + 1) * SECTOR], mode))


def make_track_per_file(tree, folder, title="Zolvan Zazo", tone_hz=440.0, seconds=4.0, pregap_hz=660.0,
                        kind=None, word=None):
    """Writes a dump of one file a track into `folder`, named as dumping
    tools name it ("`title` (Track 1).bin", ...), and returns its sheet's
    path: track 1 the data track of `tree`, track 2 a tone of `tone_hz` for
    `seconds`, its file starting with the track's 2 s pregap, which holds a
    tone of `pregap_hz` (silence for None) that a player must not hear:
    INDEX 00 at the file's start, INDEX 01 2 s in. Track 2's file is a BIN,
    or a `kind` file of MUSIC named `word` (its own type word for None)."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    data = folder / f"{title} (Track 1).bin"
    _raw_data_track(tree, data)
    pregap = tone(pregap_hz, 2.0) if pregap_hz else bytes(2 * FRAMES_PER_SECOND * RAW_SECTOR)
    if kind is None:
        audio, word = folder / f"{title} (Track 2).bin", "BINARY"
        audio.write_bytes(pregap + tone(tone_hz, seconds))
    else:
        audio, word = folder / music_name(title, kind), word or MUSIC[kind][0]
        write_music(audio, kind, pregap + tone(tone_hz, seconds))
    return _write_sheet(folder / f"{title}.cue", [
        f'FILE "{data.name}" BINARY', "  TRACK 01 MODE1/2352", "    INDEX 01 00:00:00",
        f'FILE "{audio.name}" {word}', "  TRACK 02 AUDIO", "    INDEX 00 00:00:00", "    INDEX 01 00:02:00"])


def _surround(encode):
    """`encode` of the track as 5.1, the two front speakers playing it."""
    def commands(wav, out):
        six = str(Path(wav).with_suffix(".six.wav"))
        return [["sox", wav, six, "remix", "1", "2", "0", "0", "0", "0"], *encode(six, out)]
    return commands


# How each kind of music file is made from a WAV file (commands run in
# turn), and the type word its FILE line gives. A kind's extension is its
# name up to its first hyphen.
MUSIC = {
    "ogg": ("OGG", lambda wav, out: [["oggenc", "-Q", "-o", out, wav]]),
    "mp3": ("MP3", lambda wav, out: [["lame", "--quiet", wav, out]]),
    "flac": ("FLAC", lambda wav, out: [["flac", "-s", "-f", "-o", out, wav]]),
    "opus": ("OPUS", lambda wav, out: [["opusenc", "--quiet", wav, out]]),
    "wav": ("WAVE", None),
    "wav-ima-adpcm": ("WAVE", lambda wav, out: [["sox", wav, "-e", "ima-adpcm", "-t", "wav", out]]),
    "wav-mu-law": ("WAVE", lambda wav, out: [["sox", wav, "-e", "u-law", "-t", "wav", out]]),
    "flac-5.1": ("FLAC", _surround(lambda wav, out: [["flac", "-s", "-f", "--channel-map=none", "-o", out, wav]])),
    "ogg-5.1": ("OGG", _surround(lambda wav, out: [["oggenc", "-Q", "-o", out, wav]])),
}


def music_name(stem, kind):
    return f"{stem} (Track 2).{kind.split('-')[0]}"


def write_wav(path, pcm):
    """CD audio (16-bit stereo at 44.1 kHz) as a WAV file."""
    with wave.open(str(path), "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(AUDIO_RATE)
        out.writeframes(pcm)


def write_music(path, kind, pcm):
    """CD audio as a `kind` file of MUSIC at `path`."""
    encode = MUSIC[kind][1]
    with tempfile.TemporaryDirectory() as scratch:
        wav = Path(scratch) / "track.wav" if encode else path
        write_wav(wav, pcm)
        if encode:
            for command in encode(str(wav), str(path)):
                subprocess.run(command, check=True)


def make_iso_and_music(tree, folder, kind, stem="ZOLVAN", tone_hz=440.0, seconds=4.0):
    """Writes `stem`.iso, the data track of `tree`, and track 2, a tone of
    `tone_hz` for `seconds` as a `kind` file of MUSIC, into `folder` with a
    sheet naming both, and returns the sheet's path. Track 2 has the 2 s
    pregap every audio track after a data track has, which no file holds."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    iso = make_iso(tree, folder / f"{stem}.iso")
    music = folder / music_name(stem, kind)
    write_music(music, kind, tone(tone_hz, seconds))
    return _write_sheet(folder / f"{stem}.cue", [
        f'FILE "{iso.name}" BINARY', "  TRACK 01 MODE1/2048", "    INDEX 01 00:00:00",
        f'FILE "{music.name}" {MUSIC[kind][0]}', "  TRACK 02 AUDIO", "    PREGAP 00:02:00", "    INDEX 01 00:00:00"])


def make_digital_release(tree, folder, tone_hz=440.0, seconds=4.0):
    """Writes a CD as digital re-releases ship it into `folder` and returns
    its sheet's path: GAME.INS, a CUE sheet by another name; GAME.GOG, the
    data track of `tree` in raw sectors; and Track02.ogg, a tone of `tone_hz`
    for `seconds`, which the sheet names WAVE."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    data, music = folder / "GAME.GOG", folder / "Track02.ogg"
    _raw_data_track(tree, data)
    write_music(music, "ogg", tone(tone_hz, seconds))
    return _write_sheet(folder / "GAME.INS", [
        f'FILE "{data.name}" BINARY', "  TRACK 01 MODE1/2352", "    INDEX 01 00:00:00",
        f'FILE "{music.name}" WAVE', "  TRACK 02 AUDIO", "    PREGAP 00:02:00", "    INDEX 01 00:00:00"])
