"""Folders the emulator cannot take by their own name, with the emulator
players get: one beyond the ANSI code page and one too long for MAX_PATH and
for the emulator's MOUNT. The launcher stages into and mounts their short
path, which Wine makes up, and the game runs from it all the same."""

import test_dosbox

CYRILLIC = "C:\\\u0418\u0433\u0440\u044b\\Zolvan \u0417\u0430\u0437\u043e"
# Nested the way download and library folders are: 240 characters.
LONG = "C:\\Users\\Player\\Downloads\\" + "\\".join(
    ["Old games from the attic shelf, sorted by year"] * 4) + "\\Zolvan Zazo (1998)"
LONG = LONG + "x" * (240 - len(LONG))


class FoldersThroughTheirShortPath(test_dosbox.WithTheWindowsEmulator):
    CASES = [
        # (app folder, the drive root it is started from or None, CD languages, expected language option)
        (CYRILLIC, None, ["AL"], "ver=al"),
        (LONG, None, ["FR"], "ver=fr"),
    ]

    def run_case(self, folder, root, languages, option):
        self.assertEqual(len(LONG), 240)
        app, mounted = super().run_case(folder, root, languages, option)
        # Mounted, and so reached, by a short name of its own.
        short = mounted.decode("ascii")
        self.assertNotEqual(short.lower(), folder.lower())
        self.assertLessEqual(len(short) + 1, 239)
        return app, mounted


if __name__ == "__main__":
    import unittest
    unittest.main()
