"""Drives the real zolvan, the Linux launcher, with the real Linux DOSBox and
the stand-in game, on a virtual display, for the native scenarios.

Each scenario runs inside tools/contain: the CDs it mounts are private to
it and go with it. The launcher writes each message box's text on stderr as
it shows it, one line each, "Zolvan Zazo: " and the text with its line
breaks written "\\n"; the rig reads them there and answers each box with
Return. The game's marker is a lock file in the run's own XDG_RUNTIME_DIR:
while DOSBox holds it the game runs.
"""

import fcntl
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from dataclasses import dataclass, field
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent
# After this folder: the Wine rig has scenarios of the same names.
sys.path.append(str(REPO / "tests" / "wine"))

import rig as _wine_rig  # noqa: E402
from rig import CAPTION, tree  # noqa: E402  (shared with the Wine rig)
from cd_fixture import FOLDERS  # noqa: E402
import sound_sink  # noqa: E402

__all__ = ["CAPTION", "Display", "tree"]


def Display(width=1024, height=768):
    """The Wine rig's Xvfb, kept from resetting when its last client leaves:
    the launcher is often its only client, and DOSBox, connecting as the
    launcher ends, would find the server resetting and be refused ("Couldn't
    open X11 display"), about one start in eight. Under Wine, Wine's own
    programs stay connected."""
    return _wine_rig.Display(width, height, reset=False)

SHIPPED_SETTINGS = REPO / "packaging" / "linux" / "settings.txt"
RELEASE_FILES = ("zolvan", "dosbox", "settings.txt")


def launcher():
    """The program under test: ZOLVAN_LINUX, as ctest passes it."""
    return Path(os.environ["ZOLVAN_LINUX"]).resolve()


def emulator():
    """The Linux DOSBox players get (ZOLVAN_LINUX_DOSBOX, as ctest passes it)."""
    return Path(os.environ["ZOLVAN_LINUX_DOSBOX"]).resolve()


def install_app(folder, staging_folders=()):
    """Lays out an app folder as the release unpacks: the launcher, DOSBox,
    the settings file and the staging folders."""
    folder = Path(folder)
    if folder.exists():
        shutil.rmtree(folder)
    folder.mkdir(parents=True)
    shutil.copy(launcher(), folder / "zolvan")
    shutil.copy(emulator(), folder / "dosbox")
    shutil.copy(SHIPPED_SETTINGS, folder / "settings.txt")
    for relative in staging_folders:
        (folder / relative).mkdir(parents=True, exist_ok=True)
    return folder


def lower_case_tree(root):
    """Renames every file and folder under root to lower case, as Linux's
    iso9660 driver shows a CD's names."""
    for path in sorted(Path(root).rglob("*"), key=lambda p: len(p.parts), reverse=True):
        lower = path.with_name(path.name.lower())
        if lower != path:
            path.rename(lower)


def mount_read_only(source, target):
    """Shows `source` at `target`, read-only, as a mounted CD: in the
    scenario's own mount namespace, which drops it when the scenario ends.
    An overlay of it and an empty folder (this kernel makes one of two lower
    folders read-only), not a bind mount: a bind mount has the type of the
    file system it shows, and where that is a tmpfs, as /tmp is on Debian 13,
    the launcher passes it over as no place for a CD."""
    source, target = Path(source).resolve(), Path(target)
    if any(mark in str(source) for mark in ":,"):
        raise ValueError(f"overlayfs takes no ':' or ',' in a lower folder: {source}")
    target.mkdir(parents=True, exist_ok=True)
    empty = Path(tempfile.mkdtemp(prefix=".empty-", dir=source.parent))
    subprocess.run(["mount", "-t", "overlay", "cd", "-o", f"lowerdir={source}:{empty}", str(target)], check=True)


def unmount(target):
    subprocess.run(["umount", str(target)], check=True)


# As the Windows scenarios hear it: the disk driver is paced by SDL, not by
# a sound card, so a tone comes in bursts and a window at a burst's edge is
# less pure; the tone plays for seconds.
PURITY = 0.3
# DOSBox opens the device as dosbox.conf's [mixer] asks: 16-bit stereo.
RATE, CHANNELS, BITS = 22050, 2, 16


def seconds_heard(raw, hz, scratch):
    """How long a tone of `hz` (within 10 Hz) sounds in what SDL's disk driver
    wrote to the file `raw`: its samples, headerless, as sound_sink reads them
    once given a WAV header."""
    data = Path(raw).read_bytes()
    align = CHANNELS * BITS // 8
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(data), b"WAVE", b"fmt ", 16, 1, CHANNELS, RATE,
                         RATE * align, align, BITS, b"data", len(data))
    wav = Path(scratch) / "heard.wav"
    wav.write_bytes(header + data)
    tones = sound_sink.tones(sound_sink.windows(sound_sink.read_wav(wav), 200, 2600),
                             {"tone": (hz - 10, hz + 10)}, PURITY)
    return tones["tone"].seconds


@dataclass
class Run:
    messages: list = field(default_factory=list)  # texts of the message boxes, in order
    exit_code: int = None
    ended_at: float = None
    said: list = field(default_factory=list)  # the launcher's other lines on stderr


def _unescape(text):
    return text.replace("\\n", "\n").replace("\\\\", "\\")


def _xdotool(display, *args):
    result = subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display.name),
                            capture_output=True, text=True)
    return result.stdout.split()


def caption_windows(display):
    return _xdotool(display, "search", "--name", f"^{CAPTION}$")


