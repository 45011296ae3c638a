"""Desktops for the scenarios: openbox on Xvfb, and GNOME's and KDE's
Wayland compositors (mutter, kwin) with XWayland. Each is a context manager
that gives a `Desktop` (its X display, named as linux_rig.Display names its
own, and the environment a program started from that desktop finds) and
ends everything it started, even when a scenario fails.

Each runs on a session bus of its own (dbus-run-session), with a home and a
runtime folder of its own. Once it manages its display it starts READY (as
openbox's startup command, or as the compositor's program to run): READY
tells us the display and the session's environment, lets this user's X
clients in without the compositor's cookie (so that xdotool, xprop and the
rig reach XWayland as they reach Xvfb), and stays as long as its X server.
"""

import contextlib
import json
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path

import linux_rig as rig

READY = r'''
import getpass, json, os, sys, time
from Xlib import X, display, error

for _ in range(100):
    try:
        connection = display.Display()
        break
    except error.DisplayError:
        time.sleep(0.1)
else:
    sys.exit("no X display to be had")
connection.change_hosts(X.HostInsert, X.FamilyServerInterpreted, list(b"localuser\0" + getpass.getuser().encode()))
root = connection.screen().root
check = connection.intern_atom("_NET_SUPPORTING_WM_CHECK")
name = connection.intern_atom("_NET_WM_NAME")
deadline = time.time() + 30
while True:
    supporting = root.get_full_property(check, X.AnyPropertyType)
    if supporting:
        wm_name = connection.create_resource_object("window", supporting.value[0]).get_full_property(
            name, X.AnyPropertyType)
        if wm_name:
            break
    if time.time() > deadline:
        sys.exit("no window manager took the display")
    time.sleep(0.1)
wm_name = wm_name.value.decode("utf-8", "replace") if isinstance(wm_name.value, bytes) else wm_name.value
said = {key: os.environ.get(key, "")
        for key in ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
said.update(pid=os.getpid(), window_manager=wm_name)
with open(sys.argv[1] + ".part", "w") as report:
    json.dump(said, report)
os.replace(sys.argv[1] + ".part", sys.argv[1])
while True:
    connection.next_event()  # raises once the server is gone
'''

START_SECONDS = 60


@dataclass
class Desktop:
    """A running desktop: `name` and `size` as linux_rig.Display has them."""
    name: str
    size: tuple
    window_manager: str  # as it names itself on the root (_NET_SUPPORTING_WM_CHECK)
    env: dict = field(default_factory=dict)  # what a program started from the desktop finds
    session: "_Session" = None

    def alive(self):
        """Whether the window manager or compositor still runs."""
        return self.session.compositor_running()


class _Session:
    """dbus-run-session running one window manager or compositor, which
    starts READY: this object owns it and ends it, and whatever it started."""

    def __init__(self, command, folder, env):
        self.report = folder / "ready.json"
        self.log = folder / "session.log"
        (folder / "READY.py").write_text(READY)
        ready = [sys.executable, str(folder / "READY.py"), str(self.report)]
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen(["dbus-run-session", "--", *command(ready)], env=env,
                                            cwd=folder, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                            start_new_session=True)
        self.said = None

    def wait_until_ready(self):
        deadline = time.time() + START_SECONDS
        while not self.report.exists():
            if self.process.poll() is not None or time.time() > deadline:
                raise RuntimeError(f"the desktop did not come up:\n{self.tail()}")
            time.sleep(0.05)
        self.said = json.loads(self.report.read_text())
        return self.said

    def tail(self):
        return self.log.read_text("utf-8", "replace")[-3000:] if self.log.exists() else ""

    def compositor(self):
        """The window manager's pid: dbus-run-session's one child besides the bus."""
        pid = self.process.pid
        try:
            children = Path(f"/proc/{pid}/task/{pid}/children").read_text().split()
        except OSError:
            return None
        for child in map(int, children):
            try:
                if Path(f"/proc/{child}/comm").read_text().strip() != "dbus-daemon":
                    return child
            except OSError:
                continue
        return None

    def compositor_running(self):
        pid = self.compositor()
        return pid is not None and _state(pid) not in (None, "Z")

    def members(self):
        """Every live process of the session (setsid) dbus-run-session leads."""
        found = []
        for entry in Path("/proc").iterdir():
            if entry.name.isdigit():
                try:
                    fields = Path(entry, "stat").read_text().rsplit(")", 1)[1].split()
                except OSError:
                    continue
                if int(fields[3]) == self.process.pid and fields[0] != "Z":
                    found.append(int(entry.name))
        return found

    def close(self):
        """Ends READY (GNOME's compositor then ends itself), then the window
        manager; dbus-run-session then ends its bus and itself. Whatever is
        still there after that is killed, and named."""
        if self.said and _state(self.said["pid"]) not in (None, "Z"):
            os.kill(self.said["pid"], signal.SIGTERM)
        compositor = self.compositor()
        if compositor:
            os.kill(compositor, signal.SIGTERM)
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            pass
        # dbus-run-session ends its bus as it ends, without waiting for it.
        deadline = time.time() + 5
        while (left := self.members()) and time.time() < deadline:
            time.sleep(0.05)
        if left:
            named = [_command_line(pid) for pid in left]
            with contextlib.suppress(ProcessLookupError):
                os.killpg(self.process.pid, signal.SIGKILL)
            for pid in left:
                with contextlib.suppress(ProcessLookupError):
                    os.kill(pid, signal.SIGKILL)
            self.process.wait()
            raise RuntimeError(f"the desktop did not end by itself: {named}\n{self.tail()}")


