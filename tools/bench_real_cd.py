"""The game's CD music from an optical drive on Linux, read digitally by the
Linux DOSBox: the launcher and the emulator with the rig's stand-in drive
(tests/linux/standin_drive.py), the stand-in game driving the CD with its
script; tools/bench cd runs it in namespaces of its own (tools/contain).

  music         a 60 s play at 4x while the game reads a data sector every
                second: the dropouts heard in what SDL's disk driver wrote
                (tests/linux/heard.py), the times the player's ring ran dry
                (DOSBox's log), the game's reads and their slowest; beside the
                same play from a CUE/BIN image in the app folder, the
                baseline. Target: 0 dropouts. And the reader thread's CPU
                time (/proc, the thread named cd-music) against DOSBox's whole.
  start         at 8x, from a play request to the music's first frames in
                the player's hands, over plays from 8 places of track 2, each
                after a data read elsewhere: the game asks the drive's status
                (a command the drive logs) right before each play, and the
                drive logs the audio read that follows; against the drive's
                own floor, a seek and the first read's 5 frames. Target:
                music within 250 ms.

Environment: ZOLVAN_LINUX, ZOLVAN_LINUX_DOSBOX and ZOLVAN_STANDIN_DRIVE;
tools/bench sets them.

Usage: tools/bench cd
"""

import os
import re
import shutil
import statistics
import subprocess
import sys
import threading
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(REPO / "tests" / "linux"))

import heard  # noqa: E402
import linux_rig  # noqa: E402
import standin_drive  # noqa: E402
from cd_fixture import FOLDERS, make_cd  # noqa: E402
from cd_images import make_cue_bin  # noqa: E402

WORK = Path(os.environ.get("ZOLVAN_BENCH_DIR", "/tmp/zolvan-bench")) / "real-cd"
MOUNT_POINT = Path("/media/bench/ZOLVAN")
TONE = 440.0
PLAY_SECONDS = 60
TICKS = 18.2


class ThreadClock:
    """Samples, while DOSBox runs, the CPU time of its thread named cd-music
    and of the whole process, in clock ticks, and when each was read."""

    def __init__(self):
        self.samples = []  # (time, the reader's ticks, the process's ticks)
        self.done = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while not self.done.wait(0.25):
            for pid in Path("/proc").iterdir():
                if not pid.name.isdigit():
                    continue
                try:
                    if (pid / "comm").read_text().strip() != "dosbox":
                        continue
                    whole = _ticks(pid / "stat")
                    for task in (pid / "task").iterdir():
                        if (task / "comm").read_text().strip() == "cd-music":
                            self.samples.append((time.time(), _ticks(task / "stat"), whole))
                except OSError:
                    continue

    def stop(self):
        self.done.set()
        self.thread.join()
        return self.samples


def _ticks(stat):
    fields = stat.read_text().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def run_script(session, app, script, env, drive=None):
    """One launcher run with the game's script; DOSBox's words, the game's
    results and the samples of the thread clock."""
    for name in ("CDPLAY.OUT", "ZOLVAN.INI"):
        (app / name).unlink(missing_ok=True)
    session.sound.unlink(missing_ok=True)
    session.emulator_log.unlink(missing_ok=True)
    (app / "CDPLAY.TXT").write_bytes(("\r\n".join(script) + "\r\n").encode())
    clock = ThreadClock()
    with linux_rig.Display() as display:
        run = session.run_launcher(display, app, env=dict(env, SDL_DISKAUDIODELAY=heard.DISK_DELAY_MS))
        if run.messages or run.exit_code or not session.wait_for_game_end(PLAY_SECONDS + 60):
            sys.exit(f"the run failed: {run.messages} {run.said}: no figures")
    samples = clock.stop()
    results = [line.split("=", 1) for line in (app / "CDPLAY.OUT").read_text("latin-1").splitlines()]
    return session.emulator_said(), results, samples


