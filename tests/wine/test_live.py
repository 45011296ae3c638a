"""The launcher on a slow CD, as a player meets it: reads paced like an
optical drive (slow_cd.py), so that the copy takes seconds. Through it the
window must keep answering, show the copy move, and take a Close."""

import hashlib
import shutil
import tempfile
import threading
import time
import unittest
from pathlib import Path

from PIL import Image

import answer_probe
import rig
from cd_fixture import FOLDERS, MANIFEST, make_cd
from slow_cd import MB, STALL_SECONDS, SlowCd

APP = "C:\\Games\\Zolvan"
RATE_MB = 1.5
# A few large files among the small ones, so that the copy lasts about 4 s.
LARGE = {"MISC/AUDIO.BIN": 2 * MB, "TRAKS/SFXHI8.DAT": 1 * MB, "TRAKS/AL/VOICES.DAT": 1536 * 1024,
         "TRAKS/FR/VOICES.DAT": 1536 * 1024}
LABEL = (88, 144, 185, 17)  # left, top, width, height in client pixels at 96 dpi
BAR = (88, 166, 185, 4)
BLACK, SILVER = (0, 0, 0), (192, 192, 192)


def make_slow_cd_content(root):
    contents = make_cd(root)
    for index, (path, size) in enumerate(LARGE.items()):
        target = root / "QEB" / path
        target.chmod(0o644)
        target.write_bytes(bytes((index + n) % 251 for n in range(251)) * (size // 251))
        target.chmod(0o444)
        contents[path] = target.read_bytes()
    return contents


class LiveScenario(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.probe_exe = rig.helper("answer_probe")
        cls.enterClassContext(answer_probe.unmanaged_windows())

    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="zolvan-live-"))
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)  # last: after the unmount
        rig.reset_drives()
        self.app = rig.install_app(APP, FOLDERS)
        self.log = rig.RigLog(self.scratch / "log")
        self.display = rig.Display()
        self.addCleanup(self.display.close)

    def insert_slow_cd(self, rate_mb=RATE_MB, spin_up=0.0, stalled=()):
        self.cd = make_slow_cd_content(self.scratch / "cd")
        self.reads = self.scratch / "reads"
        mount = SlowCd(self.scratch / "cd", self.scratch / "drive", rate_mb, spin_up, log=self.reads,
                       stalled=stalled)
        self.addCleanup(mount.close)
        rig.map_drive("e", mount.mountpoint)

    def start_probe(self, close_after_ms=None):
        probe = answer_probe.Probe(self.probe_exe, self.display, close_after_ms)
        self.addCleanup(probe.close)
        return probe

    def launch(self, env=None):
        env = {"ZZ_RIG_LOG": self.log.folder, "ZZ_RIG_DOSBOX": "true", **(env or {})}
        return rig.run_launcher(self.display, APP + "\\Zolvan.exe", env=env, timeout=120)

    def launch_in_background(self):
        """Starts the launcher; join() the thread, then read result[0]."""
        result = []
        thread = threading.Thread(target=lambda: result.append(self.launch()), daemon=True)
        thread.start()
        self.addCleanup(thread.join, 150)
        return thread, result

    def first_staged_at(self, timeout=30):
        """Waits until the copy has begun: the first file on the list is there."""
        return self.staged_at(MANIFEST[0], timeout)

    def staged_at(self, path, timeout=30):
        """Waits until the copy of `path` has begun."""
        deadline = time.time() + timeout
        while not (self.app / path).exists():
            if time.time() > deadline:
                self.fail(f"the copy of {path} did not begin")
            time.sleep(0.02)
        return time.time()


