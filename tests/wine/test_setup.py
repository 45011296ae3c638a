"""The setup program and its uninstaller, in the 32-bit Wine, as a player
meets them: installed silently or page by page, played from the Start menu,
installed again over itself, and uninstalled keeping the saved games.

The packages come from release_package's cpack run (ZOLVAN_PACKAGE_DIR). The
shortcut and the uninstall entry are read back through the system's own
interfaces by setup_probe.exe. winemenubuilder stays off: it would copy the
shortcut into the Unix desktop's menus, outside the prefix.

The page pictures go to ZOLVAN_RUN/setup-pages, for docs/players.md."""

import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zipfile
from pathlib import Path

import rig
from cd_fixture import MANIFEST, make_cd

sys.path.insert(0, str(rig.REPO / "tests" / "release"))
import pefile  # noqa: E402
from check_release import assert_windows_2000_loads  # noqa: E402

PACKAGES = Path(os.environ.get("ZOLVAN_PACKAGE_DIR", ""))
SETUP = PACKAGES / "Zolvan-1.00-windows-x86-setup.exe"
PLAYERS_ZIP = PACKAGES / "Zolvan-1.00-windows-x86.zip"
PRODUCT = "Zolvan Zazo"
UNINSTALL = "Uninstall.exe"
CD = "e"
SAVED_GAME = "ZOLQEB.SAV"
SETTINGS = "settings.txt"
# The settings file's Start-menu entry, in the setup's language.
SETTINGS_SHORTCUTS = {"en": PRODUCT + " settings.lnk", "fr": "R\u00e9glages de " + PRODUCT + ".lnk",
                      "de": PRODUCT + " Einstellungen.lnk"}
REFUSED = 2  # the exit code of a setup or uninstall that refused


def zip_content():
    """{relative path: bytes} and the set of folders of the players' zip, under its top folder."""
    files, folders = {}, set()
    with zipfile.ZipFile(PLAYERS_ZIP) as archive:
        for name in archive.namelist():
            relative = name.split("/", 1)[1].rstrip("/")
            if not relative:
                continue
            if name.endswith("/"):
                folders.add(relative)
            else:
                files[relative] = archive.read(name)
    return files, folders


