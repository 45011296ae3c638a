"""One game at a time per app folder, on the real program: a second start
while the first launcher runs ends quietly, also while the first, its window
closed, still waits for a read to return to remove its copies; a start while
the game runs says so and touches nothing, and a start after the game has
ended runs as usual. Two app folders side by side do not block each other.

The emulator here is a real Windows program (standin_emulator.cpp), since
only a Windows program inherits the handle that keeps the game's marker."""

import shutil
import tempfile
import threading
import time
import unittest
from pathlib import Path

import answer_probe
import rig
from cd_fixture import FOLDERS, MANIFEST, make_cd
from slow_cd import STALL_SECONDS, SlowCd
from test_live import RATE_MB, make_slow_cd_content

APP = "C:\\Games\\Zolvan"
OTHER_APP = "C:\\Games\\Zolvan Two"
ALREADY_RUNNING = "Zolvan Zazo is already running."


class GameLog:
    """What the stand-in emulators of one app folder recorded."""

    def __init__(self, windows_folder):
        self.windows_folder = windows_folder
        self.folder = rig.unix_path(windows_folder)
        shutil.rmtree(self.folder, ignore_errors=True)
        self.folder.mkdir(parents=True)

    def starts(self):
        return sorted(self.folder.glob("start-*"))

    def ends(self):
        return sorted(self.folder.glob("end-*"))

    def wait_for_starts(self, count, timeout=30):
        deadline = time.time() + timeout
        while len(self.starts()) < count and time.time() < deadline:
            time.sleep(0.1)
        return len(self.starts())

    def release(self, timeout=30):
        """Ends the game, and waits until every stand-in has."""
        (self.folder / "release").write_text("")
        deadline = time.time() + timeout
        while len(self.ends()) < len(self.starts()) and time.time() < deadline:
            time.sleep(0.1)
        time.sleep(0.5)  # its process, and with it the marker, goes a moment later
        return len(self.ends()) == len(self.starts())


