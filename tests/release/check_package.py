"""Builds the players' zip with cpack in the build folder (ZOLVAN_BUILD_DIR)
and checks what unpacking it gives: the program, the emulator, the read-me,
the licences and every empty game folder, under one top folder, and nothing
else; the second zip of that run, the emulator's source; and the setup
program it makes from the first, with its plug-in (ZOLVAN_SETUP_PLUGIN).

The packages stay in ZOLVAN_PACKAGE_DIR, for the setup program's scenarios
under Wine."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "wine"))
from cd_fixture import FOLDERS  # noqa: E402  the game's folders, written out from its layout
import pefile  # noqa: E402
from check_release import assert_windows_2000_loads, manifest_execution_levels  # noqa: E402
from debian_sources import EMULATOR_PACKAGES, check_dscs  # noqa: E402
from dosbox_settings import DOSBOX_TAKES  # noqa: E402

TOP = "Zolvan/"
EMULATOR = Path(os.environ["ZOLVAN_DOSBOX_DIR"])  # dosbox.exe and SDL.dll, as built
# The emulator's licence texts, each with a line its licence surely holds.
BSD = "Redistribution and use in source and binary forms"
LICENCES = {"DOSBox-COPYING.txt": "GNU GENERAL PUBLIC LICENSE", "SDL-COPYING.txt": "GNU LESSER GENERAL PUBLIC LICENSE",
            "zlib-LICENSE.txt": "This software is provided 'as-is'",
            "libpng-LICENSE.txt": "PNG Reference Library License version 2",
            # the audio decoders under our SDL_sound
            "libogg-COPYING.txt": BSD, "libvorbis-COPYING.txt": BSD, "flac-COPYING.Xiph.txt": BSD,
            "mpg123-COPYING.txt": "GNU LESSER GENERAL PUBLIC LICENSE", "opus-COPYING.txt": BSD,
            "opusfile-COPYING.txt": BSD, "speexdsp-COPYING.txt": BSD}
SOURCE_TOP = "Zolvan-1.00-emulator-source/"
# The read-me in English, French and German: the players' own Windows code
# page, 1252, which Notepad reads on every Windows of those languages; a
# letter each must show that the text was written in it, not in UTF-8.
READ_ME = {"README.txt": "e", "LISEZMOI.txt": "é", "LIESMICH.txt": "ü"}
# The player's settings file: UTF-8 with its mark, which Notepad reads on
# any code page, every setting commented out.
SETTINGS = "settings.txt"


class PlayersZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = Path(os.environ["ZOLVAN_PACKAGE_DIR"])
        shutil.rmtree(cls.out, ignore_errors=True)
        subprocess.run(["cpack", "-G", "ZIP", "-B", str(cls.out)], cwd=os.environ["ZOLVAN_BUILD_DIR"],
                       check=True, stdout=subprocess.DEVNULL)
        zips = sorted(path.name for path in cls.out.glob("*.zip"))
        cls.arch = "x86" if "windows-x86" in os.environ["ZOLVAN_BUILD_DIR"] else "x64"
        assert zips == sorted([f"Zolvan-1.00-windows-{cls.arch}.zip", SOURCE_TOP[:-1] + ".zip"]), zips
        cls.path = cls.out / f"Zolvan-1.00-windows-{cls.arch}.zip"
        cls.zip = zipfile.ZipFile(cls.path)
        cls.names = cls.zip.namelist()
        cls.source = zipfile.ZipFile(cls.out / (SOURCE_TOP[:-1] + ".zip"))

    @classmethod
    def tearDownClass(cls):
        cls.zip.close()
        cls.source.close()

    def test_holds_the_program_the_emulator_the_texts_and_the_empty_game_folders_only(self):
        files = {name for name in self.names if not name.endswith("/")}
        self.assertEqual(files, {TOP + name for name in ("Zolvan.exe", *READ_ME, SETTINGS, "LICENSE.txt",
                                                         "dosbox.exe", "SDL.dll", *LICENCES)})
        # unzip makes a folder only from an entry of its own or a file below it
        folders = {name for name in self.names if name.endswith("/")}
        expected = {TOP + folder + "/" for folder in FOLDERS}
        self.assertEqual(folders - {TOP}, expected)
        self.assertEqual(len(self.names), len(set(self.names)), "an entry twice")

    def test_programs_are_the_ones_built(self):
        for name, built in [("Zolvan.exe", Path(os.environ["ZOLVAN_EXE"])),
                            ("dosbox.exe", EMULATOR / "dosbox.exe"), ("SDL.dll", EMULATOR / "SDL.dll")]:
            with self.subTest(name):
                self.assertEqual(self.zip.read(TOP + name), built.read_bytes())

    def test_texts_are_plain_text_that_notepad_shows_in_lines(self):
        for name, licence in [*((name, None) for name in READ_ME), ("LICENSE.txt", "MIT License"),
                              *LICENCES.items()]:
            with self.subTest(name):
                text = self.zip.read(TOP + name)
                if name in READ_ME:
                    self.assertIn(READ_ME[name], text.decode("cp1252"))
                    self.assertNotIn("Ã", text.decode("cp1252"), "UTF-8 read as cp1252")
                else:
                    text.decode("ascii")
                self.assertTrue(text.endswith(b"\r\n"))
                self.assertEqual(text.count(b"\n"), text.count(b"\r\n"), "a line end without CR")
                self.assertEqual(text.count(b"\r"), text.count(b"\r\n"), "a CR without LF")
                if licence:
                    self.assertIn(licence.encode(), text)

    def test_settings_file_offers_only_what_dosbox_takes_all_commented_out(self):
        data = self.zip.read(TOP + SETTINGS)
        self.assertTrue(data.startswith(b"\xef\xbb\xbf"))
        self.assertEqual(data.count(b"\n"), data.count(b"\r\n"), "a line end without CR")
        self.assertTrue(data.endswith(b"\r\n"))
        lines = data[3:].decode("utf-8").split("\r\n")[:-1]
        for word in ("Alt+Enter", "Alt+Entrée", "Alt+Eingabe", "dosbox.conf"):
            self.assertIn(word, "\n".join(lines))
        offered = {}
        for line in lines:
            with self.subTest(line):
                self.assertTrue(line == "" or line.startswith("#") or re.fullmatch(r"\[[a-z]+\]", line))
                setting = re.fullmatch(r"#(\w+)=(.*)", line)
                if setting:
                    key, value = setting.groups()
                    self.assertRegex(value, "^(?:" + DOSBOX_TAKES.get(key, "(?!)") + ")$", key)
                    offered[key] = value
        self.assertIn("output", offered)

    def test_read_me_names_the_source_zip(self):
        for name in READ_ME:
            with self.subTest(name):
                text = self.zip.read(TOP + name).decode("cp1252").replace("\r\n", " ")
                self.assertIn(SOURCE_TOP[:-1] + ".zip", re.sub(r"\s+", " ", text))

    def test_source_zip_holds_the_archives_each_dsc_names_and_the_build_files(self):
        names = {name[len(SOURCE_TOP):] for name in self.source.namelist() if not name.endswith("/")}
        self.assertTrue(all(name.startswith(SOURCE_TOP) for name in self.source.namelist()))
        repo = HERE.parent.parent
        build_files = {"build-dosbox": "tools/build-dosbox", "dosbox-time32.c": "tools/dosbox-time32.c",
                       **{f"dosbox-patches/{path.name}": f"tools/dosbox-patches/{path.name}"
                          for path in (repo / "tools/dosbox-patches").glob("*.patch")},
                       # our SDL_sound, linked into dosbox.exe
                       **{f"sound/{path.name}": f"sound/{path.name}" for path in (repo / "sound").iterdir()
                          if path.is_file()}}
        for name, path in build_files.items():
            self.assertEqual(self.source.read(SOURCE_TOP + name), (repo / path).read_bytes())
        listed = check_dscs(self, names, lambda name: self.source.read(SOURCE_TOP + name), EMULATOR_PACKAGES)
        self.assertEqual(names, {*build_files, *listed})

    def test_setup_program_and_its_plug_in_load_on_windows_2000_and_ask_for_no_administrator(self):
        setup = self.out / f"Zolvan-1.00-windows-{self.arch}-setup.exe"
        if self.arch != "x86":
            self.assertFalse(setup.exists(), "NSIS's stubs are 32-bit: the release's only")
            return
        for path in (setup, Path(os.environ["ZOLVAN_SETUP_PLUGIN"])):
            with self.subTest(path.name):
                pe = pefile.PE(str(path))
                assert_windows_2000_loads(self, pe)
                if not pe.is_dll():
                    self.assertEqual(manifest_execution_levels(pe), [{"level": "asInvoker", "uiAccess": "false"}])

    def test_unzip_unpacks_it_whole(self):
        with tempfile.TemporaryDirectory() as target:
            subprocess.run(["unzip", "-q", str(self.path), "-d", target], check=True)
            unpacked = Path(target, TOP)
            for folder in FOLDERS:
                self.assertTrue((unpacked / folder).is_dir(), folder)
            self.assertTrue((unpacked / "Zolvan.exe").is_file())


if __name__ == "__main__":
    unittest.main()
