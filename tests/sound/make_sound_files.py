"""Audio files of every format the sound library reads, made by the
reference encoders from tones written here: the left channel 440 Hz, the
right 660 Hz (a mono file 440 Hz), each at half of full scale, under a
faint murmur of low tones that never repeats within a second, so that a
stretch of it can be told from its neighbours after any codec. A file of
more channels holds the same two on its front left and right, in WAV's
order, and silence on the others.

    make_sound_files.py FOLDER SECONDS [CASE...]

writes FOLDER/<case>.track for every case of CASES (or those named); the
name's extension says nothing, so the library must know each by content.
"""

import array
import math
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

TONES = (440.0, 660.0)


def pcm_bytes(rate, channels, seconds, bits=16, big_endian=False):
    """Interleaved samples at `bits` bits, as the file holds them: one
    second (whole periods of every tone) made and repeated."""
    chance = random.Random(7)
    murmur = [[(chance.randint(40, 300), chance.uniform(0, 2 * math.pi)) for _ in range(4)] for _ in range(channels)]
    full = (1 << (bits - 1)) - 1
    values = []
    for n in range(rate):
        t = n / rate
        for channel in range(channels):
            value = 0.0
            if channel < len(TONES):
                value = 0.5 * math.sin(2 * math.pi * TONES[channel] * t)
                value += sum(0.05 * math.sin(2 * math.pi * hz * t + phase) for hz, phase in murmur[channel])
            values.append(int(round(value * full)))
    if bits == 8:
        second = bytes(v + 128 for v in values)  # unsigned, as WAV has it
    elif bits == 16:
        samples = array.array("h", values)
        if (sys.byteorder == "big") != big_endian:
            samples.byteswap()
        second = samples.tobytes()
    else:
        second = b"".join(v.to_bytes(bits // 8, "big" if big_endian else "little", signed=True) for v in values)
    total = int(round(seconds * rate)) * channels * bits // 8
    return (second * (total // len(second) + 1))[:total]


def write_wav(path, rate, channels, seconds, bits=16):
    with wave.open(str(path), "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(bits // 8)
        out.setframerate(rate)
        out.writeframes(pcm_bytes(rate, channels, seconds, bits))


def extended(value):
    """An 80-bit IEEE extended number, as AIFF gives its rate."""
    exponent = int(math.floor(math.log2(value)))
    mantissa = int(value * (1 << (63 - exponent)))
    return struct.pack(">HQ", exponent + 16383, mantissa)


def write_aiff(path, rate, channels, seconds):
    data = pcm_bytes(rate, channels, seconds, big_endian=True)
    common = struct.pack(">hIh", channels, len(data) // (2 * channels), 16) + extended(rate)
    sound = struct.pack(">II", 0, 0) + data
    body = b"AIFF" + b"COMM" + struct.pack(">I", len(common)) + common + b"SSND" + struct.pack(">I", len(sound)) + sound
    path.write_bytes(b"FORM" + struct.pack(">I", len(body)) + body)


def write_aifc_g711(path, rate, channels, seconds, law):
    """AIFF-C of G.711 samples, which SoX encodes but writes into no AIFF-C."""
    with tempfile.TemporaryDirectory() as scratch:
        source, samples = Path(scratch) / "source.wav", Path(scratch) / "samples.raw"
        write_wav(source, rate, channels, seconds)
        subprocess.run(["sox", str(source), "-t", {"ulaw": "ul", "alaw": "al"}[law], str(samples)], check=True)
        data = samples.read_bytes()
    common = struct.pack(">hIh", channels, len(data) // channels, 16) + extended(rate) + law.encode() + b"\0\0"
    sound = struct.pack(">II", 0, 0) + data
    body = b"AIFC" + b"COMM" + struct.pack(">I", len(common)) + common + b"SSND" + struct.pack(">I", len(sound)) + sound
    path.write_bytes(b"FORM" + struct.pack(">I", len(body)) + body)


def encoded(command):
    """A case made by an encoder from a WAV source: command(source, out)."""
    def make(out, rate, channels, seconds):
        with tempfile.TemporaryDirectory() as scratch:
            source = Path(scratch) / "source.wav"
            write_wav(source, rate, channels, seconds)
            subprocess.run(command(str(source), str(out)), check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    return make


def pcm(writer, **options):
    return lambda out, rate, channels, seconds: writer(out, rate, channels, seconds, **options)


vorbis = encoded(lambda source, out: ["oggenc", "-Q", "-q", "3", "-o", out, source])
opus = encoded(lambda source, out: ["opusenc", "--quiet", source, out])
flac = encoded(lambda source, out: ["flac", "-s", "-f", "-o", out, source])
mp3 = encoded(lambda source, out: ["lame", "--quiet", "-b", "160", source, out])
flac_surround = encoded(lambda source, out: ["flac", "-s", "-f", "--channel-map=none", "-o", out, source])


def sox(kind, *options):
    """SoX's encoding of a WAV source, into a file of `kind`."""
    return encoded(lambda source, out: ["sox", source, *options, "-t", kind, out])


mp3_id3 = encoded(lambda source, out: ["lame", "--quiet", "-b", "160", "--add-id3v2", "--tt", "Track 2", source, out])

# name: (maker, rate, channels)
CASES = {
    "vorbis": (vorbis, 44100, 2),
    "vorbis-22k-mono": (vorbis, 22050, 1),
    "opus": (opus, 44100, 2),
    "opus-22k-mono": (opus, 22050, 1),
    "flac": (flac, 44100, 2),
    "flac-48k": (flac, 48000, 2),
    "mp3": (mp3, 44100, 2),
    "mp3-id3": (mp3_id3, 44100, 2),
    "mp3-22k-mono": (mp3, 22050, 1),
    "mp3-48k": (mp3, 48000, 2),
    "wav": (pcm(write_wav), 44100, 2),
    "wav-22k-mono": (pcm(write_wav), 22050, 1),
    "wav-48k-24bit": (pcm(write_wav, bits=24), 48000, 2),
    "wav-8bit-mono": (pcm(write_wav, bits=8), 22050, 1),
    "aiff": (pcm(write_aiff), 44100, 2),
    "aiff-22k-mono": (pcm(write_aiff), 22050, 1),
    # the forms within WAV and AIFF, and more channels than two
    "wav-ima-adpcm": (sox("wav", "-e", "ima-adpcm"), 44100, 2),
    "wav-ms-adpcm-mono": (sox("wav", "-e", "ms-adpcm"), 22050, 1),
    "wav-mu-law": (sox("wav", "-e", "u-law"), 44100, 2),
    "wav-a-law-mono": (sox("wav", "-e", "a-law"), 8000, 1),
    "wav-float64": (sox("wav", "-e", "floating-point", "-b", "64"), 44100, 2),
    "aifc-float32": (sox("aifc", "-e", "floating-point", "-b", "32"), 44100, 2),
    "aifc-mu-law": (pcm(write_aifc_g711, law="ulaw"), 44100, 2),
    "wav-5.1": (pcm(write_wav), 44100, 6),
    "flac-5.1": (flac_surround, 48000, 6),
    "vorbis-5.1": (vorbis, 44100, 6),
}


def main(folder, seconds, names):
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    for name in names or CASES:
        maker, rate, channels = CASES[name]
        target = folder / f"{name}.track"
        partial = folder / f"{name}.partial"
        maker(partial, rate, channels, seconds)
        shutil.move(partial, target)


if __name__ == "__main__":
    main(sys.argv[1], float(sys.argv[2]), sys.argv[3:])
