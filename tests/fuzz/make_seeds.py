"""Seeds for the disc reader's fuzz targets, made by the rig's own image
maker: a small game CD (a few files of the manifest, one of them over two
sectors) as an ISO at level 1, an ISO with Joliet and Rock Ridge, and CUE/BIN
images in each sector kind; the images seed the image reader, the sheets the
CUE parser.

    make_seeds.py FOLDER   writes FOLDER/image_reader/* and FOLDER/cue_sheet/*
"""

import shutil
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "wine"))
import cd_images  # noqa: E402

def trim(path, sector_bytes, data_offset):
    """Cuts the empty sectors genisoimage pads an image with (300 KB): the
    fuzzer's mutations belong in the volume. The volume descriptor still
    counts them, which the reader allows for."""
    data = path.read_bytes()
    sectors = len(data) // sector_bytes
    while sectors > 17 and not any(data[(sectors - 1) * sector_bytes + data_offset:][:2048]):
        sectors -= 1
    path.write_bytes(data[:sectors * sector_bytes])


FILES = ["HMIDET.386", "BRIX/ZON_101/SCENE.MAP", "MISC/USA.BIN", "TRAKS/FR/VOICES.DAT"]


def main(out):
    out = Path(out)
    shutil.rmtree(out, ignore_errors=True)
    images, sheets = out / "image_reader", out / "cue_sheet"
    images.mkdir(parents=True)
    sheets.mkdir(parents=True)
    with tempfile.TemporaryDirectory() as scratch:
        tree = Path(scratch) / "cd"
        for path in FILES:
            target = tree / "QEB" / path
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(f"{path}\r\n".encode() * 3)
        # Over two sectors, so that reads cross sector seams.
        (tree / "QEB" / "ZOLQEB.EXE").write_bytes(bytes(range(256)) * 20)
        for name, joliet_rock_ridge in (("level1", False), ("joliet-rock-ridge", True)):
            trim(cd_images.make_iso(tree, images / f"{name}.iso", joliet_rock_ridge), 2048, 0)
        for mode in cd_images.MODES:
            name = mode.replace("/", "-").lower()
            folder = Path(scratch) / name
            # The data track alone seeds the reader; a sheet with its audio track the parser.
            cd_images.make_cue_bin(tree, folder, mode=mode, tone_hz=None)
            shutil.copy(folder / "ZOLVAN.bin", images / f"{name}.bin")
            raw = mode != "MODE1/2048"
            trim(images / f"{name}.bin", 2352 if raw else 2048, {"MODE1/2352": 16, "MODE2/2352": 24}.get(mode, 0))
            sheet = cd_images.make_cue_bin(tree, folder, mode=mode, seconds=0.1)
            shutil.copy(sheet, sheets / f"{name}.cue")


if __name__ == "__main__":
    main(sys.argv[1])
