"""The launcher's key scenarios on players' desktops rather than a bare X
server: under openbox on Xvfb, and on XWayland under GNOME's compositor
(mutter) and KDE's (kwin), each on a 1280x800 screen. The splash window
shows centred, borderless, with its picture, and is on the task bar; a
message box is given the focus and answered; a second start brings the
first launcher's window to the front; the game fills the screen; the window
manager's Close during the copy ends the launcher and leaves the folder as
it was.

One desktop serves every scenario of its class; each scenario ends what it
started. XTEST input reaches X clients on XWayland but not the compositor's
own key bindings, so there Close is sent as the compositor's X window
manager sends it: a WM_DELETE_WINDOW ClientMessage."""

import os
import subprocess
import threading
import time
import unittest

from PIL import Image

import desktops
import linux_rig as rig
from cd_fixture import make_cd
from cd_images import make_iso
from slow_cd import SlowCd

MB = 1 << 20
MISSING_CD = "Please insert the CD of Zolvan Zazo and try again."
WIDTH, HEIGHT = 1280, 800
# 359 x 233 pixels at 96 dpi, centred on 19200 x 12000 twips: (6907, 4252) twips.
SPLASH_GEOMETRY = (460, 283, 359, 233)
# The status label and the bar beneath it, in window pixels at 96 dpi: drawn
# over the picture in a font of the system's.
STATUS = (88, 144, 273, 170)
GAME_BLUE = (0, 0, 170)
OTHER_COLOUR = (0, 0xAA, 0)


def splash_picture():
    with Image.open(rig.REPO / "resources" / "splash.gif") as gif:
        return gif.convert("RGB")


def picture_differences(screen, left, top):
    """How many pixels of the splash picture, within the window and outside
    the status text and bar, the screen does not show with the window's
    corner at (left, top)."""
    picture = splash_picture()
    width, height = SPLASH_GEOMETRY[2:]  # the picture reaches a pixel past the window
    shown = screen.crop((left, top, left + width, top + height))
    return sum(1 for y in range(height) for x in range(width)
               if not (STATUS[0] <= x < STATUS[2] and STATUS[1] <= y < STATUS[3])
               and shown.getpixel((x, y)) != picture.getpixel((x, y)))


