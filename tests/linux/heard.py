"""What DOSBox played, as SDL's disk driver wrote it: 16-bit stereo at the
mixer's rate, headerless. The scenarios' tones are pure sines, so a sample
follows from the two before it, x[n+1] = 2 cos(w) x[n] - x[n-1], whatever
the sine's phase and however its pitch drifts by the mixer's stretching of
a per cent or two; what breaks that rule is a jump in the music (a click),
and a run of silence inside a tone is a dropout.

The disk driver is paced by SDL_DISKAUDIODELAY, not by a sound card: at a
delay a little longer than a block (DISK_DELAY_MS for the 2048-sample block
at 22050 Hz that dosbox.conf asks for), the file holds what was played at
about its real pace, and the mixer never runs dry for want of a reader.
"""

import math
import struct
from dataclasses import dataclass
from pathlib import Path

RATE = 22050                  # dosbox.conf's [mixer] rate
DISK_DELAY_MS = 93            # a block of 2048 samples is 92.9 ms
WINDOW = RATE // 100          # 10 ms


def samples(raw):
    """The left channel of the disk driver's file, from -1 to 1. The CD's
    channels are the same tone."""
    data = Path(raw).read_bytes()
    count = len(data) // 4
    values = struct.unpack(f"<{count * 2}h", data[:count * 4])
    return [v / 32768.0 for v in values[0::2]]


def _goertzel(window, hz):
    w = 2 * math.pi * hz / RATE
    coefficient = 2 * math.cos(w)
    s1 = s2 = 0.0
    for x in window:
        s1, s2 = x + coefficient * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - coefficient * s1 * s2
    return 2 * math.sqrt(max(power, 0.0)) / len(window)  # the tone's amplitude


@dataclass
class Tone:
    """Where a tone sounds in what was played: the 10 ms windows in which it
    is the music, from its first to its last; the silences between them
    (runs of windows without a sound: the music stopped, paused or ran dry),
    as (start, seconds); and the clicks (windows whose samples break the
    sine)."""
    hz: float
    windows: list
    silences: list
    clicks: int

    @property
    def seconds(self):
        return len(self.windows) * WINDOW / RATE

    @property
    def first(self):
        return self.windows[0] * WINDOW / RATE if self.windows else None

    @property
    def last(self):
        return (self.windows[-1] + 1) * WINDOW / RATE if self.windows else None


def tone(music, hz, amplitude=0.5, band=0.04):
    """The tone of `hz` (its pitch within `band` of it) in `music`, which a
    track of `amplitude` played at the mixer's volume."""
    loud = amplitude * 0.3
    count = len(music) // WINDOW
    levels = [max(abs(x) for x in music[i * WINDOW:(i + 1) * WINDOW]) for i in range(count)]
    found = []
    for index in range(count):
        if levels[index] < loud:
            continue
        window = music[index * WINDOW:(index + 1) * WINDOW]
        level = math.sqrt(sum(x * x for x in window) / WINDOW) * math.sqrt(2)
        best = max(_goertzel(window, hz * (1 + step * band / 4)) for step in range(-4, 5))
        if best > 0.7 * level:
            found.append(index)
    silences = []
    if found:
        quiet = [i for i in range(found[0], found[-1]) if levels[i] < loud * 0.1]
        for index in quiet:
            if silences and silences[-1][1] == index:
                silences[-1][1] = index + 1
            else:
                silences.append([index, index + 1])
    # Inside runs of windows of the tone, a sample that its two before do not
    # foretell; the pitch may drift by the band, which the rule barely feels.
    coefficient = 2 * math.cos(2 * math.pi * hz / RATE)
    runs = set(found)
    clicks = 0
    for index in found:
        if index - 1 not in runs or index + 1 not in runs:
            continue
        start = index * WINDOW
        if any(abs(music[n + 1] - coefficient * music[n] + music[n - 1]) > amplitude * 0.25
               for n in range(start, start + WINDOW)):
            clicks += 1
    return Tone(hz, found, [(a * WINDOW / RATE, (b - a) * WINDOW / RATE) for a, b in silences], clicks)
