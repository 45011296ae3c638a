"""Close during the copy on Linux: Escape on the splash window stops the
copy from a slow CD within a moment, and the app folder is left as the
release unpacked it: no copied file, no dosbox.conf, no game."""

import os
import threading
import time
import unittest

import linux_rig as rig
from cd_fixture import make_cd
from slow_cd import SlowCd

MB = 1 << 20


class CloseDuringTheCopy(rig.Scenario):
    def test_escape_stops_the_copy_and_leaves_nothing(self):
        scratch, session, app = self.scratch, self.session, self.app
        self.private_media()
        make_cd(scratch / "cd", read_only=False)
        # A file the slow drive takes seconds over, early in the copy.
        (scratch / "cd" / "QEB" / "HMIDRV.386").write_bytes(os.urandom(8 * MB))
        rig.lower_case_tree(scratch / "cd")
        cd = SlowCd(scratch / "cd", "/media/tester/ZOLVAN", rate_mb=1)
        self.addCleanup(cd.close)

        with rig.Display() as display:
            runs = []
            launcher = threading.Thread(target=lambda: runs.append(session.run_launcher(display, app)))
            launcher.start()
            deadline = time.time() + 30
            while time.time() < deadline and not (app / "HMIDET.386").exists():
                time.sleep(0.05)
            self.assertTrue((app / "HMIDET.386").exists(), "the copy did not start")
            time.sleep(1)  # well inside HMIDRV.386
            rig.press_escape(display)
            rig.assert_closed_at_once(self, launcher, runs, time.time(), session)
        files, _ = rig.tree(app)
        self.assertEqual(set(files), set(rig.RELEASE_FILES))
        self.assertEqual([p.name for p in app.glob(".*")], [], "a temporary file was left")


if __name__ == "__main__":
    unittest.main()
