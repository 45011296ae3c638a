"""The stand-in drive (standin_drive.c) as the programs under test meet it,
checked from a python3 that has it loaded. The library reads its settings
once, as a process starts: this module makes the disc (a tiny data track,
then a 2 s tone after the usual 2 s pregap, in one BIN) and runs itself
again with the drive loaded at 8x, /dev/cdrom linked to /dev/sr0; settings
of other drives are asked of short-lived probes of this file.

Run by ctest as linux_standin_drive, under tools/contain for its mount."""

import ctypes
import errno
import fcntl
import json
import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.append(str(HERE.parent / "wine"))

import cd_images  # noqa: E402
import standin_drive  # noqa: E402

SECTOR, RAW = 2048, 2352
LEAD_IN = 150
SPEED = 8
DEVICE, LINK = "/dev/sr0", "/dev/cdrom"
CATALOG = "0123456789012"
LOADED = "STANDIN_DRIVE_CUE" in os.environ

# <linux/cdrom.h> and <linux/fs.h>
CDROMPAUSE, CDROMRESUME, CDROMPLAYMSF, CDROMREADTOCHDR, CDROMREADTOCENTRY = 0x5301, 0x5302, 0x5303, 0x5305, 0x5306
CDROMSTOP, CDROMSUBCHNL, CDROMREADMODE1, CDROMREADAUDIO, CDROMREADRAW = 0x5307, 0x530B, 0x530D, 0x530E, 0x5314
CDROM_GET_MCN, CDROM_DRIVE_STATUS, CDROM_DISC_STATUS, CDROM_GET_CAPABILITY = 0x5311, 0x5326, 0x5327, 0x5331
BLKSSZGET, BLKGETSIZE64 = 0x1268, 0x80081272
CDROM_LBA, CDROM_MSF, CDROM_LEADOUT = 1, 2, 0xAA
CDS_DISC_OK, CDS_MIXED = 4, 105
CDC_PLAY_AUDIO, CDC_DVD = 0x100, 0x8000
AUDIO_PLAY, AUDIO_PAUSED, AUDIO_NO_STATUS = 0x11, 0x12, 0x15
TOC_ENTRY = "BBBxiB3x"  # track, adr | ctrl << 4, format, address, data mode
SUBCHANNEL = "BBBBB3xii"  # format, status, adr | ctrl << 4, track, index, absolute, relative
READ_AUDIO = "iB3xi4xP"  # address, format, frames, buffer


def msf(lba):
    frames = lba + LEAD_IN
    return frames // 4500, frames // 75 % 60, frames % 75


def address(value, form):
    """A union cdrom_addr as an int, for struct."""
    if form == CDROM_LBA:
        return value
    minute, second, frame = msf(value)
    return int.from_bytes(bytes([minute, second, frame, 0]), "little")


def toc_entry(fd, track, form):
    entry = bytearray(struct.pack(TOC_ENTRY, track, 0, form, 0, 0))
    fcntl.ioctl(fd, CDROMREADTOCENTRY, entry)
    _, adr_ctrl, _, where, _ = struct.unpack(TOC_ENTRY, entry)
    return adr_ctrl >> 4, where


def read_audio(fd, lba, frames, form=CDROM_LBA):
    into = ctypes.create_string_buffer(frames * RAW)
    fcntl.ioctl(fd, CDROMREADAUDIO, struct.pack(READ_AUDIO, address(lba, form), form, frames, ctypes.addressof(into)))
    return into.raw


def read_one(fd, lba, request):
    """CDROMREADRAW or CDROMREADMODE1: the address goes in the buffer."""
    buffer = bytearray(RAW)
    buffer[:3] = bytes(msf(lba))
    fcntl.ioctl(fd, request, buffer)
    return bytes(buffer[:RAW if request == CDROMREADRAW else SECTOR])


def play(fd, start, end):
    fcntl.ioctl(fd, CDROMPLAYMSF, bytes([*msf(start), *msf(end)]))


def subchannel(fd, form=CDROM_MSF):
    """(status, track, index, absolute, relative), addresses as ints in the
    format asked for (an MSF as m * 4500 + s * 75 + f)."""
    out = bytearray(struct.pack(SUBCHANNEL, form, 0, 0, 0, 0, 0, 0))
    fcntl.ioctl(fd, CDROMSUBCHNL, out)
    _, status, _, track, index, absolute, relative = struct.unpack(SUBCHANNEL, out)
    if form == CDROM_MSF:
        absolute, relative = (sum(b * s for b, s in zip(v.to_bytes(4, "little", signed=True), (4500, 75, 1)))
                              for v in (absolute, relative))
    return status, track, index, absolute, relative


