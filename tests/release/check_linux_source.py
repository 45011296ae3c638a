"""Builds the Linux source tarball with cpack in the build folder
(ZOLVAN_BUILD_DIR) and checks that it carries the exact source of what the
players' tarball links: the emulator's Debian source packages in emulator/
and FLTK's in fltk/, each archive as its .dsc gives it, beside the scripts
and files that build them from those archives."""

import os
import shutil
import subprocess
import tarfile
import tempfile
import unittest
from pathlib import Path

from debian_sources import EMULATOR_PACKAGES, check_dscs

REPO = Path(__file__).resolve().parent.parent.parent
TOP = "Zolvan-1.00-linux-source/"


def repo_files(folder):
    """{name in the tarball's folder: path in the repository} of a folder's files."""
    return {f"{Path(folder).name}/{path.name}": f"{folder}/{path.name}"
            for path in (REPO / folder).iterdir() if path.is_file()}


# What each folder holds besides the Debian source packages: {name: path in the repository}.
FOLDERS = {
    "emulator/": ({"build-dosbox": "tools/build-dosbox", "build-dosbox-linux": "tools/build-dosbox-linux",
                   "dosbox-build-lib.sh": "tools/dosbox-build-lib.sh",
                   "dosbox-linux-runtime.c": "tools/dosbox-linux-runtime.c",
                   **repo_files("tools/dosbox-patches"), **repo_files("tools/dosbox-patches-linux"),
                   # our SDL_sound, linked into dosbox
                   **repo_files("sound")},
                  EMULATOR_PACKAGES),
    "fltk/": ({"build-fltk": "tools/build-fltk"}, ("fltk1.3",)),
}


class LinuxSourceTarball(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = Path(tempfile.mkdtemp(prefix="zolvan-source-"))
        subprocess.run(["cpack", "-B", str(cls.out), "-D", "CPACK_COMPONENTS_ALL=source"],
                       cwd=os.environ["ZOLVAN_BUILD_DIR"], check=True, stdout=subprocess.DEVNULL)
        cls.tar = tarfile.open(cls.out / (TOP[:-1] + ".tar.gz"))
        cls.members = {member.name: member for member in cls.tar.getmembers()}

    @classmethod
    def tearDownClass(cls):
        cls.tar.close()
        shutil.rmtree(cls.out, ignore_errors=True)

    def read(self, name):
        return self.tar.extractfile(self.members[name]).read()

    def test_everything_is_under_one_top_folder(self):
        self.assertEqual({name.split("/")[0] + "/" for name in self.members}, {TOP})

    def test_each_folder_holds_its_build_files_and_the_archives_each_dsc_names(self):
        for folder, (build_files, packages) in FOLDERS.items():
            with self.subTest(folder):
                names = {name[len(TOP + folder):] for name, member in self.members.items()
                         if name.startswith(TOP + folder) and member.isfile()}
                listed = check_dscs(self, names, lambda name: self.read(TOP + folder + name), packages)
                for name, path in build_files.items():
                    with self.subTest(name):
                        self.assertEqual(self.read(TOP + folder + name), (REPO / path).read_bytes())
                self.assertEqual(names, {*build_files, *listed})


if __name__ == "__main__":
    unittest.main()