class WindowStaysAlive(LiveScenario):
    def test_answers_through_the_spin_up_and_the_copy(self):
        self.insert_slow_cd(spin_up=1.5)
        probe = self.start_probe()
        run = self.launch()
        report = probe.report()
        self.assertEqual(run.messages, [], run.wine_said)
        self.assertEqual(run.exit_code, 0)
        self.assertTrue(self.log.wait_until_ended(30), "the emulator did not start")
        self.assertGreater(report["answers"], 0, "the probe never had an answer")
        self.assertLess(report["silence_ms"], 500, f"longest silence {report['silence_ms']:.0f} ms")

    def test_the_bar_beneath_the_status_text_moves_with_the_copy(self):
        self.insert_slow_cd(spin_up=2)
        thread, result = self.launch_in_background()
        for _ in range(300):
            windows = rig.caption_windows(self.display)
            if windows:
                break
            time.sleep(0.05)
        else:
            self.fail("no window")
        time.sleep(0.5)  # painted, and still before the first tick or in the spin-up
        # Read once the window stands where it is shown: it is created at the
        # system's default place and centred before it is shown.
        left, top, _, _ = rig.window_geometry(self.display, windows[0])
        shots = [self.shot("before", left, top)]
        self.assertFalse((self.app / MANIFEST[0]).exists(), "the copy had begun before the first picture")
        self.first_staged_at()
        # The small files come first and hardly move a bar measured in bytes:
        # the pictures are taken while the first large file is copied, and
        # once it is done.
        large_began = self.staged_at(next(iter(LARGE)))
        time.sleep(0.5)
        while True:
            early = self.shot("early", left, top)
            if early["bar"].count(SILVER) or time.time() > large_began + 3:
                break
            time.sleep(0.2)
        shots.append(early)
        time.sleep(2)
        shots.append(self.shot("later", left, top))
        thread.join(150)
        self.assertEqual([(run.messages, run.exit_code) for run in result], [([], 0)])

        before, early, later = shots
        self.assertEqual(set(before["bar"]), {BLACK}, "the bar's place before the copy")
        for shot in (early, later):
            self.assertLessEqual(set(shot["bar"]), {BLACK, SILVER}, f"bar colours in {shot['name']}")
            self.assertEqual(shot["label"], before["label"], f"the status text changed by {shot['name']}")
        done = [shot["bar"].count(SILVER) for shot in shots]
        self.assertLess(0, done[1], "no progress within 3 s of the first large file")
        self.assertLess(done[1], done[2], "the bar did not move")

    def shot(self, name, left, top):
        path = self.scratch / f"{name}.png"
        rig.screenshot(self.display, path)
        with Image.open(path) as screen:
            screen = screen.convert("RGB")
            areas = {}
            for key, (x, y, w, h) in (("bar", BAR), ("label", LABEL)):
                area = screen.crop((left + x, top + y, left + x + w, top + y + h))
                areas[key] = list(area.getdata())
        return {"name": name, **areas}