class DesktopScenarios:
    """The scenarios; a subclass names its desktop (`start_desktop`) and how
    its window manager closes a window (`close_as_the_window_manager`)."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.desktop = cls.enterClassContext(cls.start_desktop(WIDTH, HEIGHT))

    def run_launcher(self, **options):
        return self.session.run_launcher(self.desktop, self.app, env=self.desktop.env, **options)

    def screen(self, name):
        path = self.scratch / f"{name}.png"
        desktops.screen_picture(self.desktop, path)
        with Image.open(path) as picture:
            return picture.convert("RGB")

    def x_tool(self, *command):
        result = subprocess.run(command, env=desktops.x_env(self.desktop), capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, f"{command}: {result.stderr}")
        return result.stdout

    def is_transient(self, window):
        """Whether the window stands for another (WM_TRANSIENT_FOR): the box does."""
        return "window id #" in self.x_tool("xprop", "-id", str(window), "WM_TRANSIENT_FOR")

    def splash_window(self):
        windows = rig.caption_windows(self.desktop)
        self.assertEqual(len(windows), 1, "one window, the splash")
        return int(windows[0])

    def geometry(self, window):
        values = dict(line.strip().split(":", 1) for line in self.x_tool("xwininfo", "-id", str(window)).splitlines()
                      if line.strip().startswith(("Absolute", "Width", "Height")))
        return tuple(int(values[key]) for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def copying(self):
        """Starts the launcher on a slow CD and returns once its copy is under
        way: (the launcher's thread, the list its Run goes into). A scenario
        that fails meanwhile still closes it."""
        self.private_media()
        make_cd(self.scratch / "cd", read_only=False)
        # A file the slow drive takes seconds over, early in the copy.
        (self.scratch / "cd" / "QEB" / "HMIDRV.386").write_bytes(os.urandom(16 * MB))
        rig.lower_case_tree(self.scratch / "cd")
        cd = SlowCd(self.scratch / "cd", "/media/tester/ZOLVAN", rate_mb=1)
        self.addCleanup(cd.close)
        runs = []
        launcher = threading.Thread(target=lambda: runs.append(self.run_launcher(timeout=60)))
        launcher.start()
        self.addCleanup(self.end_launcher, launcher)
        deadline = time.time() + 30
        while time.time() < deadline and not (self.app / "HMIDET.386").exists():
            time.sleep(0.05)
        self.assertTrue((self.app / "HMIDET.386").exists(), "the copy did not start")
        return launcher, runs

    def end_launcher(self, launcher):
        if launcher.is_alive():
            for window in rig.caption_windows(self.desktop):
                desktops.send_delete_window(self.desktop, window)
        launcher.join(60)

    def assert_splash_seen(self, name):
        """The splash picture shows where the window stands, once painted."""
        differences = None
        deadline = time.time() + 10
        while differences != 0 and time.time() < deadline:
            differences = picture_differences(self.screen(name), *SPLASH_GEOMETRY[:2])
            time.sleep(0.2)
        self.assertEqual(differences, 0, f"pixels of the splash picture not seen in place ({name}.png)")

    def assert_left_as_unpacked(self):
        files, _ = rig.tree(self.app)
        self.assertEqual(set(files), set(rig.RELEASE_FILES))
        self.assertEqual([p.name for p in self.app.glob(".*")], [], "a temporary file was left")

    def test_the_splash_shows_centred_borderless_with_its_picture(self):
        self.copying()
        window = self.splash_window()
        self.assertEqual(self.geometry(window), SPLASH_GEOMETRY)
        extents = self.x_tool("xprop", "-id", str(window), "_NET_FRAME_EXTENTS")
        self.assertTrue("not found" in extents or extents.endswith("= 0, 0, 0, 0\n"), extents)
        self.assertIn(window, desktops.client_stacking(self.desktop), "the window manager does not manage it")
        self.assert_splash_seen("splash")

    def test_the_splash_is_on_the_task_bar(self):
        """As splash_window.h has it: the player finds the launcher there,
        and closes it from there."""
        states = []

        def look(run, text):
            splash = [w for w in rig.caption_windows(self.desktop) if not self.is_transient(w)]
            self.assertEqual(len(splash), 1, "one splash window beside the box")
            states.append(self.x_tool("xprop", "-id", splash[0], "_NET_WM_STATE").strip())

        run = self.run_launcher(on_message=look)
        self.assertEqual(run.messages, [MISSING_CD], run.said)
        self.assertNotIn("_NET_WM_STATE_SKIP_TASKBAR", states[0])

    def test_a_message_box_gets_the_focus_and_is_answered(self):
        box_active = []

        def look(run, text):
            # Before the rig gives the box the focus itself: the player
            # answers with Return without a click first.
            deadline = time.time() + 5
            while time.time() < deadline and not box_active:
                windows = [int(w) for w in rig.caption_windows(self.desktop)]
                active = desktops.active_window(self.desktop)
                if len(windows) == 2 and active in windows and self.is_transient(active):
                    box_active.append(active)
                time.sleep(0.1)

        run = self.run_launcher(on_message=look)
        self.assertEqual((run.messages, run.exit_code), ([MISSING_CD], 1), run.said)
        self.assertTrue(box_active, "the box did not get the focus")
        self.assert_left_as_unpacked()

    def test_a_second_start_brings_the_first_to_the_front(self):
        self.copying()
        splash = self.splash_window()
        left, top, width, height = SPLASH_GEOMETRY
        with desktops.other_window(self.desktop, left - 100, top - 100, width + 200, height + 200,
                                   OTHER_COLOUR) as other:
            self.x_tool("xdotool", "windowactivate", "--sync", str(other))
            self.assertEqual(desktops.active_window(self.desktop), other)
            covered = self.screen("covered").getpixel((left + width // 2, top + height // 4))
            self.assertEqual(covered, OTHER_COLOUR, "the other window does not cover the splash")

            started = time.time()
            second = self.run_launcher(timeout=20)
            self.assertEqual((second.messages, second.exit_code), ([], 0), second.said)
            self.assertLess(time.time() - started, 5)
            seen = []  # the active windows, in turn
            deadline = time.time() + 5
            while time.time() < deadline and (not seen or seen[-1] != splash):
                active = desktops.active_window(self.desktop)
                if not seen or seen[-1] != active:
                    seen.append(active)
                time.sleep(0.1)
            self.assertEqual(seen[-1], splash, f"not made active; active in turn: {[hex(w) for w in seen]}, "
                             f"the splash {splash:#x}, the other window {other:#x}")
            stacking = desktops.client_stacking(self.desktop)
            self.assertGreater(stacking.index(splash), stacking.index(other), "not raised above the other window")
            self.assert_splash_seen("raised")

    def test_the_game_fills_the_screen(self):
        make_cd(self.scratch / "tree")
        make_iso(self.scratch / "tree", self.app / "ZOLVAN.ISO")
        (self.app / "SCREEN.TXT").write_bytes(b"")  # the stand-in game fills it once its screen shows
        run = self.run_launcher()
        self.assertEqual((run.messages, run.exit_code), ([], 0), run.said)
        filled = 0.0  # the best share of the screen in the game's blue
        deadline = time.time() + 30
        while time.time() < deadline and self.session.game_running() and filled < 0.95:
            if (self.app / "SCREEN.TXT").stat().st_size:
                colours = self.screen("game").getcolors(1 << 16) or []
                filled = max(filled, sum(n for n, rgb in colours if rgb == GAME_BLUE) / (WIDTH * HEIGHT))
            time.sleep(0.1)
        self.assertTrue(self.session.wait_for_game_end(), "the game did not end")
        self.assertGreaterEqual(filled, 0.95, f"the game's screen filled {filled:.0%} of {WIDTH}x{HEIGHT}\n"
                                f"{self.session.emulator_said()}")
        self.assertTrue((self.app / "ZOLVAN.INI").exists(), "the game did not run to its end")
        self.assertTrue(self.desktop.alive(), "the desktop did not survive the game")

    def test_close_from_the_window_manager_during_the_copy_leaves_nothing(self):
        launcher, runs = self.copying()
        time.sleep(1)  # well inside HMIDRV.386
        self.close_as_the_window_manager(self.splash_window())
        rig.assert_closed_at_once(self, launcher, runs, time.time(), self.session)
        self.assert_left_as_unpacked()


class UnderOpenbox(DesktopScenarios, rig.Scenario):
    start_desktop = staticmethod(desktops.openbox)

    def close_as_the_window_manager(self, window):
        """Alt+F4, openbox's own binding: openbox sends WM_DELETE_WINDOW."""
        self.x_tool("xdotool", "windowactivate", "--sync", str(window))
        self.x_tool("xdotool", "key", "alt+F4")


class OnXWayland(DesktopScenarios):
    def close_as_the_window_manager(self, window):
        desktops.send_delete_window(self.desktop, window)


class UnderMutter(OnXWayland, rig.Scenario):
    start_desktop = staticmethod(desktops.mutter)


class UnderKwin(OnXWayland, rig.Scenario):
    start_desktop = staticmethod(desktops.kwin)


if __name__ == "__main__":
    unittest.main()
