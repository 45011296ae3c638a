"""The Linux release's desktop entries, as its tarball ships them: the
folder's own zolvan.desktop, opened where it lies, and the menu's entry that
desktop-menu writes start the launcher of their folder, whatever the folder
is called, and desktop-file-validate accepts both. GLib launches them: as
`gio launch` does, and as GLib's file managers and menus do, from the
entry's file, which gives Exec its %k. Without a CD the launcher asks for
it: that message on its stderr, and the launcher's executable, seen in
/proc, tell which launcher started. Each is ended and reaped before the
next: the scenario is the subreaper of what GLib starts and leaves."""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

import linux_rig as rig

TARBALL = "Zolvan-1.00-linux-x86_64.tar.gz"
ASKS_FOR_THE_CD = f"{rig.CAPTION}: Please insert the CD of Zolvan Zazo and try again."
MENU_ENTRY = Path("applications") / "zolvan-zazo.desktop"
PR_SET_CHILD_SUBREAPER = 36

FOLDER_NAMES = [
    "My Games",
    "100% Zolvan",
    "Spielé à moi",
    "Player's",
    "$HOME and ${PATH}",
    'The "Best"',
    "`false`",
    "back\\slash",
    "%k %% \\\\ $1",
    "all: % é ' $ \" ` \\",
]

# As a GLib file manager or menu opens an entry: from its file, whose path
# becomes %k (gio launch reads the file's keys alone, without its path).
OPEN_AS_A_FILE_MANAGER = r"""
import ctypes, os, sys

class GError(ctypes.Structure):
    _fields_ = [("domain", ctypes.c_uint32), ("code", ctypes.c_int), ("message", ctypes.c_char_p)]

gio = ctypes.CDLL("libgio-2.0.so.0")
gio.g_desktop_app_info_new_from_filename.restype = ctypes.c_void_p
gio.g_desktop_app_info_new_from_filename.argtypes = [ctypes.c_char_p]
gio.g_app_info_launch.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p,
                                  ctypes.POINTER(ctypes.POINTER(GError))]
info = gio.g_desktop_app_info_new_from_filename(os.fsencode(sys.argv[1]))
if not info:
    sys.exit(f"GLib cannot load {sys.argv[1]}")
error = ctypes.POINTER(GError)()
if not gio.g_app_info_launch(info, None, None, ctypes.byref(error)):
    sys.exit(error.contents.message.decode())
"""


def opened_as_a_file_manager(entry):
    return [sys.executable, "-c", OPEN_AS_A_FILE_MANAGER, str(entry)]


def build_folder():
    """Where cpack runs: ZOLVAN_BUILD_DIR, else the launcher's build folder."""
    return Path(os.environ.get("ZOLVAN_BUILD_DIR") or rig.launcher().parent)


