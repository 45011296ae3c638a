"""Drives the real Zolvan.exe under Wine, on a virtual display, for the
black-box scenarios.

One Wine prefix serves a whole test run (booting one takes seconds); each
scenario lays out its own drives and app folder in it. The launcher's
message boxes are read from Wine's msgbox trace and answered with xdotool,
so a scenario sees exactly the texts a player would.

Whatever the rig starts has one owner that ends it: a Display its with
block or test cleanup, the launcher run_launcher, the prefix's Wine server
this process, on its way out. Windows helper programs are built with the
program's bitness by tests/CMakeLists.txt; helper() finds them.
"""

import atexit
import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time
from dataclasses import dataclass, field
from pathlib import Path

from PIL import Image

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent
FAKE_DOSBOX = REPO / "tests" / "e2e" / "fake-dosbox.sh"
GAME_SOURCE = REPO / "tests" / "e2e" / "game" / "zolqeb.asm"

CAPTION = "Zolvan Zazo"
SPLASH_GIF = REPO / "resources" / "splash.gif"
# Pixels of the splash picture beside the status label at 96 and 120 dpi.
SPLASH_POINTS = [(5, 5), (300, 20), (200, 120), (50, 220), (358, 232)]
MISSING_CD = "Please insert the CD of Zolvan Zazo and try again."


def launcher_exe():
    """The program under test: ZOLVAN_EXE, as ctest passes it."""
    return Path(os.environ["ZOLVAN_EXE"]).resolve()


def launcher_is_32_bit():
    """Whether the program under test is the 32-bit release: its PE header's
    machine is i386."""
    data = launcher_exe().read_bytes()[:4096]
    pe = int.from_bytes(data[0x3C:0x40], "little")
    return data[pe:pe + 4] == b"PE\0\0" and int.from_bytes(data[pe + 4:pe + 6], "little") == 0x14C


def prefix_dir():
    return Path(os.environ.get("ZOLVAN_WINEPREFIX", f"/tmp/zolvan-wine-{os.getuid()}"))


class Display:
    """A private Xvfb server; stopped on exit. reset=False keeps it from
    resetting when its last client leaves, as a desktop's server, which its
    own programs keep busy, never does."""

    def __init__(self, width=1024, height=768, reset=True):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp",
             *([] if reset else ["-noreset"])],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = f":{number}"
        self.size = (width, height)

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def _env(display, **extra):
    env = dict(os.environ)
    # Wine's own errors go with the message boxes: when a scenario fails
    # they tell a fault of ours from one of Wine's.
    env.update(WINEPREFIX=str(prefix_dir()), WINEDLLOVERRIDES="mscoree,mshtml=",
               WINEDEBUG="-all,err+all,+msgbox", DISPLAY=display.name)
    env.update({k: str(v) for k, v in extra.items()})
    return env


def helper(name):
    """A Windows helper program of the scenarios, built beside the launcher."""
    return Path(os.environ["ZOLVAN_HELPERS"]) / f"{name}.exe"


def end_wine_server():
    """Ends the prefix's Wine server, and with it every Wine program of the
    prefix; otherwise it lingers for seconds after the last one."""
    subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=str(prefix_dir())),
                   stderr=subprocess.DEVNULL, check=False)


atexit.register(end_wine_server)