def music(session, app, name, env):
    """The play of track 2 with reads, from the drive (env loads it) or from
    the image in the app folder; what was heard, and the reader's CPU."""
    script = ["P 2 0 %d" % (PLAY_SECONDS * 75), "R 16 18", "W %d" % round((PLAY_SECONDS + 1) * TICKS), "N", "E"]
    said, results, samples = run_script(session, app, script, env)
    tone = heard.tone(heard.samples(session.sound), TONE)
    dry = sum(int(n) for n in re.findall(r"ran dry (\d+) times", said))
    cpu = ""
    if samples:
        (t0, reader0, whole0), (t1, reader1, whole1) = samples[0], samples[-1]
        hz = os.sysconf("SC_CLK_TCK")
        cpu = (f"; the reader {100 * (reader1 - reader0) / hz / (t1 - t0):.2f} % of a core over {t1 - t0:.0f} s, "
               f"DOSBox {100 * (whole1 - whole0) / hz / (t1 - t0):.1f} %: "
               f"{(reader1 - reader0) / max(whole1 - whole0, 1):.3f} x")
    print(f"  {name:<12} heard {tone.seconds:5.1f} s, {len(tone.silences)} dropouts {tone.silences[:3]}, "
          f"{tone.clicks} clicks; the player's ring ran dry {dry} times; game reads {dict(results).get('reads')}{cpu}")
    return len(tone.silences)


def start(session, app, cue):
    offsets = [75 * k for k in (1, 9, 3, 7, 5, 2, 8, 4)]
    script = []
    for offset in offsets:
        script += ["G 16", "M", "P 2 %d 75" % offset, "W 9"]
    log = WORK / "start.log"
    log.unlink(missing_ok=True)
    run_script(session, app, script + ["E"], standin_drive.environment(cue, speed=8, log=log))
    records = standin_drive.spans(standin_drive.read_log(log), speed=8)
    # A status request, then the play's first audio read before any other
    # status request: the game asks right before each play (the emulator's
    # own status requests, at its start, have no play after them).
    latencies = []
    for index, span in enumerate(records):
        if span.record.kind != "status":
            continue
        following = [s for s in records[index + 1:] if s.record.kind in ("status", "audio")]
        if following and following[0].record.kind == "audio":
            latencies.append(following[0].end - span.record.time)
    floor = standin_drive.SEEK_S + 5 / (8 * 75)
    print(f"\n== at 8x, from a play request to the music's first frames in hand, {len(latencies)} plays ==")
    print(f"  median {1000 * statistics.median(latencies):5.0f} ms (range {1000 * min(latencies):.0f} to "
          f"{1000 * max(latencies):.0f}); the drive's floor, a seek and 5 frames, {1000 * floor:.0f} ms: "
          f"{statistics.median(latencies) / floor:.2f} x; DOSBox's mixer adds its own buffer, "
          "10 ms and up to a 93 ms block (target: music within 250 ms)")


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    WORK.mkdir(parents=True)
    started = time.time()
    tree = WORK / "cd"
    make_cd(tree, read_only=False)
    cue = make_cue_bin(tree, WORK / "disc", tone_hz=TONE, seconds=PLAY_SECONDS + 12)
    linux_rig.lower_case_tree(tree)
    subprocess.run(["mount", "-t", "tmpfs", "tmpfs", "/media"], check=True)
    session = linux_rig.Session()
    app = linux_rig.install_app(WORK / "Zolvan", FOLDERS)
    try:
        with standin_drive.mounted_disc(tree, MOUNT_POINT):
            start(session, app, cue)
            print(f"\n== a {PLAY_SECONDS} s play of track 2 while the game reads a data sector every second ==")
            drive = music(session, app, "drive at 4x", standin_drive.environment(cue, speed=4))
        for suffix in (".cue", ".bin"):
            os.link(cue.with_suffix(suffix), app / ("ZOLVAN" + suffix))
        image = music(session, app, "image", {})
        print(f"  dropouts, drive / image: {drive} / {image} (target 0)")
    finally:
        session.close()
        subprocess.run(["umount", "/media"], check=False)
    print(f"\n(the CD music bench took {time.time() - started:.0f} s)")


if __name__ == "__main__":
    main()