def error_name(call):
    try:
        call()
    except OSError as error:
        return errno.errorcode[error.errno]
    return "ok"


class Disc:
    """The disc the drive holds, as the BIN lays it out."""

    def __init__(self, cue):
        self.cue = Path(cue)
        self.bin = self.cue.with_suffix(".bin").read_bytes()
        fd = os.open(DEVICE, os.O_RDONLY)
        try:
            self.audio_start = toc_entry(fd, 2, CDROM_LBA)[1]
            self.lead_out = toc_entry(fd, CDROM_LEADOUT, CDROM_LBA)[1]
        finally:
            os.close(fd)
        self.data_sectors = self.audio_start - LEAD_IN  # the pregap follows the data track

    def raw(self, lba):
        return self.bin[lba * RAW:(lba + 1) * RAW]

    def user_data(self, lba):
        return self.raw(lba)[16:16 + SECTOR]

    def audio(self, lba, frames):
        at = (self.data_sectors + lba - self.audio_start) * RAW
        return self.bin[at:at + frames * RAW]


def make_disc(folder):
    """The sheet of a disc whose data track has an odd count of sectors, so
    that its last sector shares a page with the first of the pregap."""
    tree = folder / "tree"
    (tree / "QEB").mkdir(parents=True)
    (tree / "QEB" / "ZOLQEB.EXE").write_bytes(b"MZ" + bytes(100))
    for size in (1, SECTOR + 1):  # a file one sector longer
        (tree / "QEB" / "FILLER.DAT").write_bytes(bytes(size))
        if cd_images.make_iso(tree, folder / "parity.iso").stat().st_size // SECTOR % 2:
            break
    else:
        raise AssertionError("no tree of an odd count of sectors")
    cd_images.make_cue_bin(tree, data_only_sheet(folder).parent, tone_hz=None)
    cue = cd_images.make_cue_bin(tree, folder / "disc", tone_hz=440.0, seconds=2.0)
    cue.write_bytes(f"CATALOG {CATALOG}\r\n".encode() + cue.read_bytes())
    return cue


def data_only_sheet(folder):
    """Beside the disc, the same data track alone: its last page holds one sector."""
    return Path(folder) / "data-only" / "ZOLVAN.cue"


def probe(operations):
    """Runs in a drive of other settings: each operation's outcome."""
    outcomes = []
    for operation in operations:
        name, _, argument = operation.partition(" ")
        if name == "open":
            outcomes.append(error_name(lambda: os.close(os.open(DEVICE, os.O_RDONLY))))
        elif name == "access":
            outcomes.append(os.access(DEVICE, os.R_OK))
        elif name == "stat":
            outcomes.append(stat.S_ISBLK(os.stat(DEVICE).st_mode))
        elif name == "tail":  # bytes of a cooked read from the last sector on
            fd = os.open(DEVICE, os.O_RDONLY)
            try:
                last = os.lseek(fd, 0, os.SEEK_END) - SECTOR
                got = []
                outcome = error_name(lambda: got.append(os.pread(fd, 3 * SECTOR, last)))
                outcomes.append(len(got[0]) if got else outcome)
            finally:
                os.close(fd)
        else:
            fd = os.open(DEVICE, os.O_RDONLY | os.O_DIRECT)
            try:
                lba = int(argument)
                action = {"direct": lambda: os.pread(fd, SECTOR, lba * SECTOR),
                          "audio": lambda: read_audio(fd, lba, 1),
                          "play": lambda: play(fd, lba, lba + 75)}[name]
                outcomes.append(error_name(action))
            finally:
                os.close(fd)
    return outcomes


def load_tests(loader, tests, pattern):
    return loader.loadTestsFromTestCase(WithTheDrive if LOADED else Loading)


class Loading(unittest.TestCase):
    def test_with_the_drive_loaded(self):
        scratch = Path(tempfile.mkdtemp(prefix="zolvan-drive-"))
        self.addCleanup(shutil.rmtree, scratch, ignore_errors=True)
        cue = make_disc(scratch)
        env = {**standin_drive.without_drive(os.environ),
               **standin_drive.environment(cue, speed=SPEED, link=LINK, log=scratch / "drive.log")}
        result = subprocess.run([sys.executable, "-m", "unittest", "-v", Path(__file__).stem], cwd=HERE, env=env)
        self.assertEqual(result.returncode, 0, "the checks with the drive loaded failed (above)")