def boot_prefix():
    """Makes a fresh prefix for this test run, whose record of what its
    scenarios left behind starts empty."""
    record = os.environ.get("ZOLVAN_LEFT_BEHIND")
    if record:
        Path(record).unlink(missing_ok=True)
    prefix = prefix_dir()
    end_wine_server()
    shutil.rmtree(prefix, ignore_errors=True)
    prefix.mkdir(parents=True)
    with Display() as display:
        env = _env(display)
        env["WINEDEBUG"] = "-all"
        subprocess.run(["wine", "wineboot", "-i"], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        subprocess.run(["wineserver", "-w"], env=env, check=True, timeout=120)


def dosdevices():
    return prefix_dir() / "dosdevices"


def drive_c():
    return prefix_dir() / "drive_c"


def reset_drives():
    """Leaves C: alone: every other letter is unmapped, Z: (Wine's view of /) too."""
    for entry in dosdevices().iterdir():
        if re.fullmatch(r"[a-y]:|z:|[d-z]::", entry.name) and entry.name != "c:":
            entry.unlink()


def map_drive(letter, target):
    """Maps a drive letter to a Unix folder; a target that does not exist
    gives a letter whose target is gone."""
    link = dosdevices() / f"{letter.lower()}:"
    if link.is_symlink() or link.exists():
        link.unlink()
    link.symlink_to(target)


def unix_path(windows_path):
    """The Unix path of a C: path, as laid out in the prefix."""
    assert windows_path[:3].upper() == "C:\\", windows_path
    return drive_c().joinpath(*[p for p in windows_path[3:].split("\\") if p])


def build_game(target):
    """Assembles the stand-in game into `target` (ZOLQEB.EXE)."""
    subprocess.run(["nasm", "-f", "bin", "-i", f"{GAME_SOURCE.parent}/", "-o", str(target), str(GAME_SOURCE)],
                   check=True)


def windows_emulator():
    """The folder of the emulator players get, of the program's bitness:
    dosbox.exe and SDL.dll (ZOLVAN_DOSBOX_DIR, as ctest passes it)."""
    return Path(os.environ["ZOLVAN_DOSBOX_DIR"])


EMULATOR_FILES = ("dosbox.exe", "SDL.dll")


def install_app(windows_folder, staging_folders=(), emulator="record"):
    """Lays out an app folder: the launcher, the staging folders and an
    emulator. emulator: "windows" is the emulator players get; "record" is a
    stand-in dosbox.exe that runs no emulator, "dosbox" the stand-in running
    the Linux one; None installs none."""
    folder = unix_path(windows_folder)
    if folder.exists():
        shutil.rmtree(folder)
    folder.mkdir(parents=True)
    shutil.copy(launcher_exe(), folder / "Zolvan.exe")
    for relative in staging_folders:
        (folder / relative.replace("\\", "/")).mkdir(parents=True, exist_ok=True)
    if emulator == "windows":
        for name in EMULATOR_FILES:
            shutil.copy(windows_emulator() / name, folder / name)
    elif emulator:
        shutil.copy(FAKE_DOSBOX, folder / "dosbox.exe")
        os.chmod(folder / "dosbox.exe", 0o755)
    return folder


def type_drive(letter, kind):
    """Gives a drive letter a type in Wine's registry ("cdrom", as a player's
    CD drive has), or none again with kind None. Wine's mount manager reads
    it when it starts with the prefix's first program: call with no Wine
    program running."""
    # /reg:64: the 32-bit reg.exe of a 64-bit prefix writes elsewhere.
    value = [r"HKLM\Software\Wine\Drives", "/v", f"{letter.lower()}:", "/reg:64", "/f"]
    command = ["wine", "reg", "add", *value, "/d", kind] if kind else ["wine", "reg", "delete", *value]
    env = dict(os.environ, WINEPREFIX=str(prefix_dir()), WINEDEBUG="-all")
    env.pop("DISPLAY", None)
    subprocess.run(command, env=env, check=kind is not None,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    # The server writes the registry out as it ends by itself.
    wait_for_wine(60)


def wait_for_wine(timeout):
    """Waits until every Wine program of the prefix has ended, such as an
    emulator the launcher started; True if they did within timeout, else
    they are ended and False."""
    env = dict(os.environ, WINEPREFIX=str(prefix_dir()))
    try:
        subprocess.run(["wineserver", "-w"], env=env, check=False, timeout=timeout)
        return True
    except subprocess.TimeoutExpired:
        end_wine_server()
        return False


@dataclass
class Run:
    messages: list = field(default_factory=list)  # texts of the message boxes, in order
    exit_code: int = None
    ended_at: float = None  # time.time() when the launcher's process had ended
    wine_said: list = field(default_factory=list)  # Wine's other lines on stderr, the last 50
    wine_lost_a_process: bool = False  # see _WINE_LOST_A_PROCESS


_MSGBOX = re.compile(r'MSGBOX_OnInit L"(.*)"(\.\.\.)?\s*$')


def _unescape(text):
    """Undoes Wine's debugstr_w escaping."""
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            simple = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\", '"': '"'}
            if n in simple:
                out.append(simple[n])
                i += 2
                continue
            # Beyond ASCII Wine writes a backslash and four hex digits.
            match = re.match(r"[xu]?([0-9a-fA-F]{4})", text[i + 1:i + 6])
            if match:
                out.append(chr(int(match.group(1), 16)))
                i += 1 + len(match.group(0))
                continue
        out.append(c)
        i += 1
    return "".join(out)


def xdotool(display, *args):
    result = subprocess.run(["xdotool", *args], env=_env(display), capture_output=True, text=True)
    return result.stdout.split()


def caption_windows(display):
    """X windows captioned "Zolvan Zazo": the splash window, then any box."""
    return [int(w) for w in xdotool(display, "search", "--name", f"^{CAPTION}$")]


# Now and then Wine 8 cannot lay out a new process's address space: the
# process says so and dies before its start-up is over, and its parent's
# CreateProcess fails with ERROR_INTERNAL_ERROR, which Windows gives for no
# such thing. It may hit any process of a run: the wineboot Wine starts ahead
# of the launcher (whose drive probe then once found no CD), or the emulator
# the launcher starts, which CI once saw as that error's box.
_WINE_LOST_A_PROCESS = re.compile(r"failed to map the shared user data")
_EMULATOR_LOST = re.compile(r"DOSBox could not be started from .*\r\n\r\nInternal error\.", re.S)


def run_launcher(display, windows_exe, **options):
    """Starts the launcher and answers each of its message boxes with Return
    (after calling on_message(run, text), if given); returns once it ended.
    splash: whether the launcher shows its window before its boxes. A run in
    which Wine lost a process as it started is made again, once, and says so
    on stderr with what Wine said."""
    run = _run_launcher_once(display, windows_exe, **options)
    if run.wine_lost_a_process or any(_EMULATOR_LOST.fullmatch(text) for text in run.messages):
        print("Wine lost a process as it started; the launcher runs again. Wine said:",
              *run.wine_said, sep="\n", file=sys.stderr)
        run = _run_launcher_once(display, windows_exe, **options)
    return run


def _run_launcher_once(display, windows_exe, timeout=60, env=None, on_message=None, windows_cwd=None,
                       splash=True):
    command = ["wine", windows_exe]
    if windows_cwd:
        # wine's start lets the program start in a folder of our choosing.
        command = ["wine", "start", "/wait", "/d", windows_cwd, windows_exe]
    process = subprocess.Popen(command, env=_env(display, **(env or {})),
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                               errors="replace", start_new_session=True)
    run = Run()
    pending = []

    def read():
        with process.stderr:
            for line in process.stderr:
                match = _MSGBOX.search(line)
                if match:
                    pending.append((_unescape(match.group(1)), bool(match.group(2))))
                else:
                    run.wine_said = run.wine_said[-49:] + [line.rstrip()]
                    run.wine_lost_a_process |= bool(_WINE_LOST_A_PROCESS.search(line))

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    deadline = time.time() + timeout
    try:
        while process.poll() is None and time.time() < deadline:
            if pending:
                text, cut = pending.pop(0)
                windows_with_box = 2 if splash else 1
                _wait_for_box(display, windows_with_box)
                if cut:
                    text = _box_text(display, text)
                run.messages.append(text)
                _answer(display, run, text, on_message, windows_with_box)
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
    # Wine hands its stderr to the programs the launcher starts, so the pipe
    # may stay open for as long as the emulator runs; the reader then ends
    # with it, and closes it.
    reader.join(2)
    run.messages.extend(text for text, _ in pending)
    run.exit_code = process.returncode
    return run


def _wait_for_box(display, windows_with_box):
    # The box is the newest window with our caption; give it time to map.
    for _ in range(50):
        windows = caption_windows(display)
        if len(windows) >= windows_with_box:
            break
        time.sleep(0.1)


def _box_text(display, start):
    """The whole text of the open box, whose trace Wine cut short after
    `start`: read from the box itself."""
    result = subprocess.run(["wine", str(helper("box_text")), CAPTION], env=dict(_env(display), WINEDEBUG="-all"),
                            capture_output=True, timeout=60)
    text = result.stdout.decode("utf-8", errors="replace")
    if result.returncode or not text.startswith(start):
        raise RuntimeError(f"the box's text could not be read whole: {text!r}, traced as {start!r}")
    return text


def _answer(display, run, text, on_message, windows_with_box):
    if on_message:
        on_message(run, text)
    for window in caption_windows(display)[windows_with_box - 1:]:
        xdotool(display, "key", "--window", str(window), "Return")


def window_geometry(display, window):
    """(left, top, width, height) of an X window."""
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)], env=_env(display),
                         capture_output=True, text=True, check=True).stdout
    values = dict(line.split("=", 1) for line in out.split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def screenshot(display, path):
    subprocess.run(["import", "-display", display.name, "-window", "root", str(path)],
                   check=True, env=_env(display))


def screenshot_without_the_box(display, path, splash, box, picture_expected=True, timeout=15):
    """Moves the message box off the splash window, to the screen's corner,
    and saves a picture of the screen once the window has painted what the
    box uncovered. A box still being set up puts itself back in the middle,
    and until the window paints, the X server still shows the box there:
    the 32-bit Wine takes seconds for either on a busy machine. Painted: the
    box stands at the corner, two pictures half a second apart agree and,
    if picture_expected, a few of the splash picture's own pixels stand in
    place. After timeout the last picture stays, for the scenario's own
    checks to judge."""
    left, top = window_geometry(display, splash)[:2]
    with Image.open(SPLASH_GIF) as gif:
        picture = gif.convert("RGB")
    previous = None
    deadline = time.time() + timeout
    while time.time() < deadline:
        if window_geometry(display, box)[:2] != (0, 0):
            xdotool(display, "windowmove", str(box), "0", "0")
            previous = None
        time.sleep(0.5)
        screenshot(display, path)
        with Image.open(path) as shot:
            shown = shot.convert("RGB")
        settled = previous is not None and shown.tobytes() == previous.tobytes()
        painted = not picture_expected or all(
            shown.getpixel((left + x, top + y)) == picture.getpixel((x, y)) for x, y in SPLASH_POINTS)
        if settled and painted:
            return
        previous = shown


class RigLog:
    """What the stand-in dosbox.exe recorded (see tests/e2e/fake-dosbox.sh)."""

    def __init__(self, folder):
        self.folder = Path(folder)
        if self.folder.exists():
            shutil.rmtree(self.folder)
        self.folder.mkdir(parents=True)

    @property
    def started(self):
        return (self.folder / "start").exists()

    def wait_until_ended(self, timeout=120):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if (self.folder / "end").exists():
                return True
            time.sleep(0.2)
        return False

    def read(self, name, mode="r"):
        with open(self.folder / name, mode) as f:
            return f.read()

    def ended_at(self):
        return float(self.read("end"))


def tree(folder):
    """{relative path: bytes} for every file under folder, and the set of folders."""
    folder = Path(folder)
    files, folders = {}, set()
    for path in folder.rglob("*"):
        relative = path.relative_to(folder).as_posix()
        if path.is_dir():
            folders.add(relative)
        else:
            files[relative] = path.read_bytes()
    return files, folders
