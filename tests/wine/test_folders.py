"""Folders DOSBox cannot take by their own name, with the real DOSBox: one
beyond the ANSI code page and one too long for MAX_PATH and for DOSBox's
MOUNT. The launcher stages into and mounts their short path, which Wine
makes up, and the game runs from it all the same."""

import re

import rig
import test_dosbox

CYRILLIC = "C:\\\u0418\u0433\u0440\u044b\\Zolvan \u0417\u0430\u0437\u043e"
# Nested the way download and library folders are: 240 characters.
LONG = "C:\\Users\\Player\\Downloads\\" + "\\".join(
    ["Old games from the attic shelf, sorted by year"] * 4) + "\\Zolvan Zazo (1998)"
LONG = LONG + "x" * (240 - len(LONG))


class FoldersThroughTheirShortPath(test_dosbox.WithRealDosbox):
    CASES = [
        # (app folder, CD languages, expected language option)
        (CYRILLIC, ["AL"], "ver=al"),
        (LONG, ["FR"], "ver=fr"),
    ]

    def run_case(self, folder, languages, option):
        self.assertEqual(len(LONG), 240)
        app, log = super().run_case(folder, languages, option)
        conf = log.read("dosbox.conf", "rb")
        mount = re.search(rb'\r\nMOUNT B "([^"\r\n]*)"\r\n', conf)
        self.assertIsNotNone(mount, conf)
        short = mount.group(1).decode("ascii")
        self.assertNotEqual(short.lower(), folder.lower())
        self.assertLessEqual(len(short) + 1, 239)
        # The mount reached the app folder under that name.
        links = dict(line.split(" -> ", 1) for line in log.read("links").splitlines())
        self.assertEqual(rig.Path(links[short]).resolve(), app.resolve())
        return app, log


if __name__ == "__main__":
    import unittest
    unittest.main()
