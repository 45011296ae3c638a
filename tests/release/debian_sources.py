"""The Debian source packages a release's source package carries, checked
against their .dsc files: the Windows source zip's (check_package.py) and the
Linux source tarball's (check_linux_source.py)."""

import hashlib
import re

# The Debian source packages the emulator is built from, on either system.
EMULATOR_PACKAGES = ("libsdl1.2", "zlib", "libpng1.6", "dosbox", "libogg", "libvorbis", "flac", "mpg123", "opus",
                     "opusfile", "speexdsp")


def dsc_files(text):
    """(sha256, size, name) of each file a .dsc names."""
    sums = re.search(r"^Checksums-Sha256:\n((?: .*\n)+)", text, re.M)
    if not sums:
        raise ValueError("a .dsc without Checksums-Sha256")
    return [tuple(line.split()) for line in sums.group(1).splitlines()]


def shipped(name, names):
    """Whether a file a .dsc names is to be in the package: DOSBox's Debian
    patches are not built, and not shipped; an upstream signature is, when
    the mirror served it."""
    return not (name.startswith("dosbox_") and ".debian." in name or name.endswith(".asc") and name not in names)


def check_dscs(test, names, read, packages):
    """Checks, in test, that the .dsc files among names are one of each of
    packages, and that each file they name that is shipped is there with
    the size and SHA-256 the .dsc gives; read(name) gives a file's bytes.
    Returns the .dsc files and the files they name, for the caller to
    compare with all its package holds."""
    dscs = sorted(name for name in names if name.endswith(".dsc"))
    test.assertEqual(sorted(dsc.split("_")[0] for dsc in dscs), sorted(packages), names)
    listed = set(dscs)
    for dsc in dscs:
        for digest, size, name in dsc_files(read(dsc).decode()):
            if not shipped(name, names):
                continue
            listed.add(name)
            with test.subTest(name):
                data = read(name)
                test.assertEqual((len(data), hashlib.sha256(data).hexdigest()), (int(size), digest))
    return listed