def _state(pid):
    try:
        return Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0]
    except OSError:
        return None


def _command_line(pid):
    try:
        return Path(f"/proc/{pid}/cmdline").read_bytes().replace(b"\0", b" ").decode("utf-8", "replace").strip()
    except OSError:
        return str(pid)


def _clean_env(folder):
    """The machine's environment less any display or bus it names, with a
    home and runtime folder of the desktop's own."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_SESSION_TYPE",
                        "XDG_CURRENT_DESKTOP", "SESSION_MANAGER")}
    runtime = folder / "runtime"
    home = folder / "home"
    runtime.mkdir(mode=0o700)
    home.mkdir()
    env.update(XDG_RUNTIME_DIR=str(runtime), HOME=str(home))
    return env


@contextlib.contextmanager
def _desktop(command, size, session_type, current_desktop, x_server=None):
    """Runs command(folder, ready), a window manager or compositor that runs
    the command line `ready` once it manages its display: on the X server
    x_server() starts, or on one of its own."""
    folder = Path(tempfile.mkdtemp(prefix="zolvan-desktop-"))
    try:
        with contextlib.ExitStack() as stack:
            env = _clean_env(folder)
            if x_server:
                env["DISPLAY"] = stack.enter_context(x_server()).name
            session = _Session(lambda ready: command(folder, ready), folder, env)
            stack.callback(session.close)
            said = session.wait_until_ready()
            desktop_env = {"DISPLAY": said["DISPLAY"], "XDG_SESSION_TYPE": session_type,
                           "XDG_CURRENT_DESKTOP": current_desktop,
                           "DBUS_SESSION_BUS_ADDRESS": said["DBUS_SESSION_BUS_ADDRESS"]}
            if said["XAUTHORITY"]:
                desktop_env["XAUTHORITY"] = said["XAUTHORITY"]
            if said["WAYLAND_DISPLAY"]:
                desktop_env["WAYLAND_DISPLAY"] = str(Path(env["XDG_RUNTIME_DIR"], said["WAYLAND_DISPLAY"]))
            yield Desktop(said["DISPLAY"], size, said["window_manager"], desktop_env, session)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def openbox(width=1280, height=800):
    """Openbox on the rig's Xvfb: a small, stand-alone EWMH window manager
    with Debian's default key bindings (Alt+F4 closes a window)."""

    def command(folder, ready):
        return ["openbox", "--sm-disable", "--startup", shlex.join(ready)]

    return _desktop(command, (width, height), "x11", "Openbox", x_server=lambda: rig.Display(width, height))


def mutter(width=1280, height=800):
    """GNOME's compositor, headless, with one virtual monitor; it ends once
    the program it runs (READY) ends."""

    def command(folder, ready):
        return ["mutter", "--wayland", "--headless", "--sm-disable", "--virtual-monitor", f"{width}x{height}",
                "--", *ready]

    return _desktop(command, (width, height), "wayland", "GNOME")


def kwin(width=1280, height=800):
    """KDE's compositor on a virtual output. Its binary carries a file
    capability (cap_sys_resource) that exec refuses inside the rig, so a copy
    without it runs; the copy keeps its name, as KWin's own platform plugin
    declines to load into a program not called kwin_wayland."""

    def command(folder, ready):
        binary = folder / "bin" / "kwin_wayland"
        binary.parent.mkdir()
        shutil.copy(shutil.which("kwin_wayland") or "/usr/bin/kwin_wayland", binary)
        return [str(binary), "--virtual", "--xwayland", "--no-lockscreen", "--width", str(width), "--height",
                str(height), shlex.join(ready)]

    return _desktop(command, (width, height), "wayland", "KDE")


