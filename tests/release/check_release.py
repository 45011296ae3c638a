"""Checks of the 32-bit release program, read with pefile: that Windows 2000
can load and run it, and that its resources are the ones players should see;
and that Windows 2000 can load the emulator the release carries.

ZOLVAN_EXE names the program, ZOLVAN_DOSBOX_DIR the emulator's folder; run
with a Python that has pefile (Debian's /usr/bin/python3 with python3-pefile).
"""

import os
import re
import struct
import unittest
import xml.dom.minidom
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import pefile

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent
IMPORTS_FILE = HERE / "windows2000-imports.txt"
SPLASH_GIF = REPO / "resources" / "splash.gif"
RCDATA_SPLASH = 101  # windows/resource_ids.h
MANIFEST = REPO / "resources" / "zolvan.manifest"
# msvcrt.dll's 64-bit-time family, which came with Windows XP's msvcrt.dll:
# _fstat64, _time64, _localtime64, _findfirst64, _utime64 and their kin.
TIME64_FAMILY = re.compile(r"_(w?stat|fstat|time|localtime|gmtime|w?ctime|mk(gm)?time|w?find(first|next)"
                           r"|w?utime|futime|ftime|difftime)64(i32)?(_s)?")


def load_allowed_imports(path=IMPORTS_FILE):
    """{dll (lower case): {function: minimum Windows}} from the list file."""
    allowed = {}
    dll = None
    for number, raw in enumerate(path.read_text().splitlines(), 1):
        line = raw.split("#", 1)[0].rstrip()
        if not line:
            continue
        if line.startswith("[") and line.endswith("]"):
            dll = line[1:-1].strip().lower()
            allowed.setdefault(dll, {})
            continue
        name, _, minimum = line.partition(" ")
        if dll is None or not minimum.strip():
            raise ValueError(f"{path.name}:{number}: expected '<function> <minimum Windows>' under a [dll]")
        allowed[dll][name] = minimum.strip()
    return allowed


def imports_of(pe):
    """[(dll lower case, function name or '#ordinal')], plain and delay-loaded."""
    found = []
    for attr in ("DIRECTORY_ENTRY_IMPORT", "DIRECTORY_ENTRY_DELAY_IMPORT"):
        for entry in getattr(pe, attr, []):
            dll = entry.dll.decode().lower()
            for symbol in entry.imports:
                name = symbol.name.decode() if symbol.name else f"#{symbol.ordinal}"
                found.append((dll, name))
    return found


def resource(pe, type_id, name_id):
    """[(language id, bytes)] of one resource."""
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id != type_id:
            continue
        for name in kind.directory.entries:
            if name.id == name_id:
                return [(lang.id, pe.get_data(lang.data.struct.OffsetToData, lang.data.struct.Size))
                        for lang in name.directory.entries]
    return []


def resource_names(pe, type_id):
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id == type_id:
            return [name.id for name in kind.directory.entries]
    return []


def manifest_execution_levels(pe):
    """The requestedExecutionLevel elements of the program's manifests, as
    attribute dicts: what Vista and later ask the user for before it starts."""
    v3 = "{urn:schemas-microsoft-com:asm.v3}"
    levels = []
    for _, data in resource(pe, pefile.RESOURCE_TYPE["RT_MANIFEST"], 1):
        root = ElementTree.fromstring(data)
        levels += [level.attrib for level in
                   root.findall(f"{v3}trustInfo/{v3}security/{v3}requestedPrivileges/{v3}requestedExecutionLevel")]
    return levels


