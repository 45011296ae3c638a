"""A sound device for Wine without sound hardware, and what it heard.

alsa-lib's file plugin, made the default PCM by an .asoundrc in a HOME of
the test's own, writes whatever Wine plays into a WAV file and sends it on
to the null device. Only the programs started with that HOME use it: the
machine's own ALSA set-up stays as it is.

The sink takes sound as fast as Wine gives it, not in real time, so the
sound arrives in bursts with silence between them. What counts is whether
a tone is there, at which pitch and for how long; not whether it runs on
without a break. Tones are told apart by a Goertzel filter over 50 ms
windows.
"""

import math
import struct
from array import array
from dataclasses import dataclass
from pathlib import Path

WINDOW = 0.05  # seconds
ANALYSIS_RATE = 12000  # enough for tones below 3 kHz


def install(home, wav):
    """Makes `home` (a HOME for Wine) play into the WAV file `wav`, as 16-bit
    integers: Wine plays 32-bit floats, which the file plugin writes under a
    header that calls them integers."""
    home = Path(home)
    home.mkdir(parents=True, exist_ok=True)
    (home / ".asoundrc").write_text(
        'pcm.!default { type plug; slave { format S16_LE; '
        'pcm { type file; slave.pcm "null"; file "%s"; format "wav" } } }\n' % wav)


@dataclass
class Wav:
    rate: int
    channels: int
    bits: int
    floating: bool
    frames: int
    mono: list  # the channels' mean, from -1 to 1, at ANALYSIS_RATE (or the file's rate if lower)
    mono_rate: int


_PCM, _FLOAT, _EXTENSIBLE = 1, 3, 0xFFFE


def read_wav(path):
    """Reads a WAV file as its header describes it. The file plugin writes
    the data's length only when the stream is closed: a length of 0 or past
    the end means "to the end of the file"."""
    data = Path(path).read_bytes()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    offset, fmt, samples = 12, None, None
    while offset + 8 <= len(data):
        kind, size = data[offset:offset + 4], struct.unpack_from("<I", data, offset + 4)[0]
        body = offset + 8
        if kind == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", data, body)
            if fmt[0] == _EXTENSIBLE:
                fmt = (struct.unpack_from("<H", data, body + 24)[0],) + fmt[1:]
        elif kind == b"data":
            end = body + size if 0 < size <= len(data) - body else len(data)
            samples = data[body:end]
            break
        offset = body + size + (size & 1)
    if fmt is None or samples is None:
        raise ValueError(f"{path}: no fmt or data chunk")
    tag, channels, rate, _, align, bits = fmt
    codes = {(_PCM, 16): "h", (_PCM, 32): "i", (_FLOAT, 32): "f"}
    if (tag, bits) not in codes:
        raise ValueError(f"{path}: format {tag} with {bits} bits is not read here")
    values = array(codes[tag, bits])
    values.frombytes(samples[:len(samples) - len(samples) % align])
    scale = 1.0 if tag == _FLOAT else float(1 << (bits - 1))
    frames = len(values) // channels
    step = max(1, rate // ANALYSIS_RATE)
    # The channels' mean, and the mean of each `step` frames: a crude low-pass
    # before keeping every step-th one.
    group = channels * step
    mono = [sum(values[i:i + group]) / (group * scale) for i in range(0, frames * channels - group + 1, group)]
    return Wav(rate, channels, bits, tag == _FLOAT, frames, mono, rate // step)


def goertzel_power(window, rate, hz):
    """The share of the window's energy at `hz`: 1 for a pure tone there."""
    coeff = 2 * math.cos(2 * math.pi * hz / rate)
    s1 = s2 = 0.0
    for x in window:
        s1, s2 = x + coeff * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - coeff * s1 * s2
    energy = sum(x * x for x in window)
    return 2 * power / (len(window) * energy) if energy else 0.0


@dataclass
class Window:
    start: float  # seconds into the file
    hz: float  # the strongest frequency between the lowest and highest asked for
    purity: float  # its share of the window's energy
    level: float  # RMS, full scale 1


def windows(wav, low, high, silence=1e-3):
    """Each 50 ms window that is not silent, with its strongest frequency
    between low and high Hz: a scan in 20 Hz steps, then 2 Hz steps around
    the best."""
    n = int(wav.mono_rate * WINDOW)
    found = []
    for i in range(0, len(wav.mono) - n + 1, n):
        window = wav.mono[i:i + n]
        level = math.sqrt(sum(x * x for x in window) / n)
        if level < silence:
            continue
        best = max(range(int(low), int(high) + 1, 20), key=lambda f: goertzel_power(window, wav.mono_rate, f))
        best = max(range(best - 20, best + 21, 2), key=lambda f: goertzel_power(window, wav.mono_rate, f))
        found.append(Window(i / wav.mono_rate, best, goertzel_power(window, wav.mono_rate, best), level))
    return found


@dataclass
class Tone:
    seconds: float  # how long it was heard: its windows' count times 50 ms
    hz: float  # the median of its windows' frequencies, or 0


def tones(found, bands, purity=0.5):
    """{name: Tone} for bands {name: (low, high)}: the windows whose strongest
    frequency falls in the band and carries at least `purity` of their energy."""
    heard = {}
    for name, (low, high) in bands.items():
        hz = sorted(w.hz for w in found if low <= w.hz <= high and w.purity >= purity)
        heard[name] = Tone(round(len(hz) * WINDOW, 2), hz[len(hz) // 2] if hz else 0)
    return heard


def gaps(wav, shortest=0.0005, longest=0.005, flat=1e-3):
    """How many runs of a standing signal from `shortest` to `longest`
    seconds have a moving one on both sides: dropouts inside a tone, such as
    a sector's worth of zeros (1.7 ms of CD audio). They stand at whatever
    level the other channels leave, not always at 0. The sink's own pauses
    between bursts last far longer, and a tone's crests far shorter."""
    low, high = shortest * wav.mono_rate, longest * wav.mono_rate
    found, run, moving, previous = 0, 0, False, None
    for x in wav.mono:
        if previous is not None and abs(x - previous) < flat:
            run += 1
        else:
            if moving and low <= run <= high:
                found += 1
            run, moving = 0, True
        previous = x
    return found