# What the scenarios read of the X server and send to it. python-xlib keeps
# extensions' event codes in tables shared by all its connections, and fails
# on a second server whose extensions number them otherwise (Xvfb's, then
# XWayland's): so xprop reads, and python-xlib works in programs of its own.

def x_env(desktop):
    """The environment of a program of the desktop's."""
    return dict(os.environ, **desktop.env)


def root_windows(desktop, name):
    """The windows a root property of type WINDOW lists, in its order."""
    out = subprocess.run(["xprop", "-root", name], env=x_env(desktop), capture_output=True, text=True,
                         check=True).stdout
    _, _, ids = out.partition("#")
    return [int(w, 16) for w in ids.replace(",", " ").split() if w.startswith("0x")]


def active_window(desktop):
    """_NET_ACTIVE_WINDOW of the root, or 0."""
    return (root_windows(desktop, "_NET_ACTIVE_WINDOW") or [0])[0]


def client_stacking(desktop):
    """The managed windows, bottom to top (_NET_CLIENT_LIST_STACKING)."""
    return root_windows(desktop, "_NET_CLIENT_LIST_STACKING")


SEND_DELETE_WINDOW = r"""
import sys
from Xlib import X, display, protocol
connection = display.Display()
window = connection.create_resource_object("window", int(sys.argv[1]))
event = protocol.event.ClientMessage(window=window, client_type=connection.intern_atom("WM_PROTOCOLS"),
                                     data=(32, [connection.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
window.send_event(event, event_mask=X.NoEventMask)
connection.sync()
"""


def send_delete_window(desktop, window):
    """WM_DELETE_WINDOW in a WM_PROTOCOLS ClientMessage, sent to the window
    with no event mask, as an X window manager's Close sends it."""
    subprocess.run([sys.executable, "-c", SEND_DELETE_WINDOW, str(window)], env=x_env(desktop), check=True,
                   timeout=10)


SCREEN_PICTURE = r"""
import sys
from PIL import Image
from Xlib import X, display, error


def picture_of(window, width, height):
    shown = window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
    return Image.frombytes("RGB", (width, height), shown.data, "raw", "BGRX")


connection = display.Display()
screen = connection.screen()
size = (screen.width_in_pixels, screen.height_in_pixels)
try:
    picture = picture_of(screen.root, *size)
except error.BadMatch:  # a rootless server: the root window shows nothing
    picture = Image.new("RGB", size)
    for window in screen.root.query_tree().children:  # bottom to top
        try:
            if window.get_attributes().map_state != X.IsViewable:
                continue
            box = window.get_geometry()
            if box.width * box.height > 1:
                picture.paste(picture_of(window, box.width, box.height),
                              (box.x + box.border_width, box.y + box.border_width))
        except error.XError:
            continue  # gone meanwhile, or an InputOnly window
picture.save(sys.argv[1])
"""


def screen_picture(desktop, path):
    """A picture of the whole screen. XWayland runs rootless: its root
    window holds no picture, so there the screen is put together from the
    top-level windows in their stacking order, which the compositor's X
    window manager keeps as the compositor stacks them. Decorations a
    compositor draws itself (kwin's) are not among them."""
    subprocess.run([sys.executable, "-c", SCREEN_PICTURE, str(path)], env=x_env(desktop), check=True, timeout=30)


OTHER_WINDOW = r"""
import sys
from Xlib import X, Xutil, display
connection = display.Display()
screen = connection.screen()
left, top, width, height, colour = map(int, sys.argv[1:6])
window = screen.root.create_window(left, top, width, height, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
                                   background_pixel=colour)
window.set_wm_name("Another program")
window.set_wm_class("another", "Another")
window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize, x=left, y=top, width=width, height=height)
window.map()
connection.sync()
print(window.id, flush=True)
sys.stdin.read()  # the window goes with its connection
"""


@contextlib.contextmanager
def other_window(desktop, left, top, width, height, colour):
    """A plain window of another program, filled with `colour` (r, g, b),
    while the context lasts; gives its id."""
    red, green, blue = colour
    pixel = red << 16 | green << 8 | blue  # on the 24-bit TrueColor visual both servers offer
    process = subprocess.Popen([sys.executable, "-c", OTHER_WINDOW, *map(str, (left, top, width, height, pixel))],
                               env=x_env(desktop), stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        line = process.stdout.readline()
        if not line.strip():
            raise RuntimeError("the other program's window did not open")
        yield int(line)
    finally:
        process.stdin.close()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
        process.stdout.close()
