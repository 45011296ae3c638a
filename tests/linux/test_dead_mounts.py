"""Mounts that do not answer, as a dead network share, a hung sshfs or a FUSE
daemon that stopped answering do (the rig's slow CD, silent: nothing below
its root ever answers): the CD search passes such a mount over after 2 s and
plays from the ISO in the app folder; Close while the search waits on it
ends the launcher at once, its lock free for the next start; and a mount
that answers only after 1.5 s, as a drive spinning up, is still searched."""

import threading
import time
import unittest
from pathlib import Path

import linux_rig as rig
from cd_fixture import make_cd
from cd_images import make_iso
from slow_cd import SlowCd

SILENT = Path("/media/tester/SHARE")
MISSING_CD = "Please insert the CD of Zolvan Zazo and try again."


class DeadMounts(rig.Scenario):
    def setUp(self):
        super().setUp()
        self.private_media()

    def silent_mount(self):
        (self.scratch / "share").mkdir()
        share = SlowCd(self.scratch / "share", SILENT, rate_mb=8, silent=True)
        self.addCleanup(share.close)

    def test_a_mount_that_never_answers_is_passed_over_for_the_image(self):
        self.silent_mount()
        make_cd(self.scratch / "tree")
        make_iso(self.scratch / "tree", self.app / "ZOLVAN.ISO")
        with rig.Display() as display:
            started = time.time()
            run = self.session.run_launcher(display, self.app)
            self.assertEqual((run.messages, run.exit_code), ([], 0), run.said)
            self.assertTrue(self.session.wait_for_game_end(), "the game did not end")
        self.assertIn(f"zolvan: {SILENT} did not answer within 2 s: passed over", run.said)
        self.assertLess(run.ended_at - started, 1 + 2 + 4)
        self.assertTrue((self.app / "ZOLVAN.INI").exists(), self.session.emulator_said())

    def test_close_while_the_search_waits_ends_the_launcher_at_once(self):
        self.silent_mount()
        with rig.Display() as display:
            closed = []

            def close_soon():
                time.sleep(2.0)  # the tick at 1 s, then the search waits on the share
                closed.append(time.time())
                rig.press_escape(display)

            closer = threading.Thread(target=close_soon)
            closer.start()
            run = self.session.run_launcher(display, self.app)
            closer.join()
            self.assertEqual(run.messages, [], run.said)
            self.assertLess(run.ended_at - closed[0], 0.5)
            self.assertFalse(self.session.marker_held("*launcher*"))
            # The next start runs, and waits on the share in its turn.
            again = self.session.run_launcher(display, self.app)
            self.assertEqual(again.messages, [MISSING_CD], again.said)

    def test_a_mount_that_answers_after_a_second_and_a_half_is_searched(self):
        make_cd(self.scratch / "cd")
        rig.lower_case_tree(self.scratch / "cd")
        cd = SlowCd(self.scratch / "cd", "/media/tester/ZOLVAN", rate_mb=16, spin_up=1.5)
        self.addCleanup(cd.close)
        with rig.Display() as display:
            run = self.session.run_launcher(display, self.app)
            self.assertEqual((run.messages, run.exit_code), ([], 0), run.said)
            self.assertTrue(self.session.wait_for_game_end(), "the game did not end")
        self.assertNotIn("did not answer", "\n".join(run.said))
        self.assertTrue((self.app / "ZOLVAN.INI").exists(), self.session.emulator_said())


if __name__ == "__main__":
    unittest.main()