class WithTheDrive(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.disc = Disc(os.environ["STANDIN_DRIVE_CUE"])

    def open(self, path=DEVICE, flags=0):
        fd = os.open(path, os.O_RDONLY | flags)
        self.addCleanup(os.close, fd)
        return fd

    def records(self):
        """What the drive logged of this process."""
        return [r for r in standin_drive.read_log(os.environ["STANDIN_DRIVE_LOG"]) if r.pid == os.getpid()]

    def test_the_device_as_a_file(self):
        device = os.stat(DEVICE)
        self.assertEqual((stat.S_IFMT(device.st_mode), stat.S_IMODE(device.st_mode)), (stat.S_IFBLK, 0o660))
        self.assertEqual((os.major(device.st_rdev), os.minor(device.st_rdev)), (11, 0))
        self.assertEqual((device.st_uid, device.st_gid), (0, self.cdrom_gid()))
        self.assertTrue(stat.S_ISLNK(os.lstat(LINK).st_mode))
        self.assertEqual(os.readlink(LINK), "sr0")
        self.assertEqual(os.path.realpath(LINK), DEVICE)
        self.assertEqual(os.stat(LINK).st_rdev, device.st_rdev)
        fd = self.open(LINK)
        self.assertTrue(stat.S_ISBLK(os.fstat(fd).st_mode))
        self.assertEqual(os.pread(fd, 6, 16 * SECTOR), b"\x01CD001")
        self.assertEqual(error_name(lambda: os.open(DEVICE, os.O_RDWR)), "EROFS")

    @staticmethod
    def cdrom_gid():
        import grp
        try:
            return grp.getgrnam("cdrom").gr_gid
        except KeyError:
            return 24

    def test_the_table_of_contents(self):
        fd = self.open()
        header = bytearray(2)
        fcntl.ioctl(fd, CDROMREADTOCHDR, header)
        self.assertEqual(tuple(header), (1, 2))
        d = self.disc
        for track, start, control in ((1, 0, 4), (2, d.data_sectors + LEAD_IN, 0), (CDROM_LEADOUT, d.lead_out, 0)):
            for form in (CDROM_LBA, CDROM_MSF):
                with self.subTest(track=track, form=form):
                    self.assertEqual(toc_entry(fd, track, form), (control, address(start, form)))
        self.assertEqual(d.lead_out, d.audio_start + 150)  # the 2 s tone
        self.assertEqual(error_name(lambda: toc_entry(fd, 3, CDROM_LBA)), "EIO")
        size = bytearray(8)
        fcntl.ioctl(fd, BLKGETSIZE64, size)
        self.assertEqual(struct.unpack("Q", size)[0], d.lead_out * SECTOR)
        self.assertEqual(os.lseek(fd, 0, os.SEEK_END), d.lead_out * SECTOR)
        self.assertEqual(fcntl.ioctl(fd, BLKSSZGET, struct.pack("i", 0)), struct.pack("i", SECTOR))
        self.assertEqual(fcntl.ioctl(fd, CDROM_DISC_STATUS), CDS_MIXED)
        self.assertEqual(fcntl.ioctl(fd, CDROM_DRIVE_STATUS, 0x7FFFFFFF), CDS_DISC_OK)
        self.assertEqual(fcntl.ioctl(fd, CDROM_GET_CAPABILITY) & (CDC_PLAY_AUDIO | CDC_DVD), CDC_PLAY_AUDIO | CDC_DVD)
        self.assertEqual(fcntl.ioctl(fd, CDROM_GET_MCN, bytes(14)), CATALOG.encode() + b"\0")

    def test_block_reads(self):
        d = self.disc
        last = d.data_sectors - 1  # its page holds the pregap's first sector
        cases = (
            # what, flags, first sector, sectors, what comes back
            ("the volume descriptor", 0, 16, 1, d.user_data(16)),
            ("the data track's last sector, whose page fails", 0, last, 1, "EIO"),
            ("the same, its good pages first", 0, last - 2, 3, d.user_data(last - 2) + d.user_data(last - 1)),
            ("the data track's last sector, direct", os.O_DIRECT, last, 1, d.user_data(last)),
            ("the pregap, direct", os.O_DIRECT, last + 1, 1, "EIO"),
            ("an audio sector", os.O_DIRECT, d.audio_start, 1, "EIO"),
            ("past the end", 0, d.lead_out, 1, b""),
        )
        for what, flags, first, count, expected in cases:
            with self.subTest(what):
                fd = self.open(flags=flags)
                got = []
                outcome = error_name(lambda: got.append(os.pread(fd, count * SECTOR, first * SECTOR)))
                self.assertEqual(got[0] if got else outcome, expected)
        fd = self.open(flags=os.O_DIRECT)
        self.assertEqual(error_name(lambda: os.pread(fd, SECTOR, 16 * SECTOR + 512)), "EINVAL")
        self.assertEqual(fcntl.fcntl(fd, fcntl.F_GETFL) & os.O_DIRECT, os.O_DIRECT)

    def test_a_copy_reads_on_where_the_original_left(self):
        def over_null(copy):
            """dup2 or dup3 onto a descriptor that was another file's."""
            def make(fd):
                target = os.open(os.devnull, os.O_RDONLY)
                copy(fd, target)
                return target
            return make

        copies = (
            ("dup (F_DUPFD_CLOEXEC)", os.dup),
            ("dup2", over_null(lambda fd, target: os.dup2(fd, target, inheritable=True))),
            ("dup3", over_null(lambda fd, target: os.dup2(fd, target, inheritable=False))),
        )
        for what, make_copy in copies:
            with self.subTest(what):
                fd = os.open(DEVICE, os.O_RDONLY)
                os.lseek(fd, 16 * SECTOR, os.SEEK_SET)
                copy = make_copy(fd)
                self.addCleanup(os.close, copy)
                os.close(fd)
                self.assertEqual(os.read(copy, SECTOR), self.disc.user_data(16))
                self.assertEqual(os.lseek(copy, 0, os.SEEK_CUR), 17 * SECTOR)

    def test_one_sector_reads(self):
        d = self.disc
        fd = self.open()
        cases = (
            ("raw, data", CDROMREADRAW, 16, d.raw(16)),
            ("raw, audio", CDROMREADRAW, d.audio_start, d.audio(d.audio_start, 1)),
            ("mode 1, data", CDROMREADMODE1, 16, d.user_data(16)),
            ("mode 1, audio", CDROMREADMODE1, d.audio_start, "EIO"),
            ("raw, pregap", CDROMREADRAW, d.audio_start - 1, "EIO"),
        )
        for what, request, lba, expected in cases:
            with self.subTest(what):
                got = []
                outcome = error_name(lambda: got.append(read_one(fd, lba, request)))
                self.assertEqual(got[0] if got else outcome, expected)

    def test_digital_audio(self):
        d = self.disc
        fd = self.open()
        cases = (
            ("by LBA", d.audio_start, 3, CDROM_LBA, d.audio(d.audio_start, 3)),
            ("by MSF", d.audio_start + 10, 75, CDROM_MSF, d.audio(d.audio_start + 10, 75)),
            ("from the pregap", d.audio_start - 1, 2, CDROM_LBA, "EIO"),
            ("from the data track", 16, 1, CDROM_LBA, "EIO"),
            ("no frames", d.audio_start, 0, CDROM_LBA, "EINVAL"),
            ("more than a second", d.audio_start, 76, CDROM_LBA, "EINVAL"),
        )
        for what, lba, frames, form, expected in cases:
            with self.subTest(what):
                got = []
                outcome = error_name(lambda: got.append(read_audio(fd, lba, frames, form)))
                self.assertEqual(got[0] if got else outcome, expected)

    def test_time_as_a_drive(self):
        d = self.disc
        fd = self.open(flags=os.O_DIRECT)
        read_audio(fd, d.audio_start, 1)  # the head is there
        began = time.monotonic()
        read_audio(fd, d.audio_start + 1, 75)
        on = time.monotonic() - began
        began = time.monotonic()
        os.pread(fd, SECTOR, 16 * SECTOR)
        seek = time.monotonic() - began
        self.assertAlmostEqual(on, 75 / (SPEED * 75), delta=0.05)
        self.assertGreaterEqual(seek, 0.080)
        records = self.records()[-2:]
        self.assertEqual([(r.kind, r.lba, r.count, r.seek, r.result) for r in records],
                         [("audio", d.audio_start + 1, 75, False, "ok"), ("data", 16, 1, True, "ok")])
        timed = standin_drive.spans(self.records(), SPEED)[-2:]
        for span, measured in zip(timed, (on, seek)):
            with self.subTest(span.record.kind):
                self.assertAlmostEqual(span.end - span.start, measured, delta=0.03)

    def test_one_command_at_a_time(self):
        """Two threads share the drive, as DOSBox's do: the second command
        waits for the first one's sectors."""
        d = self.disc
        fd = self.open(flags=os.O_DIRECT)
        reads = (lambda: read_audio(fd, d.audio_start, 75), lambda: os.pread(fd, 4 * SECTOR, 16 * SECTOR))
        threads = [threading.Thread(target=read) for read in reads]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        first, second = sorted(standin_drive.spans(self.records(), SPEED)[-2:], key=lambda span: span.start)
        self.assertNotEqual(first.record.tid, second.record.tid)
        self.assertGreaterEqual(second.start, first.end - 0.005)

    def test_the_analog_player(self):
        d = self.disc
        fd = self.open()
        self.assertEqual(error_name(lambda: fcntl.ioctl(fd, CDROMPAUSE)), "EIO")  # nothing plays
        play(fd, d.audio_start, d.lead_out)
        status, track, index, absolute, relative = subchannel(fd)
        self.assertEqual((status, track, index), (AUDIO_PLAY, 2, 1))
        time.sleep(0.2)
        later = subchannel(fd)[3]
        self.assertTrue(10 <= later - absolute <= 25, later - absolute)  # 75 frames a second
        fcntl.ioctl(fd, CDROMPAUSE)
        paused = subchannel(fd)
        time.sleep(0.15)
        self.assertEqual(subchannel(fd), paused)
        self.assertEqual(paused[0], AUDIO_PAUSED)
        _, _, _, absolute, relative = subchannel(fd, CDROM_LBA)
        self.assertEqual(absolute, paused[3] - LEAD_IN)
        self.assertEqual(paused[4], absolute - d.audio_start)
        self.assertEqual(relative, paused[4] - LEAD_IN)  # as the kernel converts it
        fcntl.ioctl(fd, CDROMRESUME)
        self.assertEqual(subchannel(fd)[0], AUDIO_PLAY)
        fcntl.ioctl(fd, CDROMSTOP)
        self.assertEqual(subchannel(fd)[0], AUDIO_NO_STATUS)

    def test_drives_of_other_settings(self):
        d = self.disc
        audio = d.audio_start
        data_only = data_only_sheet(d.cue.parent.parent)
        cases = (
            (d.cue, {"no_audio": True}, [f"audio {audio}", f"play {audio}", "direct 16"], ["EIO", "ok", "ok"]),
            (d.cue, {"denied": True}, ["open", "access", "stat"], ["EACCES", False, True]),
            (d.cue, {"bad_from": 20}, ["direct 19", "direct 20", f"audio {audio}"], ["ok", "EIO", "EIO"]),
            (data_only, {}, ["tail"], [SECTOR]),  # a short read at the end
        )
        for cue, options, operations, expected in cases:
            with self.subTest(cue=cue.parent.name, **options):
                env = {**standin_drive.without_drive(os.environ), **standin_drive.environment(cue, **options)}
                probed = subprocess.run([sys.executable, __file__, "probe", *operations], env=env,
                                        capture_output=True, text=True)
                self.assertEqual(probed.returncode, 0, probed.stderr)
                self.assertEqual(json.loads(probed.stdout), expected)

    def test_the_mounted_disc(self):
        scratch = Path(tempfile.mkdtemp(prefix="zolvan-mount-"))
        self.addCleanup(shutil.rmtree, scratch, ignore_errors=True)
        (scratch / "tree" / "qeb").mkdir(parents=True)
        (scratch / "tree" / "qeb" / "zolqeb.exe").write_bytes(b"MZ")
        with standin_drive.mounted_disc(scratch / "tree", scratch / "cd") as mountpoint:
            mounts = Path("/proc/self/mountinfo").read_text().splitlines()
            line = next(m for m in mounts if m.split()[4] == str(mountpoint))
            self.assertEqual(line.split(" - ")[1].split()[:2], ["overlay", DEVICE])
            self.assertEqual((mountpoint / "qeb" / "zolqeb.exe").read_bytes(), b"MZ")
            self.assertEqual(error_name(lambda: (mountpoint / "new").write_bytes(b"")), "EROFS")
        self.assertFalse(os.path.ismount(scratch / "cd"))


if __name__ == "__main__" and sys.argv[1:2] == ["probe"]:
    print(json.dumps(probe(sys.argv[2:])))
