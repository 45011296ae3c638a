"""tools/apt_sources.py on apt set-ups of either format: the deb-src list
tools/build-dosbox makes of them."""

import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))

import apt_sources  # noqa: E402

SUITES = ["bookworm", "bookworm-updates", "bookworm-security"]
KEY = "/usr/share/keyrings/debian-archive-keyring.gpg"

DEB822 = f"""Types: deb
# http://snapshot.debian.org/archive/debian/20250520T000000Z
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: {KEY}

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: {KEY}
"""

# As Debian 12's installer writes it, from a netinst image with a network mirror.
INSTALLER = """#deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_ - Official amd64 NETINST with firmware 20240210-11:28]/ bookworm contrib main non-free-firmware

deb http://deb.debian.org/debian/ bookworm main non-free-firmware
deb-src http://deb.debian.org/debian/ bookworm main non-free-firmware

deb http://security.debian.org/debian-security bookworm-security main non-free-firmware
deb-src http://security.debian.org/debian-security bookworm-security main non-free-firmware

# bookworm-updates, to get updates before a point release is made;
# see https://www.debian.org/doc/manuals/debian-reference/ch02.en.html#_updates_and_backports
deb http://deb.debian.org/debian/ bookworm-updates main non-free-firmware
deb-src http://deb.debian.org/debian/ bookworm-updates main non-free-firmware
"""

CASES = [
    ("deb822 only, as this machine has it", {"sources.list.d/debian.sources": DEB822}, [
        f"deb-src [signed-by={KEY}] http://deb.debian.org/debian bookworm main",
        f"deb-src [signed-by={KEY}] http://deb.debian.org/debian bookworm-updates main",
        f"deb-src [signed-by={KEY}] http://deb.debian.org/debian-security bookworm-security main",
    ]),
    ("one-line only, as the installer writes it", {"sources.list": INSTALLER}, [
        "deb-src http://deb.debian.org/debian/ bookworm main non-free-firmware",
        "deb-src http://security.debian.org/debian-security bookworm-security main non-free-firmware",
        "deb-src http://deb.debian.org/debian/ bookworm-updates main non-free-firmware",
    ]),
    ("both, each component of a mirror once, sources.list first", {
        "sources.list": "deb http://deb.debian.org/debian/ bookworm main non-free-firmware\n",
        "sources.list.d/debian.sources": DEB822.replace("Components: main\n", "Components: main contrib\n", 1),
    }, [
        "deb-src http://deb.debian.org/debian/ bookworm main non-free-firmware",
        f"deb-src [signed-by={KEY}] http://deb.debian.org/debian bookworm contrib",
        f"deb-src [signed-by={KEY}] http://deb.debian.org/debian bookworm-updates main contrib",
        f"deb-src [signed-by={KEY}] http://deb.debian.org/debian-security bookworm-security main",
    ]),
    ("options, a DVD, other suites, disabled and ignored files", {
        "sources.list": "deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_ - DVD Binary-1]/ bookworm contrib main\n"
                        "deb [ arch=amd64 signed-by=/etc/apt/keyrings/mirror.gpg ] http://mirror.example/debian"
                        " bookworm main contrib # our mirror\n"
                        "deb http://deb.debian.org/debian bookworm-backports main\n"
                        "deb [trusted=yes] file:/srv/local ./\n",
        "sources.list.d/google-cloud-sdk.list.disabled-by-farm": "deb http://elsewhere.example bookworm main\n",
        "sources.list.d/node.sources": "Types: deb\nURIs: https://deb.nodesource.com/node_20.x\n"
                                       "Suites: nodistro\nComponents: main\n",
        "sources.list.d/off.sources": "Types: deb\nURIs: http://off.example/debian\nSuites: bookworm\n"
                                      "Components: main\nEnabled: no\n",
        "sources.list.d/security.list": "deb-src http://security.debian.org/debian-security bookworm-security main\n",
        "sources.list.d/inline.sources": "Types: deb\nURIs: http://inline.example/debian\nSuites: bookworm-updates\n"
                                         "Components: main\nSigned-By:\n -----BEGIN PGP PUBLIC KEY BLOCK-----\n .\n"
                                         " mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPEpC1\n"
                                         " -----END PGP PUBLIC KEY BLOCK-----\n",
    }, [
        "deb-src [signed-by=/etc/apt/keyrings/mirror.gpg] http://mirror.example/debian bookworm main contrib",
        "deb-src http://inline.example/debian bookworm-updates main",
        "deb-src http://security.debian.org/debian-security bookworm-security main",
    ]),
    ("no bookworm source at all", {"sources.list.d/node.sources": "Types: deb\nURIs: https://deb.nodesource.com/n\n"
                                                                  "Suites: nodistro\nComponents: main\n"}, []),
]


class AptSources(unittest.TestCase):
    def test_the_deb_src_list_of_each_set_up(self):
        for name, files, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as etc:
                for path, text in files.items():
                    (Path(etc) / path).parent.mkdir(parents=True, exist_ok=True)
                    (Path(etc) / path).write_text(text)
                self.assertEqual(apt_sources.sources(etc, SUITES, "deb-src"), expected)

    def test_bare_lines_for_the_chroot(self):
        with tempfile.TemporaryDirectory() as etc:
            (Path(etc) / "sources.list.d").mkdir()
            (Path(etc) / "sources.list.d" / "debian.sources").write_text(DEB822)
            self.assertEqual(apt_sources.sources(etc, SUITES, bare=True), [
                "deb http://deb.debian.org/debian bookworm main",
                "deb http://deb.debian.org/debian bookworm-updates main",
                "deb http://deb.debian.org/debian-security bookworm-security main",
            ])


if __name__ == "__main__":
    unittest.main()