def assert_windows_2000_loads(test, pe, bundled=None):
    """A 32-bit GUI program or a DLL, asking for no newer system than Windows
    2000, importing only what it has; bundled: a DLL shipped beside it, whose
    own exports stand in for the list."""
    header = pe.OPTIONAL_HEADER
    test.assertEqual(pe.FILE_HEADER.Machine, pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"])
    test.assertEqual(header.Magic, pefile.OPTIONAL_HEADER_MAGIC_PE)
    if not pe.is_dll():
        # A DLL's subsystem is not read when it is loaded.
        test.assertEqual(header.Subsystem, pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"])
    # The loader refuses a file that asks for a newer system than itself.
    for field in ("OperatingSystemVersion", "SubsystemVersion"):
        version = (getattr(header, f"Major{field}"), getattr(header, f"Minor{field}"))
        test.assertLessEqual(version, (5, 0), field)

    allowed = load_allowed_imports()
    if bundled:
        name = Path(bundled.name).name.lower()
        pe_bundled = pefile.PE(str(bundled))
        allowed[name] = {export.name.decode(): "bundled" for export in pe_bundled.DIRECTORY_ENTRY_EXPORT.symbols
                         if export.name}
    found = imports_of(pe)
    test.assertTrue(found, "no imports read: the file is not what it seems")
    time64 = sorted(name for dll, name in found if dll == "msvcrt.dll" and TIME64_FAMILY.fullmatch(name))
    test.assertEqual(time64, [], "msvcrt.dll's 64-bit-time family, which Windows 2000 lacks")
    unknown_dlls = sorted({dll for dll, _ in found} - set(allowed))
    test.assertEqual(unknown_dlls, [], "DLLs that Windows 2000 may not ship")
    missing = sorted(f"{dll}!{name}" for dll, name in found if name not in allowed[dll])
    test.assertEqual(missing, [], f"functions not in {IMPORTS_FILE.name}")


class ReleaseProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(os.environ["ZOLVAN_EXE"])

    def test_is_a_32_bit_windows_program_that_windows_2000_loads(self):
        assert_windows_2000_loads(self, self.pe)

    def test_icon_is_one_32_by_32_image_in_16_colours(self):
        groups = resource_names(self.pe, pefile.RESOURCE_TYPE["RT_GROUP_ICON"])
        self.assertEqual(len(groups), 1)
        [(_, group)] = resource(self.pe, pefile.RESOURCE_TYPE["RT_GROUP_ICON"], groups[0])
        reserved, kind, count = struct.unpack_from("<HHH", group)
        self.assertEqual((reserved, kind, count), (0, 1, 1))
        width, height, colours, _, planes, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", group, 6)
        self.assertEqual((width, height, colours), (32, 32, 16))
        # The image itself: a DIB twice as high as the icon (colours, then mask).
        [(_, image)] = resource(self.pe, pefile.RESOURCE_TYPE["RT_ICON"], icon_id)
        self.assertEqual(len(image), size)
        _, dib_width, dib_height, dib_planes, dib_bits = struct.unpack_from("<IiiHH", image)
        self.assertEqual((dib_width, dib_height, dib_planes, dib_bits), (32, 64, 1, 4))

    def test_version_is_1_00_in_us_english_unicode(self):
        pe = self.pe
        fixed = pe.VS_FIXEDFILEINFO[0]
        self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS), (0x00010000, 0))
        self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS), (0x00010000, 0))
        tables = [table for info in pe.FileInfo[0] if info.Key == b"StringFileInfo"
                  for table in info.StringTable]
        self.assertEqual([t.LangID for t in tables], [b"040904B0"])
        strings = tables[0].entries
        self.assertEqual(strings.get(b"FileVersion"), b"1.00")
        self.assertEqual(strings.get(b"ProductVersion"), b"1.00")
        translations = [var.entry for info in pe.FileInfo[0] if info.Key == b"VarFileInfo"
                        for var in info.Var]
        self.assertEqual(translations, [{b"Translation": "0x0409 0x04b0"}])

    def test_splash_picture_is_the_repository_gif(self):
        [(_, data)] = resource(self.pe, pefile.RESOURCE_TYPE["RT_RCDATA"], RCDATA_SPLASH)
        self.assertEqual(data, SPLASH_GIF.read_bytes())
        self.assertEqual(data[:6], b"GIF89a")
        self.assertEqual(struct.unpack_from("<HH", data, 6), (360, 234))

    def test_one_manifest_that_runs_as_invoker_and_xp_reads_safely(self):
        # A second one (such as a toolchain's default) could be the one Windows reads.
        kind = pefile.RESOURCE_TYPE["RT_MANIFEST"]
        self.assertEqual(resource_names(self.pe, kind), [1])
        [(_, data)] = resource(self.pe, kind, 1)
        self.assertEqual(data, MANIFEST.read_bytes())

        root = ElementTree.fromstring(data)
        self.assertEqual(root.tag, "{urn:schemas-microsoft-com:asm.v1}assembly")
        self.assertEqual(manifest_execution_levels(self.pe), [{"level": "asInvoker", "uiAccess": "false"}])
        # XP SP2 restarts on an element that declares one namespace twice.
        for element in xml.dom.minidom.parseString(data).getElementsByTagName("*"):
            declared = [value for name, value in element.attributes.items()
                        if name == "xmlns" or name.startswith("xmlns:")]
            self.assertEqual(len(declared), len(set(declared)), element.tagName)


class BundledEmulator(unittest.TestCase):
    def test_windows_2000_loads_it(self):
        folder = Path(os.environ["ZOLVAN_DOSBOX_DIR"])
        for name, bundled in [("dosbox.exe", folder / "SDL.dll"), ("SDL.dll", None)]:
            with self.subTest(name):
                pe = pefile.PE(str(folder / name))
                self.assertEqual(pe.is_dll(), name.endswith(".dll"))
                assert_windows_2000_loads(self, pe, bundled)


if __name__ == "__main__":
    unittest.main()