def env(display, **extra):
    return rig._env(display, WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d", **extra)


def folder_arguments(switch, folder):
    """NSIS wants /D= (and _?=) last and unquoted, and Wine quotes an argument
    with spaces: so the folder goes as its words."""
    first, *rest = folder.split(" ")
    return [switch + first, *rest]


def user_folder(*parts):
    """A folder of the prefix's user profile: (Unix path, Windows path)."""
    [profile] = [p for p in (rig.drive_c() / "users").iterdir() if p.name != "Public" and not p.is_symlink()]
    return profile.joinpath(*parts), "C:\\users\\" + profile.name + "\\" + "\\".join(parts)


def start_menu_shortcut(name=PRODUCT + ".lnk"):
    return user_folder("AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs", name)


def probe(display, *args):
    result = subprocess.run(["wine", rig.helper("setup_probe"), *args], env=env(display),
                            capture_output=True, timeout=120)
    return result.returncode, result.stdout.decode("utf-8")


def read_entry(display):
    """The uninstall entry's values, or None without one."""
    code, out = probe(display, "entry", PRODUCT)
    return dict(line.split("=", 1) for line in out.splitlines()) if code == 0 else None


def read_shortcut(display, name=PRODUCT + ".lnk"):
    """(target, working folder, icon, arguments) of a Start-menu shortcut, or None without one."""
    unix, windows = start_menu_shortcut(name)
    if not unix.exists():
        return None
    code, out = probe(display, "shortcut", windows)
    assert code == 0, out
    return tuple(out.splitlines())


def silent(display, command, timeout=120):
    """Runs a setup or uninstaller and waits for every Wine program it
    started (the uninstaller runs from a copy of itself); its exit code."""
    result = subprocess.run(["wine", *command], env=env(display), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, timeout=timeout)
    assert rig.wait_for_wine(timeout), "it did not end"
    return result.returncode


def downloaded_setup():
    """The setup program where a player keeps it: on a drive. (Started by a
    Unix path outside Wine's drives, it ends with exit code 2 before any
    window, seemingly unable to reopen its own file for its data.)"""
    copy = rig.drive_c() / "Downloads" / SETUP.name
    if not copy.exists() or copy.read_bytes() != SETUP.read_bytes():
        copy.parent.mkdir(exist_ok=True)
        shutil.copy(SETUP, copy)
    return "C:\\Downloads\\" + SETUP.name


def install(display, folder):
    return silent(display, [downloaded_setup(), "/S", *folder_arguments("/D=", folder)])


def uninstall(display, folder):
    return silent(display, [folder + "\\" + UNINSTALL, "/S"])


class Boxes:
    """A setup or uninstaller run page by page: its message boxes' texts from
    Wine's trace; its windows, the visible ones captioned with the product."""

    def __init__(self, display, command, **extra):
        self.display = display
        self.texts = []
        self.process = subprocess.Popen(["wine", *command], env=env(display, **extra), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True, errors="replace", start_new_session=True)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        with self.process.stderr:
            for line in self.process.stderr:
                match = rig._MSGBOX.search(line)
                if match:
                    self.texts.append(rig._unescape(match.group(1)))

    def windows(self):
        return rig.xdotool(self.display, "search", "--onlyvisible", "--name", PRODUCT)

    def wait_for_windows(self, count, timeout=60):
        deadline = time.time() + timeout
        while time.time() < deadline:
            windows = self.windows()
            if len(windows) == count:
                time.sleep(0.5)  # painted
                return windows
            time.sleep(0.2)
        raise AssertionError(f"not {count} windows, but {self.windows()}")

    def caption(self, window):
        return " ".join(rig.xdotool(self.display, "getwindowname", window))

    def key(self, window, key):
        rig.xdotool(self.display, "key", "--window", window, key)

    def shot(self, window, path):
        path.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(["import", "-display", self.display.name, "-window", window, str(path)], check=True,
                       env=env(self.display))

    def wait(self, timeout=60, settle=True):
        """Its exit code, once it ended; settle: and every Wine program with it."""
        try:
            self.process.wait(timeout)
        finally:
            if self.process.poll() is None:
                os.killpg(self.process.pid, 9)
                self.process.wait()
            if settle:
                rig.wait_for_wine(60)
        self.reader.join(5)
        return self.process.returncode


class SetupTestCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = rig.Display()
        cls.scratch = Path(tempfile.mkdtemp(prefix="zolvan-setup-"))
        cls.files, cls.folders = zip_content()

    @classmethod
    def tearDownClass(cls):
        cls.display.close()
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def setUp(self):
        rig.reset_drives()
        # The prefix is the whole run's: other scenarios leave app folders
        # where these install.
        self.forget_folders()
        self.addCleanup(self.forget_install)

    @staticmethod
    def forget_folders():
        for folder in ("Games", "Spiele", "ReadOnly"):
            path = rig.drive_c() / folder
            if path.exists() and not os.path.ismount(path):
                shutil.rmtree(path, ignore_errors=True)

    def forget_install(self):
        """Whatever a failed row left: the next one starts on a clean prefix."""
        rig.end_wine_server()
        self.forget_folders()
        for name in (PRODUCT + ".lnk", *SETTINGS_SHORTCUTS.values()):
            start_menu_shortcut(name)[0].unlink(missing_ok=True)
        subprocess.run(["wine", "reg", "delete",
                        "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + PRODUCT, "/f"],
                       env=env(self.display), capture_output=True, timeout=120)
        rig.wait_for_wine(60)

    def assert_installed(self, app, windows_folder, language="en"):
        files, folders = rig.tree(app)
        self.assertEqual(folders, self.folders)
        self.assertEqual(set(files), {*self.files, UNINSTALL})
        for name, data in self.files.items():
            self.assertEqual(files[name], data, name)
        program = windows_folder + "\\Zolvan.exe"
        self.assertEqual(read_shortcut(self.display), (program, windows_folder, program + ",0", ""))
        # The settings file's entry opens it in Notepad; one, in the setup's language.
        notepad = "C:\\windows\\notepad.exe"
        for short, name in SETTINGS_SHORTCUTS.items():
            self.assertEqual(read_shortcut(self.display, name),
                             (notepad, windows_folder, notepad + ",0", f'"{windows_folder}\\{SETTINGS}"')
                             if short == language else None, name)
        entry = read_entry(self.display)
        size_kb = int(entry.pop("EstimatedSize"))
        self.assertAlmostEqual(size_kb, sum(map(len, files.values())) / 1024, delta=len(files))
        uninstaller = f'"{windows_folder}\\{UNINSTALL}"'
        self.assertEqual(entry, {
            "DisplayName": PRODUCT, "DisplayVersion": "1.00", "DisplayIcon": program + ",0",
            "InstallLocation": windows_folder, "UninstallString": uninstaller,
            "QuietUninstallString": uninstaller + " /S", "NoModify": "1", "NoRepair": "1"})

    def assert_uninstalled(self, app, kept):
        files, folders = rig.tree(app) if app.exists() else ({}, set())
        self.assertEqual(files, kept)
        self.assertEqual(folders, set())
        if not kept:
            self.assertFalse(app.exists())
        for name in (PRODUCT + ".lnk", *SETTINGS_SHORTCUTS.values()):
            self.assertIsNone(read_shortcut(self.display, name), name)
        self.assertIsNone(read_entry(self.display))


class SilentInstall(SetupTestCase):
    def test_installs_the_zip_with_a_shortcut_and_an_entry_and_uninstalls_it_all(self):
        default_unix, default_windows = user_folder("AppData", "Local", "Programs", PRODUCT)
        for folder in ("C:\\Games\\Zolvan", "C:\\Spiele\\Zolvan Zazo \u00c9dition \u00e0 l'\u00e9t\u00e9", None):
            with self.subTest(folder=folder or "default"):
                app = rig.unix_path(folder) if folder else default_unix
                command = [downloaded_setup(), "/S"] + (folder_arguments("/D=", folder) if folder else [])
                started = time.time()
                self.assertEqual(silent(self.display, command), 0)
                print(f"silent install: {time.time() - started:.1f} s", file=sys.stderr)
                folder = folder or default_windows
                self.assert_installed(app, folder)
                # The uninstaller NSIS wrote is the setup program's own stub.
                assert_windows_2000_loads(self, pefile.PE(str(app / UNINSTALL)))

                started = time.time()
                self.assertEqual(uninstall(self.display, folder), 0)
                print(f"silent uninstall: {time.time() - started:.1f} s", file=sys.stderr)
                self.assert_uninstalled(app, {})

    def test_an_unwritable_folder_is_refused_with_nothing_written(self):
        read_only = rig.drive_c() / "ReadOnly"
        read_only.mkdir()
        subprocess.run(["mount", "-t", "tmpfs", "-o", "ro,size=64m", "zolvan-read-only", str(read_only)], check=True)
        self.addCleanup(subprocess.run, ["umount", "-l", str(read_only)], check=True)
        # The folder itself, and one the setup program would have to create there.
        for folder in ("C:\\ReadOnly", "C:\\ReadOnly\\Zolvan Zazo"):
            with self.subTest(folder):
                self.assertEqual(install(self.display, folder), REFUSED)
                self.assertEqual(list(read_only.iterdir()), [])
                self.assertIsNone(read_shortcut(self.display))
                self.assertIsNone(read_entry(self.display))


class PlayersInstall(SetupTestCase):
    FOLDER = "C:\\Spiele\\Zolvan Zazo \u00c9dition"

    def setUp(self):
        super().setUp()
        rig.type_drive(CD, "cdrom")
        self.addCleanup(rig.type_drive, CD, None)
        cd = self.scratch / "cd"
        if not cd.exists():
            make_cd(cd)
        rig.map_drive(CD, cd)

    def test_played_from_the_start_menu_installed_again_and_uninstalled_keeping_the_saved_game(self):
        app = rig.unix_path(self.FOLDER)
        self.assertEqual(install(self.display, self.FOLDER), 0)

        # Started from its Start-menu shortcut, with the emulator the package carries.
        started = subprocess.run(["wine", "start", "/wait", start_menu_shortcut()[1]], env=env(self.display),
                                 capture_output=True, timeout=120)
        self.assertEqual(started.returncode, 0, started.stderr[-2000:])
        self.assertTrue(rig.wait_for_wine(180), "the emulator did not end")
        self.assertEqual((app / "ZOLVAN.INI").read_bytes(), b"tail= ver=usa\r\ndrive=B\r\ndir=\\\r\n")
        self.assertTrue((app / "stdout.txt").exists())
        self.assertTrue((app / "dosbox.conf").exists())

        # The player's saved game, and what a run cut short left: staged
        # files, one read-only as the CD's are.
        (app / SAVED_GAME).write_bytes(b"level 7")
        leftovers = ["ZOLQEB.EXE", "BRIX/ZON_101/SCENE.MAP", "TRAKS/USA/VOICES.DAT"]
        self.assertTrue(set(leftovers) <= set(MANIFEST))
        for name in leftovers:
            (app / name).write_bytes(b"staged")
        (app / leftovers[1]).chmod(0o444)

        # Installed again over itself: the program's files are the package's
        # again, everything else stays.
        # The player's settings are the player's own: kept by both.
        (app / "Zolvan.exe").write_bytes(b"damaged")
        changed = self.files[SETTINGS].replace(b"#fullscreen=false", b"fullscreen=false")
        self.assertNotEqual(changed, self.files[SETTINGS])
        (app / SETTINGS).write_bytes(changed)
        self.assertEqual(install(self.display, self.FOLDER), 0)
        files, _ = rig.tree(app)
        for name, data in self.files.items():
            self.assertEqual(files[name], changed if name == SETTINGS else data, name)
        self.assertEqual(files[SAVED_GAME], b"level 7")
        for name in leftovers + ["ZOLVAN.INI", "stdout.txt", "dosbox.conf"]:
            self.assertIn(name, files)

        self.assertEqual(uninstall(self.display, self.FOLDER), 0)
        self.assert_uninstalled(app, {SAVED_GAME: b"level 7", SETTINGS: changed})

    def test_the_uninstaller_and_the_setup_program_refuse_while_the_game_runs(self):
        app = rig.unix_path("C:\\Games\\Zolvan")
        self.assertEqual(install(self.display, "C:\\Games\\Zolvan"), 0)
        # A stand-in emulator that holds the game's marker until released.
        shutil.copy(rig.helper("standin_emulator"), app / "dosbox.exe")
        log = rig.unix_path("C:\\Games\\Log")
        log.mkdir()
        run = rig.run_launcher(self.display, "C:\\Games\\Zolvan\\Zolvan.exe", env={"ZZ_RIG_GAME_LOG": "C:\\Games\\Log"})
        self.assertEqual(run.messages, [], run.wine_said)
        deadline = time.time() + 30
        while not list(log.glob("start-*")) and time.time() < deadline:
            time.sleep(0.1)
        self.assertTrue(list(log.glob("start-*")), "the game did not start")
        before = rig.tree(app)

        # Run in place (_?=), so that its own exit code tells, and the game runs on.
        uninstaller, in_place = "C:\\Games\\Zolvan\\" + UNINSTALL, "_?=C:\\Games\\Zolvan"
        boxes = Boxes(self.display, [uninstaller, in_place])
        [box] = boxes.wait_for_windows(1)
        boxes.key(box, "Return")
        self.assertEqual(boxes.wait(settle=False), REFUSED)
        self.assertEqual(boxes.texts, [f"{PRODUCT} is running from C:\\Games\\Zolvan. "
                                       "Please end the game, then uninstall it."])
        self.assertEqual(Boxes(self.display, [uninstaller, "/S", in_place]).wait(settle=False), REFUSED)
        # Nor does the setup program replace the running game's files.
        installing = Boxes(self.display, [downloaded_setup(), "/S", "/D=C:\\Games\\Zolvan"])
        self.assertEqual(installing.wait(settle=False), REFUSED)
        self.assertEqual(rig.tree(app), before)
        self.assertIsNotNone(read_entry(self.display))

        (log / "release").write_text("")
        deadline = time.time() + 30
        while not list(log.glob("end-*")) and time.time() < deadline:
            time.sleep(0.1)
        self.assertTrue(rig.wait_for_wine(30))
        self.assertEqual(uninstall(self.display, "C:\\Games\\Zolvan"), 0)
        self.assert_uninstalled(app, {})


class Pages(SetupTestCase):
    """Each page of the setup program, in English and in French as the
    system's UI language chooses, a picture of each; the directory page
    refuses a folder where the player cannot write, in a sentence."""

    LANGUAGES = [
        # (LANG, caption, the refusal's first words)
        ("en_US.UTF-8", "Zolvan Zazo Setup", "Zolvan Zazo cannot be installed in C:\\ReadOnly\\Zolvan, because"),
        ("fr_FR.UTF-8", "Installation de Zolvan Zazo", "Zolvan Zazo ne peut pas \u00eatre install\u00e9 dans "
                                                        "C:\\ReadOnly\\Zolvan, car"),
    ]

    def test_pages_in_english_and_french(self):
        # Wine takes the UI language from LANG, when the C library knows it.
        locales = self.scratch / "locales"
        read_only = rig.drive_c() / "ReadOnly"
        read_only.mkdir()
        subprocess.run(["mount", "-t", "tmpfs", "-o", "ro,size=64m", "zolvan-read-only", str(read_only)], check=True)
        self.addCleanup(subprocess.run, ["umount", "-l", str(read_only)], check=True)
        pictures = Path(os.environ["ZOLVAN_RUN"]) / "setup-pages"
        for lang, caption, refusal in self.LANGUAGES:
            with self.subTest(lang):
                locales.mkdir(exist_ok=True)
                subprocess.run(["localedef", "-i", lang.split(".")[0], "-f", "UTF-8", str(locales / lang)],
                               check=True)
                language = {"LANG": lang, "LOCPATH": locales}
                short = lang[:2]

                # Refused: the box, then the page stays until the player cancels.
                boxes = Boxes(self.display, [downloaded_setup(), "/D=C:\\ReadOnly\\Zolvan"], **language)
                [page] = boxes.wait_for_windows(1)
                self.assertEqual(boxes.caption(page), caption)
                boxes.key(page, "Return")  # the welcome page's Next
                [page] = boxes.wait_for_windows(1)
                boxes.key(page, "Return")  # Install
                page, box = boxes.wait_for_windows(2)
                boxes.shot(box, pictures / f"{short}-3-refused.png")
                boxes.key(box, "Return")
                [page] = boxes.wait_for_windows(1)
                boxes.key(page, "Escape")
                page, box = boxes.wait_for_windows(2)  # "Are you sure you want to quit?"
                boxes.key(box, "Return")
                boxes.wait()
                self.assertEqual(len(boxes.texts), 2, boxes.texts)
                self.assertTrue(boxes.texts[0].startswith(refusal), boxes.texts[0])
                self.assertEqual(list(read_only.iterdir()), [])

                # Accepted: every page to the end.
                boxes = Boxes(self.display, [downloaded_setup(), "/D=C:\\Games\\Zolvan"], **language)
                [page] = boxes.wait_for_windows(1)
                boxes.shot(page, pictures / f"{short}-1-welcome.png")
                boxes.key(page, "Return")
                [page] = boxes.wait_for_windows(1)
                boxes.shot(page, pictures / f"{short}-2-folder.png")
                boxes.key(page, "Return")
                deadline = time.time() + 60
                while read_shortcut(self.display) is None and time.time() < deadline:
                    time.sleep(0.5)
                [page] = boxes.wait_for_windows(1)
                time.sleep(1)
                boxes.shot(page, pictures / f"{short}-4-installed.png")
                boxes.key(page, "Return")
                [page] = boxes.wait_for_windows(1)
                boxes.shot(page, pictures / f"{short}-5-finish.png")
                boxes.key(page, "Return")  # Finish, the desktop shortcut left unticked
                self.assertEqual(boxes.wait(), 0)
                self.assertEqual(boxes.texts, [])
                self.assert_installed(rig.unix_path("C:\\Games\\Zolvan"), "C:\\Games\\Zolvan", short)
                self.assertEqual(list(user_folder("Desktop")[0].glob("*.lnk")), [])
                self.assertEqual(uninstall(self.display, "C:\\Games\\Zolvan"), 0)
                self.assert_uninstalled(rig.unix_path("C:\\Games\\Zolvan"), {})


if __name__ == "__main__":
    unittest.main()
