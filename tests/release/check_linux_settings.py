"""The Linux release's settings.txt (packaging/linux/settings.txt), as the
players' tarball carries it: UTF-8 with LF line ends, every line blank, a
comment, a [section] or a setting; what it offers, commented out, and the
two settings in use (full screen at the desktop's resolution, scaled by
OpenGL), each a value the Linux DOSBox takes."""

import re
import unittest
from pathlib import Path

from dosbox_settings import LINUX_DOSBOX_TAKES, takes

SETTINGS = Path(__file__).resolve().parent.parent.parent / "packaging" / "linux" / "settings.txt"
IN_USE = {"fullresolution": "desktop", "output": "opengl"}


class LinuxSettingsFile(unittest.TestCase):
    def test_offers_only_what_the_linux_dosbox_takes(self):
        data = SETTINGS.read_bytes()
        self.assertFalse(data.startswith(b"\xef\xbb\xbf"))
        self.assertNotIn(b"\r", data)
        self.assertTrue(data.endswith(b"\n"))
        lines = data.decode("utf-8").split("\n")[:-1]
        offered, in_use = {}, {}
        for line in lines:
            with self.subTest(line):
                setting = re.fullmatch(r"(#?)(\w+)=(.*)", line)
                self.assertTrue(setting or line == "" or line.startswith("#") or re.fullmatch(r"\[[a-z]+\]", line))
                if setting:
                    commented, key, value = setting.groups()
                    self.assertTrue(takes(LINUX_DOSBOX_TAKES, key, value), f"{key}={value}")
                    (offered if commented else in_use)[key] = value
        self.assertEqual(in_use, IN_USE)
        self.assertIn("fullscreen", offered)


if __name__ == "__main__":
    unittest.main()
