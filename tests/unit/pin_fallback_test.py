"""tools/build-dosbox where a pin is one the mirror does not serve: it
builds the newest version that bookworm serves instead, says so in a line,
and keys its cache by what it builds. Asks the host's mirror, as the build
does; builds nothing."""

import os
import re
import subprocess
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "tools" / "build-dosbox"


def resolve(**pins):
    env = dict(os.environ, **{f"ZOLVAN_DOSBOX_PIN_{name}": version for name, version in pins.items()})
    done = subprocess.run([str(SCRIPT), "--resolve"], env=env, capture_output=True, text=True, timeout=300)
    if done.returncode != 0:
        raise AssertionError(done.stderr)
    return done.stdout + done.stderr


def versions(said):
    return dict(re.findall(r"^  ([a-z0-9.+-]+)=(\S+)$", said, re.M))


def folder(said):
    return re.search(r"^folder: (\S+)", said, re.M).group(1)


class APinNoLongerServed(unittest.TestCase):
    def test_gives_way_to_a_served_version_said_in_a_line(self):
        pinned = resolve()
        missing = resolve(libogg="9.9.9-9")
        self.assertNotIn("no longer served", pinned)
        self.assertRegex(missing, r"(?m)^build-dosbox: libogg 9\.9\.9-9 is no longer served; building \S+")
        built = versions(missing)
        self.assertNotEqual(built["libogg"], "9.9.9-9")
        # The others stay at their pins; a served version is in the cache's key only where it is no pin.
        self.assertEqual({k: v for k, v in built.items() if k != "libogg"},
                         {k: v for k, v in versions(pinned).items() if k != "libogg"})
        if built["libogg"] == versions(pinned)["libogg"]:
            self.assertEqual(folder(missing), folder(pinned))
        else:
            self.assertNotEqual(folder(missing), folder(pinned))


if __name__ == "__main__":
    unittest.main()
