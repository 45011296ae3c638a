"""A player without a CD drive: an image of the CD in the app folder, on the
real program under Wine.

The cheap rows run without the emulator (the stand-in dosbox.exe records
what it was given): which image is taken, a digital re-release's .ins sheet
among them, and every kind of broken image (music the emulator cannot
decode too), or of image DOSBox cannot mount, each of which gets one
message naming it, ends with exit code 1 and leaves the app folder as it
was. The end-to-end
rows start the emulator players get on an ISO and on a CUE/BIN, the second
in a folder beyond the code page, and check what the game saw and what the
clean-up left."""

import re
import shutil
import struct
import sys
import tempfile
import unittest
from pathlib import Path

import rig
from cd_fixture import FOLDERS, MANIFEST, date_files, dates_told, make_cd
from cd_images import make_cue_bin, make_digital_release, make_iso, make_iso_and_music

APP = "C:\\Games\\Zolvan"
CYRILLIC = "C:\\\u0418\u0433\u0440\u044b\\Zolvan \u0417\u0430\u0437\u043e"
OLD_CONF = b"[autoexec]\r\nECHO an old one\r\n"
SECTOR = 2048


def cd_tree(scratch, **kwargs):
    """A fixture CD's tree (QEB/...) under scratch, and its files' bytes."""
    tree = Path(scratch) / "tree"
    tree.mkdir()
    return tree, make_cd(tree, read_only=False, **kwargs)


# Patching a level-1 ISO: the root's record sits in the primary volume
# descriptor; each directory's records follow one another in its extent.

