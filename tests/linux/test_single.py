"""One game at a time on Linux, as on Windows: a second start while a
launcher runs ends at once and silently, and one while the game runs says
so; neither touches the running game's files. The markers are lock files,
which the system frees with their last holder."""

import time
import unittest

import linux_rig as rig
from cd_fixture import make_cd
from cd_images import make_iso

ALREADY_RUNNING = "Zolvan Zazo is already running."
MISSING_CD = "Please insert the CD of Zolvan Zazo and try again."


class SecondStart(rig.Scenario):
    def test_while_a_launcher_runs_the_second_ends_at_once(self):
        seconds = []

        def second_start(run, text):
            # The first launcher shows its box and waits for it.
            started = time.time()
            second = self.session.run_launcher(display, self.app, timeout=20)
            seconds.append(time.time() - started)
            self.assertEqual((second.messages, second.exit_code), ([], 0), second.said)

        with rig.Display() as display:
            first = self.session.run_launcher(display, self.app, on_message=second_start)
        self.assertEqual(first.messages, [MISSING_CD], first.said)
        self.assertEqual(len(seconds), 1)
        self.assertLess(seconds[0], 5)
        # Both gone: the next start is free again.
        with rig.Display() as display:
            third = self.session.run_launcher(display, self.app)
        self.assertEqual(third.messages, [MISSING_CD], third.said)

    def test_while_the_game_runs_the_second_says_so(self):
        make_cd(self.scratch / "tree")
        make_iso(self.scratch / "tree", self.app / "ZOLVAN.ISO")
        # In a window: in full screen SDL takes the keyboard, and the box
        # would not hear its Return.
        (self.app / "settings.txt").write_bytes(b"[sdl]\nfullscreen=false\n")
        with rig.Display() as display:
            first = self.session.run_launcher(display, self.app)
            self.assertEqual((first.messages, first.exit_code), ([], 0), first.said)
            deadline = time.time() + 30
            while not self.session.game_running() and time.time() < deadline:
                time.sleep(0.05)
            self.assertTrue(self.session.game_running(), "the game did not start")
            staged = (self.app / "ZOLQEB.EXE").read_bytes()
            second = self.session.run_launcher(display, self.app)
            self.assertEqual((second.messages, second.exit_code), ([ALREADY_RUNNING], 1), second.said)
            self.assertEqual((self.app / "ZOLQEB.EXE").read_bytes(), staged, "the second start touched the game")
            self.assertTrue(self.session.wait_for_game_end(), "the game did not end")
        self.assertTrue((self.app / "ZOLVAN.INI").exists(), "the game did not run to its end")
        self.assertFalse((self.app / "ZOLQEB.EXE").exists())


if __name__ == "__main__":
    unittest.main()