class OneGameAtATime(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = Path(tempfile.mkdtemp(prefix="zolvan-single-"))
        cls.standin = rig.helper("standin_emulator")
        cls.display = rig.Display()

    @classmethod
    def tearDownClass(cls):
        cls.display.close()
        shutil.rmtree(cls.scratch, ignore_errors=True)  # after every unmount: cleanups ran

    def setUp(self):
        rig.reset_drives()
        cd = self.scratch / "cd"
        if not cd.exists():
            cd.mkdir()
            make_cd(cd)
        rig.map_drive("e", cd)
        self.logs = {}
        self.addCleanup(self.end_every_game)

    def end_every_game(self):
        for log in self.logs.values():
            log.release()

    def install(self, folder):
        app = rig.install_app(folder, FOLDERS, emulator=None)
        shutil.copy(self.standin, app / "dosbox.exe")
        self.logs[folder] = GameLog(f"C:\\RigLog\\{len(self.logs)}")
        return app

    def launch(self, folder, results=None, splash=True):
        env = {"ZZ_RIG_GAME_LOG": self.logs[folder].windows_folder}
        run = rig.run_launcher(self.display, folder + "\\Zolvan.exe", env=env, timeout=60, splash=splash)
        if results is not None:
            results.append(run)
        return run

    def launch_in_background(self, folder):
        results = []
        thread = threading.Thread(target=self.launch, args=(folder, results))
        thread.start()
        return thread, results

    def second_start_ends_quietly_and_one_game_starts(self, first_is_under_way):
        app = self.install(APP)
        first, first_runs = self.launch_in_background(APP)
        first_is_under_way(app)
        started = time.time()
        second = self.launch(APP)
        first.join(90)

        self.assertEqual(second.messages, [])
        self.assertLess(second.ended_at - started, 5, "the second start did not end at once")
        self.assertEqual(first_runs[0].messages, [])
        self.assertEqual(first_runs[0].exit_code, 0)
        self.assertEqual(self.logs[APP].wait_for_starts(1), 1)
        time.sleep(1)
        self.assertEqual(len(self.logs[APP].starts()), 1, "a second emulator started")

    def test_a_second_start_during_the_first_ones_splash(self):
        # The first shows its splash, a second before its launch.
        self.second_start_ends_quietly_and_one_game_starts(lambda app: time.sleep(0.5))

    def test_a_second_start_during_the_first_ones_copy_from_a_slow_cd(self):
        make_slow_cd_content(self.scratch / "slow-cd")
        mount = SlowCd(self.scratch / "slow-cd", self.scratch / "slow-drive", RATE_MB)
        self.addCleanup(mount.close)
        rig.map_drive("e", mount.mountpoint)

        def copy_has_begun(app):
            deadline = time.time() + 30
            while not (app / MANIFEST[0]).exists() and time.time() < deadline:
                time.sleep(0.02)

        self.second_start_ends_quietly_and_one_game_starts(copy_has_begun)

    def test_a_second_start_while_the_first_closes_during_a_read_that_hangs(self):
        app = self.install(APP)
        stalled = MANIFEST[4]  # read a moment after the copy begins
        make_slow_cd_content(self.scratch / "stalling-cd")
        mount = SlowCd(self.scratch / "stalling-cd", self.scratch / "stalling-drive", RATE_MB,
                       stalled=[f"QEB/{stalled}"])
        self.addCleanup(mount.close)
        rig.map_drive("e", mount.mountpoint)
        probe = answer_probe.Probe(rig.helper("answer_probe"), self.display, close_after_ms=STALL_SECONDS * 1000 // 3)
        self.addCleanup(probe.close)
        first, first_runs = self.launch_in_background(APP)
        shown, deadline = False, time.time() + 30
        while not shown or self.shown_windows():
            shown |= bool(self.shown_windows())
            self.assertLess(time.time(), deadline, "the first window did not come and go")
            time.sleep(0.05)

        started = time.time()
        second = self.launch(APP)
        self.assertTrue(first.is_alive(), "the first launcher did not wait for its read")
        first.join(STALL_SECONDS + 60)

        self.assertEqual(second.messages, [])
        self.assertEqual(second.exit_code, 0)
        self.assertLess(second.ended_at - started, 5, "the second start did not end at once")
        self.assertEqual((first_runs[0].messages, first_runs[0].exit_code), ([], 1))
        self.assertEqual([path for path in MANIFEST if (app / path).exists()], [], "copies left")
        self.assertEqual(self.logs[APP].starts(), [], "an emulator started")

    def shown_windows(self):
        return rig.xdotool(self.display, "search", "--onlyvisible", "--name", f"^{rig.CAPTION}$")

    def test_a_start_while_the_game_runs_says_so_and_touches_nothing(self):
        app = self.install(APP)
        self.assertEqual(self.launch(APP).exit_code, 0)
        self.assertEqual(self.logs[APP].wait_for_starts(1), 1)
        (app / "ZOLVAN.INI").write_text("the running game's settings")
        before = rig.tree(app)

        run = self.launch(APP, splash=False)

        self.assertEqual(run.messages, [ALREADY_RUNNING])
        self.assertNotEqual(run.exit_code, 0)
        self.assertEqual(rig.tree(app), before, "a file changed")
        self.assertEqual(len(self.logs[APP].starts()), 1, "a second emulator started")

        # Once the game has ended, the next start runs as usual.
        self.assertTrue(self.logs[APP].release())
        (self.logs[APP].folder / "release").unlink()
        run = self.launch(APP)
        self.assertEqual(run.messages, [], run.wine_said)
        self.assertEqual(run.exit_code, 0)
        self.assertEqual(self.logs[APP].wait_for_starts(2), 2)
        self.assertFalse((app / "ZOLVAN.INI").exists())

    def test_two_app_folders_each_start_their_own_game(self):
        for folder in (APP, OTHER_APP):
            self.install(folder)
        for folder in (APP, OTHER_APP):
            with self.subTest(folder):
                run = self.launch(folder)
                self.assertEqual(run.messages, [], run.wine_said)
                self.assertEqual(self.logs[folder].wait_for_starts(1), 1)
        self.assertEqual(len(self.logs[APP].ends()), 0, "the first game was ended")


if __name__ == "__main__":
    unittest.main()