def _records(image, extent, length):
    """(offset, name, extent, length) of each record of a directory."""
    at, end = extent * SECTOR, extent * SECTOR + length
    while at < end:
        size = image[at]
        if size == 0:  # records do not cross a sector: the rest is padding
            at = (at // SECTOR + 1) * SECTOR
            continue
        name_length = image[at + 32]
        name = bytes(image[at + 33:at + 33 + name_length])
        yield at, name, struct.unpack_from("<I", image, at + 2)[0], struct.unpack_from("<I", image, at + 10)[0]
        at += size


def _record(image, path):
    """The offset of the record of `path` ("QEB/ZOLQEB.EXE"), from the root."""
    root = 16 * SECTOR + 156
    extent, length = struct.unpack_from("<I", image, root + 2)[0], struct.unpack_from("<I", image, root + 10)[0]
    at = root
    for part in path.split("/"):
        for at, name, extent, length in _records(image, extent, length):
            if name.split(b";")[0] == part.encode():
                break
        else:
            raise KeyError(part)
    return at


def _set_both_endian(image, at, value):
    struct.pack_into("<I", image, at, value)
    struct.pack_into(">I", image, at + 4, value)


def patched_iso(path, patch):
    image = bytearray(path.read_bytes())
    patch(image)
    path.write_bytes(image)


def extent_past_the_end(image):
    _set_both_endian(image, _record(image, "QEB/BRIX") + 2, len(image) // SECTOR + 100)


def directory_back_into_its_parent(image):
    qeb, brix = _record(image, "QEB"), _record(image, "QEB/BRIX")
    image[brix + 2:brix + 18] = image[qeb + 2:qeb + 18]  # QEB's extent and length


def absurd_length(image):
    _set_both_endian(image, _record(image, "QEB/ZOLQEB.EXE") + 10, 0xFFFFFFF0)


class ImageScenario(unittest.TestCase):
    def setUp(self):
        self.display = self.enterContext(rig.Display())

    def lay_out(self, folder=APP, emulator="record"):
        """Fresh drives, app folder and log; a table row calls it again."""
        self.scratch = Path(tempfile.mkdtemp(prefix="zolvan-images-"))
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        rig.reset_drives()
        self.folder = folder
        self.app = rig.install_app(folder, FOLDERS, emulator=emulator)
        self.log = rig.RigLog(self.scratch / "log")

    def iso(self, name="ZOLVAN.ISO", joliet_rock_ridge=False, **kwargs):
        tree, contents = cd_tree(Path(tempfile.mkdtemp(dir=self.scratch)), **kwargs)
        make_iso(tree, self.app / name, joliet_rock_ridge=joliet_rock_ridge)
        return contents

    def cue_bin(self, stem="ZOLVAN", **kwargs):
        tree, contents = cd_tree(Path(tempfile.mkdtemp(dir=self.scratch)), **kwargs)
        make_cue_bin(tree, self.app, stem=stem)
        return contents

    def iso_and_music(self, kind="ogg", stem="ZOLVAN"):
        tree, contents = cd_tree(Path(tempfile.mkdtemp(dir=self.scratch)))
        make_iso_and_music(tree, self.app, kind, stem=stem, seconds=0.5)
        return contents

    def digital_release(self):
        tree, contents = cd_tree(Path(tempfile.mkdtemp(dir=self.scratch)))
        make_digital_release(tree, self.app, seconds=0.5)
        return contents

    def launch(self, timeout=60):
        env = {"ZZ_RIG_LOG": self.log.folder, "ZZ_RIG_DOSBOX": "true"}
        run = rig.run_launcher(self.display, self.folder + "\\Zolvan.exe", env=env, timeout=timeout)
        if self.log.started:
            self.assertTrue(self.log.wait_until_ended(30))
        return run

    def cd_mount_line(self):
        conf = self.log.read("dosbox.conf", "rb").decode("cp1252")
        return [line for line in conf.split("\r\n") if "MOUNT " in line and not line.startswith("MOUNT B ")][0]

    def image_path(self, name):
        return self.folder + "\\" + name


class WhichImage(ImageScenario):
    def test_the_image_is_staged_from_and_mounted_at_d(self):
        cases = [
            # (what lies in the app folder, the image mounted)
            ("a level-1 ISO", lambda: self.iso(), "ZOLVAN.ISO"),
            ("an ISO with Joliet and Rock Ridge, named in lower case",
             lambda: self.iso("zolvan.iso", joliet_rock_ridge=True, languages=["FR"]), "zolvan.iso"),
            ("a CUE/BIN beside a lone .bin and an .img", self.cue_bin_among_strays, "ZOLVAN.cue"),
            ("a digital re-release: GAME.INS, GAME.GOG and Track02.ogg", self.digital_release, "GAME.INS"),
        ]
        for case, arrange, mounted in cases:
            with self.subTest(case):
                self.lay_out()
                contents = arrange()
                before = {p.name: p.read_bytes() for p in self.app.iterdir() if p.is_file()}
                run = self.launch()
                self.assertEqual(run.messages, [], run.wine_said)
                self.assertEqual(run.exit_code, 0)
                self.assertEqual(self.cd_mount_line(), f'IMGMOUNT D "{self.image_path(mounted)}" -t iso')
                staged = self.log.read("staged").splitlines()
                # What lay there (but the stand-in dosbox.exe), the image's files and dosbox.conf.
                self.assertEqual(len(staged), len(before) - 1 + len(contents) + 1, staged)
                for relative, content in contents.items():
                    self.assertEqual((self.app / relative).read_bytes(), content, relative)
                for name, content in before.items():
                    self.assertEqual((self.app / name).read_bytes(), content, f"{name} was changed")

    def test_the_copies_keep_the_images_dates(self):
        for kind, make in (("ISO", lambda tree: make_iso(tree, self.app / "ZOLVAN.ISO")),
                           ("CUE/BIN", lambda tree: make_cue_bin(tree, self.app))):
            with self.subTest(kind):
                self.lay_out()
                tree, contents = cd_tree(self.scratch)
                dates = date_files(tree)
                make(tree)
                run = self.launch()
                self.assertEqual((run.messages, run.exit_code), ([], 0), run.wine_said)
                copied = {relative: int((self.app / relative).stat().st_mtime) for relative in contents}
                print(f"\ncopies from the {kind}: {dates_told(copied.values())}", file=sys.stderr)
                self.assertEqual(copied, {relative: dates[relative] for relative in contents})

    def cue_bin_among_strays(self):
        contents = self.cue_bin()
        (self.app / "OTHER.BIN").write_bytes(b"\0" * 4096)
        (self.app / "DISK.IMG").write_bytes(b"\0" * 4096)
        return contents

    def test_a_cd_in_a_drive_beats_an_image(self):
        self.lay_out()
        self.iso(languages=["AL"])
        root = self.scratch / "cd"
        root.mkdir()
        make_cd(root, languages=["USA"])
        rig.map_drive("e", root)
        run = self.launch()
        self.assertEqual(run.messages, [], run.wine_said)
        self.assertEqual(self.cd_mount_line(), "MOUNT E E:\\ -t cdrom -usecd 1 -ioctl")
        self.assertTrue((self.app / "MISC" / "USA.BIN").exists())
        self.assertFalse((self.app / "MISC" / "AL.BIN").exists(), "staged from the image")


def broken(problem):
    return lambda image: (f"The CD image {image} cannot be read: {problem}. Zolvan Zazo cannot start from it.\r\n\r\n"
                          "Please make the image anew from the CD of Zolvan Zazo, or insert the CD, and start "
                          "Zolvan.exe again.")


def iso_then(patch):
    def arrange(test):
        test.iso()
        patched_iso(test.app / "ZOLVAN.ISO", patch)
        return "ZOLVAN.ISO"
    return arrange


def cut_short(test):
    test.iso()
    path = test.app / "ZOLVAN.ISO"
    path.write_bytes(path.read_bytes()[:len(path.read_bytes()) // 2])
    return "ZOLVAN.ISO"


def not_an_image(test):
    (test.app / "Zolvan.iso").write_bytes(b"Zolvan Zazo, a game on CD\r\n" * 2000)
    return "Zolvan.iso"


def without_the_game(test):
    tree = test.scratch / "other"
    (tree / "QEB").mkdir(parents=True)
    (tree / "QEB" / "README.TXT").write_bytes(b"not the game\r\n")
    make_iso(tree, test.app / "OTHER.ISO")
    return "OTHER.ISO"


def cue_naming_a_missing_file(test):
    test.cue_bin()
    (test.app / "ZOLVAN.bin").unlink()
    return "ZOLVAN.cue"


def garbled_music(test):
    test.iso_and_music(kind="wav")
    (test.app / "ZOLVAN (Track 2).wav").write_bytes(b"Zolvan Zazo, track 2\r\n" * 2000)
    return "ZOLVAN.cue"


def cue_garbage(test):
    (test.app / "ZOLVAN.CUE").write_bytes(b"\x89PNG\r\n\x1a\n" + bytes(range(256)) * 8)
    return "ZOLVAN.CUE"


def two_images(test):
    test.iso("b.ISO")
    test.cue_bin(stem="a")
    return None


def a_second_sheet_beside_one_naming_an_iso(test):
    test.iso_and_music(stem="a")
    test.cue_bin(stem="b")
    return None


def unplayable_files(*names):
    """The files of an image DOSBox cannot mount; the first is the one named."""
    def arrange(test):
        for name in names:
            (test.app / name).write_bytes(b"\0" * 2352 * 4)
        return names[0]
    return arrange


def several(*names):
    return lambda image: (f"The folder {APP} holds more than one CD image:\r\n" + "".join(f"{n}\r\n" for n in names)
                          + "\r\nZolvan Zazo plays from one image only. Please keep the image of the Zolvan Zazo CD "
                          "in the folder, move the others elsewhere, and start Zolvan.exe again.")


def unplayable(image):
    return (f"The file {image} is a CD image of a kind that DOSBox cannot play, so Zolvan Zazo cannot start. "
            "DOSBox plays an ISO image, or a CUE sheet together with the files it names, such as a BIN file.\r\n\r\n"
            "Please make a CUE/BIN or ISO image from the CD of Zolvan Zazo, or, for a BIN file, keep its CUE sheet "
            "beside it, or insert the CD, and start Zolvan.exe again.")


class BrokenImages(ImageScenario):
    ROWS = [
        # (what is wrong, arrange(test) -> the image's name, the message for its Windows path)
        ("cut short", cut_short, broken("it ends before the end of the CD it describes")),
        ("not an image at all", not_an_image, broken("it is not an image of a CD")),
        ("a directory's extent past the end", iso_then(extent_past_the_end),
         broken("its directories point outside the image")),
        ("a directory pointing back into its parent", iso_then(directory_back_into_its_parent),
         broken("a directory in it contains itself")),
        ("an absurd length", iso_then(absurd_length), broken("it gives lengths that no CD can hold")),
        ("a CUE naming a file that is missing", cue_naming_a_missing_file,
         lambda image: (f"The CD image {image} names the file ZOLVAN.bin, which is not in {APP}, so Zolvan "
                        "Zazo cannot start.\r\n\r\nPlease put ZOLVAN.bin beside the image, and start Zolvan.exe "
                        "again.")),
        ("a CUE naming music that is garbled", garbled_music,
         lambda image: (f"The CD image {image} names the music file ZOLVAN (Track 2).wav, which DOSBox cannot "
                        "play: it is not an Ogg Vorbis, Opus, FLAC, MP3, WAV or AIFF file, its sound is stored in a "
                        "way DOSBox does not decode (more than eight channels, or a WAV or AIFF file compressed in "
                        "another way), or it is damaged. Zolvan Zazo cannot start from it.\r\n\r\nPlease put the track in its place as an OGG, OPUS, "
                        "FLAC, MP3, WAV or AIFF file, or make the image anew from the CD of Zolvan Zazo, or insert "
                        "the CD, and start Zolvan.exe again.")),
        ("a CUE that is garbage", cue_garbage, broken("it is not a CUE sheet that DOSBox can read")),
        ("an image without the game", without_the_game,
         lambda image: (f"The CD image {image} is not of the Zolvan Zazo CD: it holds no \\QEB\\ZOLQEB.EXE, so "
                        "the game cannot start.\r\n\r\nPlease put an image of the Zolvan Zazo CD in its place, or "
                        "insert the CD, and start Zolvan.exe again.")),
        ("two images", two_images, several("a.cue", "b.ISO")),
        ("a second sheet beside one naming an ISO", a_second_sheet_beside_one_naming_an_iso, several("a.cue", "b.cue")),
        # Images DOSBox cannot mount, with the files their makers write.
        ("a CloneCD image", unplayable_files("Zolvan.ccd", "Zolvan.img", "Zolvan.sub"), unplayable),
        ("an Alcohol image", unplayable_files("ZOLVAN.MDF", "ZOLVAN.MDS"), unplayable),
        ("a Nero image", unplayable_files("Zolvan.nrg"), unplayable),
        ("a CHD", unplayable_files("Zolvan.chd"), unplayable),
        ("a dump's BINs without their sheet",
         unplayable_files("Zolvan Zazo (Track 1).bin", "Zolvan Zazo (Track 2).bin"), unplayable),
    ]

    def test_each_gets_one_message_naming_it_and_nothing_changes(self):
        for fault, arrange, message in self.ROWS:
            with self.subTest(fault):
                self.lay_out()
                name = arrange(self)
                (self.app / "dosbox.conf").write_bytes(OLD_CONF)
                before, _ = rig.tree(self.app)
                run = self.launch()
                self.assertEqual(run.messages, [message(name and self.image_path(name))])
                self.assertEqual(run.exit_code, 1)
                self.assertFalse(self.log.started, "the emulator started")
                after, _ = rig.tree(self.app)
                self.assertEqual(after, before, "files staged or changed")


class PlaysFromAnImage(unittest.TestCase):
    """With the emulator players get: an ISO, and a CUE/BIN in a folder
    beyond the code page, whose short path the emulator is given."""

    CASES = [(APP, "iso"), (CYRILLIC, "cue")]

    def test_the_game_runs_from_b_with_the_image_at_d_and_the_clean_up_leaves_what_was_there(self):
        for folder, kind in self.CASES:
            with self.subTest(folder=folder, kind=kind):
                self.run_case(folder, kind)

    def run_case(self, folder, kind):
        scratch = Path(tempfile.mkdtemp(prefix="zolvan-images-"))
        self.addCleanup(shutil.rmtree, scratch, ignore_errors=True)
        rig.reset_drives()
        app = rig.install_app(folder, FOLDERS, emulator="windows")
        tree, contents = cd_tree(scratch)
        if kind == "iso":
            make_iso(tree, app / "ZOLVAN.ISO")
        else:
            make_cue_bin(tree, app, seconds=1)
        (app / "SAVE.DAT").write_bytes(b"level 7")
        (app / "SCREEN.TXT").write_bytes(b"")  # the stand-in game copies the emulator's screen into it
        (app / "MSCDEX.TXT").write_bytes(b"")  # and writes there what MSCDEX shows of the CD
        before, _ = rig.tree(app)

        with rig.Display() as display:
            run = rig.run_launcher(display, folder + "\\Zolvan.exe")
            self.assertEqual(run.messages, [], run.wine_said)
            self.assertEqual(run.exit_code, 0)
            self.assertTrue(rig.wait_for_wine(180), "the emulator did not end")

        conf = (app / "dosbox.conf").read_bytes()
        mount = re.search(rb'\r\nIMGMOUNT D "([^"\r\n]*)" -t iso\r\n', conf)
        self.assertIsNotNone(mount, conf)
        mounted = mount.group(1).replace(b"%%", b"%")
        in_code_page = folder == APP
        if not in_code_page:
            self.assertTrue(mounted.isascii() and mounted.upper().endswith(b".CUE"), mounted)
        # Rows the emulator filled to the edge go on in the next one.
        rows = (app / "SCREEN.TXT").read_bytes().split(b"\r\n")
        screen = b"".join(row + (b"" if len(row) == 80 else b"\n") for row in rows).split(b"\n")
        self.assertIn(b"MSCDEX installed.", screen)
        self.assertIn(b"Drive D is mounted as " + mounted, screen)
        self.assertEqual((app / "ZOLVAN.INI").read_bytes(), b"tail= ver=usa\r\ndrive=B\r\ndir=\\\r\n")
        # The image is MSCDEX's CD drive, and its files are read through it.
        found = dict(line.split("=", 1) for line in (app / "MSCDEX.TXT").read_text("latin-1").splitlines())
        first_line = contents["HMIDET.386"].split(b"\r\n")[0].decode()
        self.assertEqual(found, {"cd": "D", "cdcheck": "ADAD", "cdfile": first_line})

        # No staged file left; the image and the player's files untouched.
        after, _ = rig.tree(app)
        said = {"stdout.txt"} if in_code_page else set()  # see test_dosbox
        self.assertEqual(set(after), set(before) | {"dosbox.conf", "ZOLVAN.INI"} | said)
        for name, content in before.items():
            if name not in ("SCREEN.TXT", "MSCDEX.TXT"):
                self.assertEqual(after[name], content, f"{name} was changed")
        return app, mounted


if __name__ == "__main__":
    unittest.main()
