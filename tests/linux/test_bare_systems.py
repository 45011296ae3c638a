"""The Linux release's tarball on systems with nothing beyond a desktop's
libraries: bare Debian 12 and 13 chroots (tools/bare-debian) holding Xvfb
and the libraries tests/release/linux-launcher-needs.txt names. The tarball,
as cpack makes it in the build folder (ZOLVAN_BUILD_DIR), is unpacked into a
folder with a space and a non-ASCII letter in its name, beside a CUE sheet
with an ISO and an OGG track 2; there the launcher finds the image, the game
runs and hears its track, and the clean-up leaves the folder as unpacked.

Everything in the chroot runs from a shell script, as the chroot has no
Python: its own Xvfb, the launcher, and a wait on the game marker's lock."""

import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

import linux_rig as rig
from cd_fixture import make_cd
from cd_images import make_iso_and_music

SUITES = ("bookworm", "trixie")
CD_TONE = 440.0
TARBALL = "Zolvan-1.00-linux-x86_64.tar.gz"

# $1 the app folder, $2 the run's folder (markers, sound, logs). Every wait
# has an end, so that a fault shows as a failure, not as a hung test.
IN_CHROOT = r"""
app=$1 run=$2
# -noreset: see linux_rig.Display.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$run/display" 2>"$run/xvfb.log" &
xvfb=$!
tries=0
until [ -s "$run/display" ]; do
    tries=$((tries + 1)); [ $tries -le 100 ] || { echo "no display" >&2; kill $xvfb; exit 1; }
    sleep 0.1
done
export DISPLAY=":$(cat "$run/display")" XDG_RUNTIME_DIR="$run" HOME="$run"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$run/sound.raw"
cd /
"$app/zolvan" >"$run/emulator.log" 2>"$run/launcher.log"
echo $? >"$run/launcher.status"
for lock in "$run"/*game*; do
    [ -e "$lock" ] && timeout 120 flock "$lock" true
done
kill $xvfb
wait $xvfb || true
"""


class BareSystems(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.package = Path(tempfile.mkdtemp(prefix="zolvan-tarball-"))
        subprocess.run(["cpack", "-B", str(cls.package)], cwd=os.environ["ZOLVAN_BUILD_DIR"], check=True,
                       stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.package, ignore_errors=True)

    def test_the_tarball_plays_an_image_and_cleans_up(self):
        for suite in SUITES:
            with self.subTest(suite=suite):
                self.play_in(suite)

    def play_in(self, suite):
        scratch = Path(tempfile.mkdtemp(prefix=f"zolvan-{suite}-"))
        self.addCleanup(shutil.rmtree, scratch, ignore_errors=True)
        app = scratch / "Mes Jeux \u00e0 moi" / "Zolvan"
        app.mkdir(parents=True)
        subprocess.run(["tar", "-xzf", str(self.package / TARBALL), "-C", str(app.parent)], check=True)
        unpacked, unpacked_folders = rig.tree(app)
        make_cd(scratch / "cd", read_only=False)
        make_iso_and_music(scratch / "cd", app, "ogg", tone_hz=CD_TONE)
        image = set(rig.tree(app)[0]) - set(unpacked)
        (app / "SOUND.TXT").write_bytes(b"")  # asks the stand-in game to play track 2
        run = scratch / "run"
        run.mkdir(mode=0o700)

        subprocess.run([str(rig.REPO / "tools" / "bare-debian"), "run", suite, "--",
                        "/bin/sh", "-c", IN_CHROOT, "sh", str(app), str(run)], check=True, timeout=300)

        said = "\n".join(f"{name}: {(run / name).read_text('utf-8', 'replace')}"
                         for name in ("launcher.log", "emulator.log") if (run / name).exists())
        self.assertEqual((run / "launcher.status").read_text().strip(), "0", said)
        self.assertTrue((app / "ZOLVAN.INI").exists(), said)
        self.assertGreaterEqual(rig.seconds_heard(run / "sound.raw", CD_TONE, scratch), 0.5, said)
        (app / "SOUND.TXT").unlink()
        files, folders = rig.tree(app)
        self.assertEqual((set(files), folders), ({*unpacked, *image, "dosbox.conf", "ZOLVAN.INI"}, unpacked_folders))
        self.assertEqual({name: files[name] for name in unpacked}, unpacked)


if __name__ == "__main__":
    unittest.main()