class DesktopEntries(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        libc = ctypes.CDLL(None, use_errno=True)
        if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
            raise OSError(ctypes.get_errno(), "cannot become the subreaper of the launchers GLib starts")
        cls.package = Path(tempfile.mkdtemp(prefix="zolvan-tarball-"))
        subprocess.run(["cpack", "-B", str(cls.package), "-D", "CPACK_COMPONENTS_ALL=players"],
                       cwd=build_folder(), check=True, stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.package, ignore_errors=True)

    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="zolvan-desktop-"))
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        self.session = rig.Session()
        self.addCleanup(self.session.close)
        self.data_home = self.scratch / "data"

    def unpack(self, name):
        """The players' tarball unpacked, its folder renamed `name`."""
        unpacked = Path(tempfile.mkdtemp(dir=self.scratch))
        subprocess.run(["tar", "-xzf", str(self.package / TARBALL), "-C", str(unpacked)], check=True)
        app = self.scratch / name
        (unpacked / "Zolvan").rename(app)
        unpacked.rmdir()
        return app

    def env(self, display):
        # A bus that is not there: GLib announces a launch on the session
        # bus, and must neither reach the machine's nor start one.
        return self.session.env(display, XDG_DATA_HOME=self.data_home,
                                DBUS_SESSION_BUS_ADDRESS=f"unix:path={self.scratch / 'no-bus'}")

    def desktop_menu(self, app, action):
        env = dict(os.environ, HOME=str(self.session.runtime), XDG_DATA_HOME=str(self.data_home))
        return subprocess.run([str(app / "desktop-menu"), action], env=env, capture_output=True, text=True)

    def assert_valid(self, entry):
        result = subprocess.run(["desktop-file-validate", str(entry)], capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""), entry.read_text("utf-8"))

    def launchers_under_scratch(self):
        """pid: executable of each running launcher that lies in the scratch folder."""
        found = {}
        for process in Path("/proc").iterdir():
            try:
                exe = os.readlink(process / "exe")
            except (OSError, ValueError):
                continue
            if Path(exe).name == "zolvan" and exe.startswith(f"{self.scratch}/"):
                found[int(process.name)] = exe
        return found

    def end(self, pid):
        os.kill(pid, signal.SIGTERM)
        deadline = time.time() + 10
        while os.waitpid(pid, os.WNOHANG) == (0, 0):
            if time.time() > deadline:
                os.kill(pid, signal.SIGKILL)
                os.waitpid(pid, 0)
                return
            time.sleep(0.05)

    def assert_starts_launcher_of(self, app, display, command, cwd):
        """Runs `command`, which starts a launcher and returns: that launcher
        must be app's, and ask for the CD. Ends it."""
        said = []
        starter = subprocess.Popen(command, cwd=cwd, env=self.env(display), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, errors="replace")

        def read():
            # The launcher inherits the pipe: its lines come after the starter's end.
            with starter.stderr:
                for line in starter.stderr:
                    said.append(line.rstrip("\n"))

        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        try:
            self.assertEqual(starter.wait(30), 0, said)
            deadline = time.time() + 30
            while ASKS_FOR_THE_CD not in said and time.time() < deadline:
                time.sleep(0.1)
            launchers = self.launchers_under_scratch()
            self.assertEqual(list(launchers.values()), [str(app / "zolvan")], said)
            self.assertIn(ASKS_FOR_THE_CD, said)
        finally:
            if starter.poll() is None:
                starter.kill()
                starter.wait()
            for pid in self.launchers_under_scratch():
                self.end(pid)
            reader.join(5)

    def test_the_folders_entry_opened_where_it_lies_starts_its_launcher(self):
        with rig.Display() as display:
            for name in FOLDER_NAMES:
                app = self.unpack(name)
                entry = app / "zolvan.desktop"
                with self.subTest(folder=name):
                    self.assert_valid(entry)
                    ways = {"gio launch, in the folder": (["gio", "launch", entry.name], app),
                            "a GLib file manager": (opened_as_a_file_manager(entry), "/")}
                    for way, (command, cwd) in ways.items():
                        with self.subTest(way=way):
                            self.assert_starts_launcher_of(app, display, command, cwd)
        # KDE asks before it runs an entry outside the menus' folders that is not.
        self.assertTrue(os.access(entry, os.X_OK), "zolvan.desktop is not executable")

    def test_the_menus_entry_starts_its_folders_launcher_until_removed(self):
        entry = self.data_home / MENU_ENTRY
        with rig.Display() as display:
            for name in FOLDER_NAMES:
                app = self.unpack(name)
                with self.subTest(folder=name):
                    added = self.desktop_menu(app, "add")
                    self.assertEqual(added.returncode, 0, added.stderr)
                    self.assert_valid(entry)
                    ways = {"gio launch": ["gio", "launch", str(entry)],
                            "a GLib menu": opened_as_a_file_manager(entry)}
                    for way, command in ways.items():
                        with self.subTest(way=way):
                            self.assert_starts_launcher_of(app, display, command, "/")
                    removed = self.desktop_menu(app, "remove")
                    self.assertEqual(removed.returncode, 0, removed.stderr)
                    self.assertFalse(entry.exists())

    def test_a_folder_whose_name_no_desktop_file_can_hold_stays_out_of_the_menu(self):
        for name in ("line\nbreak", "tab\there"):
            with self.subTest(folder=name):
                added = self.desktop_menu(self.unpack(name), "add")
                self.assertEqual(added.returncode, 1, added.stdout)
                self.assertIn("cannot go into the menu", added.stderr)
                self.assertFalse((self.data_home / "applications").exists())


if __name__ == "__main__":
    unittest.main()