class Close(LiveScenario):
    # The window shows, ticks after a second, and then copies for about 4 s.
    ROWS = [
        # (when, ms after the window showed, the copy had begun)
        ("before the first tick", 300, False),
        ("during the copy", 3000, True),
    ]

    def test_ends_within_a_second_leaving_the_app_folder_as_it_was(self):
        for when, close_after_ms, copying in self.ROWS:
            with self.subTest(when):
                self.setUp()
                self.run_row(close_after_ms, copying)

    def run_row(self, close_after_ms, copying):
        self.insert_slow_cd()
        (self.app / "ZOLVAN.INI").write_text("stale")
        (self.app / "SAVE.DAT").write_bytes(b"level 7")
        (self.app / "dosbox.conf").write_bytes(b"[autoexec]\r\nREM an old one\r\n")
        # An earlier run's copy of the last file, which this run does not reach.
        (self.app / MANIFEST[-1]).write_bytes(b"from an earlier run")
        before, folders = rig.tree(self.app)
        probe = self.start_probe(close_after_ms)
        run = self.launch()
        report = probe.report()

        reads = [line.split() for line in self.reads.read_text().splitlines()]
        if copying:
            self.assertTrue(reads and float(reads[0][0]) < report["closed_at"], "Close came before the copy")
            late = [line for line in reads if float(line[0]) > report["closed_at"] + 1.0]
            self.assertEqual(len(late), 0, "reads more than a second after Close")
            self.assertLess(sum(int(size) for _, size, _ in reads), sum(map(len, self.cd.values())))
            self.assertNotEqual(run.exit_code, 0)
            del before["ZOLVAN.INI"]  # gone at the first step
        else:
            self.assertEqual(reads, [], "the CD was read")
        # The process as Windows sees it end; then wine itself returns, which
        # the rig sees within a tenth of a second.
        self.assertLess(report["ended_at"] - report["closed_at"], 1.0, report)
        self.assertLess(run.ended_at - report["ended_at"], 0.5, "wine returned late")
        self.assertEqual(run.messages, [], run.wine_said)

        after, folders_after = rig.tree(self.app)
        self.assertEqual(sorted(after), sorted(before))
        self.assertEqual(after, before)
        self.assertEqual(folders_after, folders)
        self.assertFalse(self.log.wait_until_ended(1) or self.log.started, "the emulator started")

    def test_goes_at_once_while_a_read_hangs_and_ends_once_it_returns(self):
        # Read a moment after the copy begins, which may take seconds on a
        # busy machine: Close comes well within its read.
        stalled = MANIFEST[4]
        self.insert_slow_cd(stalled=[f"QEB/{stalled}"])
        (self.app / "SAVE.DAT").write_bytes(b"level 7")
        before, folders = rig.tree(self.app)
        probe = self.start_probe(close_after_ms=STALL_SECONDS * 1000 // 3)
        run = self.launch()
        report = probe.report(timeout=STALL_SECONDS + 30)

        returned = [float(line.split()[0]) for line in self.reads.read_text().splitlines()
                    if line.split()[2] == f"/QEB/{stalled}"]
        self.assertTrue(returned, "the launcher ended before the read returned")
        returned = returned[0]
        self.assertLess(returned - STALL_SECONDS, report["closed_at"], "Close came before the read")
        self.assertLess(report["closed_at"], returned, "the read had returned before Close")
        gone = report["gone_at"] - report["closed_at"]
        print(f"the window went {gone * 1000:.0f} ms after Close, during a read that hangs")
        self.assertLess(gone, 0.5)
        # Then the copies are removed, and the process ends.
        self.assertLess(returned, report["ended_at"])
        self.assertLess(report["ended_at"] - returned, 3.0, report)
        self.assertEqual(run.messages, [], run.wine_said)
        self.assertNotEqual(run.exit_code, 0)
        self.assertEqual(rig.tree(self.app), (before, folders))
        self.assertFalse(self.log.started, "the emulator started")


class WholeChainOnTheSlowCd(LiveScenario):
    def test_the_game_starts_on_the_exact_conf_with_the_cds_files(self):
        self.app = rig.install_app(APP, FOLDERS, emulator="dosbox")
        self.insert_slow_cd(rate_mb=3)
        run = self.launch(env={"ZZ_RIG_DOSBOX": "dosbox"})
        self.assertEqual(run.messages, [], run.wine_said)
        self.assertEqual(run.exit_code, 0)
        self.assertTrue(self.log.wait_until_ended(180), "DOSBox did not end")
        self.assertFalse((self.log.folder / "timed-out").exists(), self.log.read("dosbox.out"))

        staged = dict(reversed(line.split(None, 1)) for line in self.log.read("staged").splitlines())
        for path, content in self.cd.items():
            self.assertEqual(staged.get(f"./{path}"), hashlib.md5(content).hexdigest(), path)
        self.assertEqual((self.app / "dosbox.conf").read_bytes(), self.log.read("dosbox.conf", "rb"))
        self.assertEqual((self.app / "ZOLVAN.INI").read_bytes(), b"tail= ver=usa\r\ndrive=B\r\ndir=\\\r\n",
                         self.log.read("dosbox.out"))


if __name__ == "__main__":
    unittest.main()