def emulator_windows(display):
    """DOSBox's windows: SDL names them after the emulator."""
    return _xdotool(display, "search", "--name", "^DOSBox")


def window_size(display, window):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=dict(os.environ, DISPLAY=display.name),
                         capture_output=True, text=True).stdout
    values = dict(line.split("=", 1) for line in out.split())
    return int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0))


def press_escape(display):
    """Escape on the launcher's window, as a player closes it."""
    for window in caption_windows(display)[:1]:
        _xdotool(display, "windowfocus", "--sync", window)
        _xdotool(display, "key", "Escape")


def _answer(display):
    """Return to each window with the caption once the box is up: the box is
    one of them, and the splash window takes no Return. X lists windows in
    no order that tells which is newest."""
    deadline = time.time() + 5
    while len(caption_windows(display)) < 1 and time.time() < deadline:
        time.sleep(0.1)
    time.sleep(0.3)  # the box maps, then takes the focus
    for window in caption_windows(display):
        _xdotool(display, "windowfocus", "--sync", window)
        _xdotool(display, "key", "--clearmodifiers", "Return")


class Session:
    """What one scenario's runs share: a runtime folder of their own (the
    markers' lock files) and the emulator's sound, written to a file."""

    def __init__(self):
        self.runtime = Path(tempfile.mkdtemp(prefix="zolvan-runtime-"))
        os.chmod(self.runtime, 0o700)
        self.sound = self.runtime / "sound.raw"
        self.emulator_log = self.runtime / "emulator.log"

    def emulator_said(self):
        """What DOSBox wrote on its stdout, for a failure's message."""
        return self.emulator_log.read_text("utf-8", "replace") if self.emulator_log.exists() else ""

    def close(self):
        shutil.rmtree(self.runtime, ignore_errors=True)

    def env(self, display, **extra):
        env = dict(os.environ)
        for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"):
            env.pop(name, None)
        # DOSBox keeps a settings file of its own in the home folder.
        env.update(DISPLAY=display.name, XDG_RUNTIME_DIR=str(self.runtime), HOME=str(self.runtime),
                   SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=str(self.sound))
        env.update({k: str(v) for k, v in extra.items()})
        return env

    def game_running(self):
        """Whether a process holds a game marker's lock."""
        return self.marker_held("*game*")

    def marker_held(self, pattern):
        """Whether a process holds the lock of a marker whose file matches
        `pattern` ("*game*", "*launcher*")."""
        for lock in self.runtime.glob(pattern):
            with open(lock, "rb") as f:
                try:
                    fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
                except BlockingIOError:
                    return True
        return False

    def wait_for_game_end(self, timeout=120):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if not self.game_running():
                return True
            time.sleep(0.2)
        return False

    def run_launcher(self, display, app, timeout=60, env=None, on_message=None):
        """Starts the launcher, answers each box (after on_message(run, text)),
        and returns once the launcher has ended."""
        # DOSBox inherits the launcher's stdout: what it says goes to a file.
        with open(self.emulator_log, "ab") as log:
            process = subprocess.Popen([str(Path(app) / "zolvan")], cwd="/", env=self.env(display, **(env or {})),
                                       stdout=log, stderr=subprocess.PIPE, text=True,
                                       errors="replace", start_new_session=True)
        run = Run()
        pending = []
        prefix = CAPTION + ": "

        def read():
            with process.stderr:
                for line in process.stderr:
                    line = line.rstrip("\n")
                    if line.startswith(prefix):
                        pending.append(_unescape(line[len(prefix):]))
                    else:
                        run.said = run.said[-49:] + [line]

        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        deadline = time.time() + timeout
        answered = None  # when the last box was answered
        try:
            while process.poll() is None and time.time() < deadline:
                if pending:
                    text = pending.pop(0)
                    run.messages.append(text)
                    if on_message:
                        on_message(run, text)
                    _answer(display)
                    answered = time.time()
                elif answered and time.time() - answered > 2:
                    # Still there: the box had not mapped when Return came.
                    _answer(display)
                    answered = time.time()
                time.sleep(0.1)
        except BaseException:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            raise
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            raise TimeoutError(f"the launcher did not end within {timeout} s; messages: {run.messages}")
        run.ended_at = time.time()
        # DOSBox inherits the launcher's stderr and keeps the pipe open while
        # the game runs: what the launcher said is read by now.
        reader.join(0.2)
        run.messages.extend(pending)
        run.exit_code = process.returncode
        return run


def assert_closed_at_once(test, launcher, runs, closed, session):
    """The launcher of the thread `launcher`, closed at `closed` during its
    copy, ended within 2 s, without a box or the game, and not as a success."""
    launcher.join(30)
    test.assertFalse(launcher.is_alive(), "the launcher did not end")
    run = runs[0]
    test.assertLess(run.ended_at - closed, 2, "the copy did not stop at once")
    test.assertEqual(run.messages, [], run.said)
    test.assertNotEqual(run.exit_code, 0)
    test.assertFalse(session.game_running())


class Scenario(unittest.TestCase):
    """A scenario's scratch folder, its session, and an app folder as the
    release unpacks it, all gone after it."""

    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="zolvan-linux-"))
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        self.session = Session()
        self.addCleanup(self.session.close)
        self.app = install_app(self.scratch / "Zolvan", FOLDERS)

    def private_media(self):
        """Desktops mount a CD under /media/<user>/<label>: a tmpfs of the
        scenario's own there, so that nothing is made on the host."""
        subprocess.run(["mount", "-t", "tmpfs", "tmpfs", "/media"], check=True)
        self.addCleanup(subprocess.run, ["umount", "-l", "/media"], check=False)
