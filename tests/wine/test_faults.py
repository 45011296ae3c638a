"""Faults around the launch, on the real program under Wine: a CD that goes
away or is scratched, files it cannot read or replace, folders and files in
the way, an app folder in an unusual place or on a drive with little room.
One row per fault. On every row the launcher must leave the player's own
files alone, and either start the emulator on this run's dosbox.conf or say
why not, in exactly one box; a run that cannot stage every file it found
takes back what it copied.

Permissions mean nothing to root, so when the suite runs as root it runs
Wine as an unprivileged user, with a Wine prefix of that user's own. The
rows with a slow CD or a small drive mount them, as root."""

import os
import pwd
import re
import select
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import unittest
from collections import Counter
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Optional

import rig
from cd_fixture import FOLDERS, MANIFEST, make_cd
from slow_cd import SlowCd
from small_drive import PAGE, SmallDrive, pages

APP = "C:\\Games\\Zolvan"
OLD_CONF = b"[autoexec]\r\nECHO an old one\r\n"
MB = 1 << 20
USER = "zolvan-rig"
OWN_FILES = {"ZOLVAN.INI", "dosbox.conf"}  # the launcher's own, besides the staged ones


def batch_literal(text):
    return text.replace("%", "%%")


class Runner:
    """Who runs Wine: this user, or USER when we are root."""

    def __init__(self):
        self.folder = Path(tempfile.mkdtemp(prefix="zolvan-faults-"))
        self.folder.chmod(0o755)
        self.saved = {name: os.environ.get(name) for name in ("PATH", "ZOLVAN_WINEPREFIX")}
        self.owner = None
        if os.getuid() == 0:
            self._switch_to_unprivileged_user()
        self.holder = rig.helper("hold_file")

    def _switch_to_unprivileged_user(self):
        try:
            entry = pwd.getpwnam(USER)
        except KeyError:
            subprocess.run(["useradd", "--system", "--user-group", "--no-create-home",
                            "--shell", "/usr/sbin/nologin", USER], check=True)
            entry = pwd.getpwnam(USER)
        self.owner = (entry.pw_uid, entry.pw_gid)
        home, prefix, tools = self.folder / "home", self.folder / "prefix", self.folder / "bin"
        for folder in (home, prefix, tools):
            folder.mkdir()
        self.give(home)
        self.give(prefix)
        # rig starts "wine" by name: these stand first on PATH and drop root.
        for tool in ("wine", "wineserver"):
            (tools / tool).write_text(
                "#!/bin/sh\n"
                f"exec setpriv --reuid={entry.pw_uid} --regid={entry.pw_gid} --clear-groups "
                f"env -u XDG_RUNTIME_DIR HOME={home} /usr/bin/{tool} \"$@\"\n")
            (tools / tool).chmod(0o755)
        os.environ["PATH"] = f"{tools}:{os.environ['PATH']}"
        os.environ["ZOLVAN_WINEPREFIX"] = str(prefix)
        # rig.boot_prefix would remake the folder as root, and Wine refuses a
        # prefix its user does not own.
        with rig.Display() as display:
            env = dict(rig._env(display), WINEDEBUG="-all")
            subprocess.run(["wine", "wineboot", "-i"], env=env, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
            subprocess.run(["wineserver", "-w"], env=env, check=True, timeout=120)

    def give(self, path, keep=()):
        """Hands a tree to the user that runs Wine, but for the paths in keep."""
        if self.owner is None:
            return
        keep = {Path(p) for p in keep}
        targets = [Path(path)]
        for parent, folders, files in os.walk(path):
            targets += [Path(parent, name) for name in folders + files]
        for target in targets:
            if target not in keep:
                os.lchown(target, *self.owner)

    def close(self):
        if self.owner is not None:
            rig.end_wine_server()
        for name, value in self.saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        shutil.rmtree(self.folder, ignore_errors=True)


class Stage:
    """One row's world: the drives, an app folder, a CD, and how the launcher
    is started. A row's arrange function changes it before the launch."""

    def __init__(self, runner, display, folder=APP):
        self.runner, self.display = runner, display
        self.scratch = Path(tempfile.mkdtemp(prefix="row-", dir=runner.folder))
        self.scratch.chmod(0o755)
        rig.reset_drives()
        self.install(folder)
        self.log = rig.RigLog(self.scratch / "log")
        self.windows_cwd = None
        self.cd = {}  # what the CD holds: {relative path: bytes}
        self.cd_root = None  # where: the folder holding QEB
        self.kept = {}  # staged paths that must not hold the CD's copy: bytes, or None (absent)
        self.staging = True  # False: the staged files and dosbox.conf must end as they were
        self.background = []  # run beside the launcher, until it ended
        self.ended = threading.Event()
        self.message_at = []  # time.time() when each box showed
        self.not_given = []  # paths in the app folder that stay root's
        self.cleanups = []

    def install(self, folder, emulator="record", at=None):
        """A fresh app folder; at: the Windows folder it is started from, if
        not the one it was installed in (a drive mapped onto it)."""
        self.app = rig.install_app(folder, FOLDERS, emulator=emulator)
        self.folder = at or folder

    def path(self, name):
        """A Windows path in the app folder, as the user should read it."""
        return self.folder.rstrip("\\") + "\\" + name.replace("/", "\\")

    def insert_cd(self, letter="e", large=(), **kwargs):
        """large: {relative path: length} of files made larger."""
        root = self.scratch / f"cd-{letter}"
        root.mkdir()
        self.cd = make_cd(root, **kwargs)
        self.cd_root = root
        for relative, length in dict(large).items():
            source = root / "QEB" / relative
            source.chmod(0o644)
            source.write_bytes(os.urandom(length))
            source.chmod(0o444)
            self.cd[relative] = source.read_bytes()
        rig.map_drive(letter, root)
        return root

    def insert_slow_cd(self, large, rate_mb=2, **slow):
        """A CD on E: read through slow_cd.py. Its reads go to self.reads."""
        needs_root("to mount the slow CD")
        root = self.insert_cd(large=large)
        self.reads = self.scratch / "reads"
        mount = SlowCd(root, self.scratch / "drive", rate_mb, log=self.reads, **slow)
        self.cleanups.append(mount.close)
        rig.map_drive("e", mount.mountpoint)
        return mount

    def old_copy(self, relative, content=b"from an earlier run", mode=0o644):
        target = self.app / relative
        target.write_bytes(content)
        target.chmod(mode)
        return target

    def nothing_staged(self):
        """The run must stop leaving the staged files as they were, and
        dosbox.conf, which an old one shows."""
        self.staging = False
        self.old_copy("dosbox.conf", OLD_CONF)

    def when_staged(self, relative, then=None):
        """Runs beside the launcher: notes when the copy of `relative` began,
        in the returned list, then calls then()."""
        began = []

        def watch():
            while not self.ended.is_set():
                if (self.app / relative).exists():
                    began.append(time.time())
                    if then:
                        then()
                    return
                time.sleep(0.002)

        self.background.append(watch)
        return began

    def launch(self, locale=None):
        self.runner.give(self.app, keep=self.not_given)
        self.runner.give(self.log.folder)
        threads = [threading.Thread(target=job, daemon=True) for job in self.background]
        for thread in threads:
            thread.start()
        env = {"ZZ_RIG_LOG": self.log.folder, "ZZ_RIG_DOSBOX": "true"}
        if locale:
            env["LC_ALL"] = locale  # Wine's language follows it (see test_languages)
        try:
            return rig.run_launcher(self.display, self.path("Zolvan.exe"), env=env,
                                    windows_cwd=self.windows_cwd,
                                    on_message=lambda run, text: self.message_at.append(time.time()))
        finally:
            self.ended.set()
            for thread in threads:
                thread.join(30)

    def close(self):
        for cleanup in reversed(self.cleanups):
            cleanup()
        if self.app.exists():  # gone with a small drive
            self.app.chmod(0o755)  # so that the next row's install can remove it


def map_new_drive(letter, target):
    """Maps a letter that the last row may not have had. A Wine server that
    outlived that row knows only the letters of its own start, and leaves a
    new one out of GetLogicalDrives, which Windows would not: it is ended."""
    rig.map_drive(letter, target)
    rig.end_wine_server()


def needs_root(why):
    if os.getuid() != 0:
        raise unittest.SkipTest(f"needs root, {why}")


# The messages, as the user reads them; the system's reason follows.
def folder_not_created(relative, reason):
    return lambda stage: (f"The game folder {stage.path(relative)} is missing and could not be "
                          "created, so Zolvan Zazo cannot start.", reason)


def conf_not_written(reason):
    return lambda stage: (f"The file {stage.path('dosbox.conf')} could not be written, so Zolvan "
                          "Zazo cannot start.", reason)


def emulator_not_started(reason):
    return lambda stage: (f"DOSBox could not be started from {stage.path('dosbox.exe')}.", reason)


def folder_not_writable(reason):
    advice = (r"[^\r\n]*\r\n\r\nPlease move the folder to one of your own, for example C:\\Games\\Zolvan, "
              r"and start Zolvan\.exe from there\.$")
    return lambda stage: (f"Windows does not let Zolvan Zazo write in its folder {stage.folder}, so the "
                          "game cannot start.", reason + advice)


def then(advice):
    """The rest of the reason's paragraph, then the advice, to the end."""
    return r"[^\r\n]*\r\n\r\n" + re.escape(advice) + "$"


def on_the_cd(relative):
    return "E:\\QEB\\" + relative.replace("/", "\\")


def cd_file_not_read(relative, reason):
    advice = ("The CD may be dirty or scratched. Please wipe it clean with a soft, dry cloth, from the "
              "middle outwards, and start Zolvan.exe again.")
    return lambda stage: (f"The file {on_the_cd(relative)} could not be read from the CD, so Zolvan Zazo "
                          "cannot start.", reason + then(advice))


def cd_gone(relative, reason):
    return lambda stage: (f"The CD of Zolvan Zazo is no longer in drive E:, so the file {on_the_cd(relative)} "
                          "could not be copied and the game cannot start.",
                          reason + then("Please put the CD back in and start Zolvan.exe again."))


def copy_not_written(relative, reason, advice):
    return lambda stage: (f"The file {stage.path(relative)} could not be written, so Zolvan Zazo cannot "
                          "start.", reason + then(advice))


def tenths_of_mb(length, up, point=".", unit="MB"):
    tenths = -(-length * 10 // MB) if up else length * 10 // MB
    return f"{tenths // 10}{point}{tenths % 10} {unit}"


# The no-room message in each language: its sentence and its advice, and how
# the language writes a figure.
ROOM_TEXTS = {
    "en": ("There is not enough free space on drive {drive} for the game files of Zolvan Zazo, so the game "
           "cannot start. They need {needed} in {folder}, and {free} are free.",
           "Please free some space on drive {drive} and start Zolvan.exe again. The game files are deleted "
           "again when the game ends.", ".", "MB"),
    "fr": ("Il n'y a pas assez d'espace libre sur le lecteur {drive} pour les fichiers du jeu Zolvan Zazo, le "
           "jeu ne peut donc pas démarrer. Il leur faut {needed} dans {folder}, et seuls {free} sont libres.",
           "Veuillez libérer de la place sur le lecteur {drive}, puis relancer Zolvan.exe. Les fichiers du jeu "
           "sont de nouveau supprimés quand le jeu se termine.", ",", "Mo"),
    "de": ("Auf Laufwerk {drive} ist nicht genug Speicherplatz für die Spieldateien von Zolvan Zazo frei, daher "
           "kann das Spiel nicht starten. Sie benötigen {needed} in {folder}, frei sind nur {free}.",
           "Bitte geben Sie Speicherplatz auf Laufwerk {drive} frei und starten Sie Zolvan.exe erneut. Die "
           "Spieldateien werden wieder gelöscht, wenn das Spiel endet.", ",", "MB"),
}


def not_enough_space(language="en"):
    sentence, advice, point, unit = ROOM_TEXTS[language]
    return lambda stage: (
        sentence.format(drive=stage.folder[:2], folder=stage.folder,
                        needed=tenths_of_mb(stage.needed, True, point, unit),
                        free=tenths_of_mb(stage.free, False, point, unit)),
        "^" + re.escape(advice.format(drive=stage.folder[:2])) + "$")


DENIED = r"(?i)denied"
NOT_FOUND = r"(?i)not (be )?found"
NOT_READY = r"(?i)not ready"
IN_USE = r"(?i)sharing violation|used by another process"
DISK_FULL = r"(?i)disk full|not enough space"


# The rows' arrangements.

def cd_pulled_out_during_a_copy(stage):
    # A large file on a slow CD holds the launcher in its copy long enough
    # for us to eject the CD once that copy has begun.
    victim = "BRIX/ZON_103/SCENE.QRA"
    cd = stage.insert_slow_cd({victim: MB}, ejectable=True)
    began = stage.when_staged(victim, then=cd.eject)
    stage.nothing_staged()
    return lambda test, after: test.assertTrue(began, "the launcher never began the copy")


def scratched_cd(stage):
    # Its first 64 KB read and are written before the scratch.
    victim = "GLOM/GLO.MAP"
    stage.insert_slow_cd({victim: 256 * 1024}, rate_mb=6, scratched=[f"QEB/{victim}"])
    stage.nothing_staged()

    def check(test, after):
        read = {line.split()[2][len("/QEB/"):] for line in stage.reads.read_text().splitlines()}
        test.assertIn(victim, read)
        test.assertLessEqual(read, set(MANIFEST[:MANIFEST.index(victim) + 1]), "read on after the failure")

    return check


def sources_unreadable(stage):
    # Their lengths read, their contents not.
    root = stage.insert_cd()
    for relative in ("GLOM/GLO.MAP", "MISC/AUDIO.BIN"):
        (root / "QEB" / relative).chmod(0)
    stage.old_copy("MISC/AUDIO.BIN")  # after the first failure: the run stops before it
    stage.nothing_staged()


def sources_missing(stage):
    missing = {"HMIDRV.386", "PLUNE/ZON_105/ZON.INI", "TRAKS/PICSET.DAT"}
    stage.insert_cd(only=set(MANIFEST) - missing)
    stage.old_copy("TRAKS/PICSET.DAT")
    stage.kept = {path: None for path in missing}
    stage.kept["TRAKS/PICSET.DAT"] = b"from an earlier run"


def read_only_old_copy(stage):
    stage.insert_cd()
    stage.old_copy("HMIDET.386", mode=0o444)
    stage.old_copy("TRAKS/USA/VOICES.DAT", mode=0o444)


HELD = "MISC/QEBBACK.PCX"


def hold(stage, relative):
    """Has another program hold a file of the app folder open, unshared;
    returns the function that releases it."""
    stage.runner.give(stage.app)
    holder = subprocess.Popen(["wine", str(stage.runner.holder), stage.path(relative)],
                              env=rig._env(stage.display), stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True, start_new_session=True)

    def release():
        if holder.poll() is None:
            os.killpg(holder.pid, signal.SIGKILL)
        holder.wait(10)
        holder.stdout.close()

    stage.cleanups.append(release)
    ready, _, _ = select.select([holder.stdout], [], [], 60)
    line = holder.stdout.readline().strip() if ready else "no answer"
    if line != "held":
        raise RuntimeError(f"the holder could not open the file: {line}")
    return release


def old_copy_held_for_good(stage):
    # The drive meanwhile hangs in the read ahead of the next file, which
    # nobody needs once the copy has failed: the message does not wait for it.
    stalled = MANIFEST[MANIFEST.index(HELD) + 1]
    stage.insert_slow_cd({}, stalled=[f"QEB/{stalled}"])
    stage.old_copy(HELD)
    stage.nothing_staged()
    hold(stage, HELD)
    # The copy of the file before it begins just before its first try.
    began = stage.when_staged(MANIFEST[MANIFEST.index(HELD) - 1])

    def check(test, after):
        test.assertTrue(began, "the copy never came near the held file")
        waited = stage.message_at[0] - began[0]
        # Tried again for 2 s, then told, long before the stalled read returns.
        test.assertTrue(1.8 <= waited < 6, f"told {waited:.1f} s after reaching the held file")

    return check


def old_copy_held_for_a_second(stage):
    stage.insert_slow_cd({})
    stage.old_copy(HELD)
    release = hold(stage, HELD)
    stage.when_staged(MANIFEST[MANIFEST.index(HELD) - 1], then=lambda: (time.sleep(1), release()))
    # What was read ahead of the held file serves once it is let go.
    return lambda test, after: read_once(test, stage)


def read_once(test, stage):
    read = Counter()
    for line in stage.reads.read_text().splitlines():
        _, size, path = line.split()
        read[path[len("/QEB/"):]] += int(size)
    test.assertEqual({path: read[path] for path in stage.cd if read[path] != len(stage.cd[path])}, {},
                     "bytes read other than once")


def app_folder_not_writable(stage):
    stage.insert_cd()
    stage.old_copy("ZOLVAN.INI")
    stage.old_copy("dosbox.conf", b"[autoexec]\r\nECHO an old one\r\n")
    stage.app.chmod(0o555)
    # Files at its top cannot be made; the staging folders stay writable, but
    # the launcher must not begin what it cannot finish.
    stage.staging = False
    before = rig.tree(stage.app)
    return lambda test, after: test.assertEqual(rig.tree(stage.app), before, "files or folders changed")


def staging_folders_missing(stage):
    stage.insert_cd()
    shutil.rmtree(stage.app / "GLOM")
    shutil.rmtree(stage.app / "TRAKS" / "USA")


def file_in_place_of_a_staging_folder(stage):
    stage.insert_cd()
    shutil.rmtree(stage.app / "SPIRE" / "ZON_103")
    (stage.app / "SPIRE" / "ZON_103").write_bytes(b"not a folder")
    stage.nothing_staged()


def read_only_conf(stage):
    # Wine lets a rename replace a file with the read-only attribute, which
    # Windows refuses. A root-owned read-only file in a sticky folder is one
    # the user can neither replace nor delete, as Windows treats it.
    if stage.runner.owner is None:
        raise unittest.SkipTest("needs root, to make a file this user may not replace")
    stage.insert_cd()
    old = OLD_CONF
    stage.old_copy("dosbox.conf", old, mode=0o444)
    stage.app.chmod(0o1777)
    stage.not_given += [stage.app, stage.app / "dosbox.conf"]
    return lambda test, after: test.assertEqual(after["dosbox.conf"], old)


def stale_longer_conf(stage):
    stage.insert_cd()
    stale = b"REM stale line\r\n" * 4096
    stage.old_copy("dosbox.conf", stale)

    def check(test, after):
        test.assertLess(len(after["dosbox.conf"]), len(stale))
        test.assertNotIn(b"REM stale", after["dosbox.conf"])

    return check


def emulator_missing(stage):
    stage.install(APP, emulator=None)
    stage.insert_cd()


def started_from_another_folder(stage):
    stage.insert_cd()
    stage.windows_cwd = "C:\\windows"


def at_the_root_of_a_drive(stage, emulator="record"):
    stage.install("C:\\Games\\OnX", emulator=emulator, at="X:\\")
    map_new_drive("x", stage.app)
    stage.insert_cd()


def at_the_root_of_a_drive_without_the_emulator(stage):
    at_the_root_of_a_drive(stage, emulator=None)


def folder_name_with_batch_characters(stage):
    stage.install("C:\\Games\\100% Zolv\u00e4n & Co ^!")
    stage.insert_cd()


def empty_and_dangling_drives_above_the_cd(stage):
    stage.insert_cd("e")
    (stage.scratch / "empty").mkdir()
    map_new_drive("g", stage.scratch / "empty")
    map_new_drive("h", stage.scratch / "gone")

    def check(test, after):
        test.assertIn(b"\r\nMOUNT E E:\\ ", after["dosbox.conf"])

    return check


def read_only_settings(stage):
    stage.insert_cd()
    stage.old_copy("ZOLVAN.INI", b"tail= ver=fr\r\n", mode=0o444)


# A few MB, in large files and 4 KB clusters of small ones.
LARGE = {"MISC/AUDIO.BIN": 2 * MB, "TRAKS/SFXHI8.DAT": MB}


def on_a_small_drive(stage, spare, stops=False, cd=Stage.insert_cd):
    """Moves the app folder alone onto T:, a small drive which will have
    `spare` bytes more than the game needs free, or fewer; an old copy there
    counts as room, since its copy replaces it. stops: the run must stop
    before dosbox.conf. Returns the drive."""
    needs_root("to mount the small drive")
    mountpoint = rig.unix_path("C:\\Games\\Small")
    drive = SmallDrive(mountpoint)
    stage.cleanups.append(drive.close)
    stage.install("C:\\Games\\Small\\Zolvan", at="T:\\Zolvan")
    map_new_drive("t", mountpoint)
    cd(stage, large=LARGE)
    old = stage.old_copy("TRAKS/SFXHI8.DAT", bytes(MB))
    if stops:
        stage.nothing_staged()  # before the room is measured: its old dosbox.conf takes some
    stage.needed = sum(pages(len(content)) for content in stage.cd.values()) - pages(len(old.read_bytes()))
    stage.free = stage.needed + spare
    drive.leave_free(stage.free)
    return drive


def drive_short_of_room(stage):
    on_a_small_drive(stage, -PAGE, stops=True)
    began = stage.when_staged(MANIFEST[0])
    return lambda test, after: test.assertEqual(began, [], "the copy began")


def drive_with_room(stage):
    on_a_small_drive(stage, 16 * PAGE)


FILLED_IN = "MISC/AUDIO.BIN"


def drive_filled_during_a_copy(stage):
    # Another program takes all but 64 KB while a large file is copied from a
    # slow CD: a write runs out of room halfway.
    drive = on_a_small_drive(stage, 16 * PAGE, stops=True,
                             cd=lambda stage, large: stage.insert_slow_cd(large))

    def fill():
        try:
            with open(drive.mountpoint / "filler", "wb") as filler:
                filler.write(bytes(drive.free() - 64 * 1024))
        except OSError:  # the copy took some meanwhile: all the fuller
            pass

    stage.when_staged(FILLED_IN, then=fill)


@dataclass
class Row:
    fault: str
    arrange: Callable  # (stage) -> optional check (test, files after)
    message: Optional[Callable] = None  # (stage) -> (sentence, reason pattern); None: the game starts
    locale: Optional[str] = None  # the player's, where not English


ROWS = [
    Row("the CD is pulled out during a copy", cd_pulled_out_during_a_copy,
        cd_gone("BRIX/ZON_103/SCENE.QRA", NOT_READY)),
    Row("a CD scratched inside a file", scratched_cd, cd_file_not_read("GLOM/GLO.MAP", NOT_READY)),
    Row("source files the user may not read", sources_unreadable, cd_file_not_read("GLOM/GLO.MAP", DENIED)),
    Row("source files missing from the CD", sources_missing),
    Row("a read-only old copy is replaced", read_only_old_copy),
    Row("an old copy another program holds open", old_copy_held_for_good,
        copy_not_written(HELD, IN_USE, "Another program is using the file. Please close that program and "
                         "start Zolvan.exe again.")),
    Row("an old copy another program holds for a second", old_copy_held_for_a_second),
    Row("a drive one cluster short of the game's room", drive_short_of_room, not_enough_space()),
    Row("a drive one cluster short, in French", drive_short_of_room, not_enough_space("fr"), "fr_FR.UTF-8"),
    Row("a drive one cluster short, in German", drive_short_of_room, not_enough_space("de"), "de_DE.UTF-8"),
    Row("a drive with the game's room and a little more", drive_with_room),
    Row("a drive that fills up during a copy", drive_filled_during_a_copy,
        copy_not_written(FILLED_IN, DISK_FULL, "Please free some space on drive T: and start Zolvan.exe again.")),
    Row("an app folder the user may not write to", app_folder_not_writable, folder_not_writable(DENIED)),
    Row("staging folders missing", staging_folders_missing),
    Row("a file where a staging folder belongs", file_in_place_of_a_staging_folder,
        folder_not_created("SPIRE/ZON_103", r"(?i)exists")),
    Row("a read-only dosbox.conf", read_only_conf, conf_not_written(DENIED)),
    Row("a stale dosbox.conf longer than the new one", stale_longer_conf),
    Row("dosbox.exe missing", emulator_missing, emulator_not_started(NOT_FOUND)),
    Row("started from another working folder", started_from_another_folder),
    Row("the app folder is the root of a drive", at_the_root_of_a_drive),
    Row("the root of a drive, without dosbox.exe", at_the_root_of_a_drive_without_the_emulator,
        emulator_not_started(NOT_FOUND)),
    Row("an app folder named with % & ^ ! and a cp1252 letter", folder_name_with_batch_characters),
    Row("an empty drive and a dangling letter above the CD", empty_and_dangling_drives_above_the_cd),
    Row("a read-only ZOLVAN.INI", read_only_settings),
]


class Faults(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.runner = Runner()
        cls.display = rig.Display()

    @classmethod
    def tearDownClass(cls):
        cls.display.close()
        cls.runner.close()

    def test_each_fault_leaves_the_players_files_alone_and_starts_or_says_why(self):
        for row in ROWS:
            with self.subTest(row.fault):
                stage = Stage(self.runner, self.display)
                try:
                    self.run_row(row, stage)
                finally:
                    stage.close()

    def run_row(self, row, stage):
        check = row.arrange(stage)
        before, folders_before = rig.tree(stage.app)
        run = stage.launch(row.locale)
        started = stage.log.wait_until_ended(30 if row.message is None else 1)
        after, folders_after = rig.tree(stage.app)

        # Nothing but the staged files and the launcher's own two changes.
        for path, content in before.items():
            if path not in OWN_FILES and path not in MANIFEST:
                self.assertEqual(after.get(path), content, f"{path} was changed or deleted")
        strays = set(after) - set(before) - OWN_FILES - set(MANIFEST)
        self.assertEqual(strays, set(), "files left behind")
        self.assertLessEqual(folders_before, folders_after, "folders deleted")

        if row.message is None:
            self.assertEqual(run.messages, [], "the user was told something")
            self.assertTrue(started, "the emulator did not start")
            conf = stage.log.read("dosbox.conf", "rb")
            self.assertEqual(after.get("dosbox.conf"), conf, "the emulator read another dosbox.conf")
            mount = f'\r\nMOUNT B "{batch_literal(stage.folder)}"\r\n'.encode("cp1252")
            self.assertIn(mount, conf, "not this run's dosbox.conf")
            self.assertTrue(conf.endswith(b"exit\r\n"), "dosbox.conf is not whole")
            self.assertEqual(Path(stage.log.read("cwd").strip()).resolve(), stage.app.resolve())
            self.assertEqual(run.exit_code, 0)
        else:
            sentence, reason = row.message(stage)
            self.assertEqual(len(run.messages), 1, run.messages)
            self.assertTrue(run.messages[0].startswith(sentence + "\r\n\r\n"), run.messages[0])
            self.assertRegex(run.messages[0][len(sentence) + 4:], reason)
            self.assertFalse(started or stage.log.started, "the emulator started")
            self.assertEqual(run.exit_code, 1)

        if stage.staging:
            for path, content in stage.cd.items():
                expected = stage.kept.get(path, content)
                self.assertEqual(after.get(path), expected, path)
                if expected == content:
                    copy = (stage.app / path).stat()
                    self.assertTrue(copy.st_mode & 0o200, f"{path} is read-only")
                    # Windows keeps times in 100 ns.
                    dated = (stage.cd_root / "QEB" / path).stat().st_mtime_ns // 100 * 100
                    self.assertEqual(copy.st_mtime_ns, dated, f"{path} is not dated as on the CD")
        else:
            staged = set(MANIFEST) | {"dosbox.conf"}
            self.assertEqual({p: c for p, c in after.items() if p in staged},
                             {p: c for p, c in before.items() if p in staged}, "files were staged")
        if check:
            check(self, after)


if __name__ == "__main__":
    unittest.main()
