"""The Linux program runs on glibc 2.35 (Ubuntu 22.04) and needs no library
beyond the X11, Xft and fontconfig client libraries of every desktop."""
import os
import re
import subprocess
import unittest

PROGRAM = os.environ["ZOLVAN_PROGRAM"]
OLDEST_GLIBC = (2, 35)
DESKTOP_LIBRARIES = {
    "libX11.so.6", "libXext.so.6", "libXft.so.2", "libXrender.so.1", "libXfixes.so.3",
    "libXcursor.so.1", "libXinerama.so.1", "libfontconfig.so.1",
    "libc.so.6", "libm.so.6", "ld-linux-x86-64.so.2",
}


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


class LinuxProgram(unittest.TestCase):
    def test_no_symbol_newer_than_the_oldest_glibc(self):
        versions = {tuple(int(part) for part in found.split("."))
                    for found in re.findall(r"GLIBC_([0-9.]+)\)", run("objdump", "-T", PROGRAM))}
        self.assertTrue(versions)
        self.assertLessEqual(max(versions), OLDEST_GLIBC, sorted(versions)[-3:])

    def test_needs_only_desktop_libraries(self):
        needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", run("readelf", "-d", PROGRAM)))
        self.assertTrue(needed)
        self.assertEqual(needed - DESKTOP_LIBRARIES, set())


if __name__ == "__main__":
    unittest.main()
