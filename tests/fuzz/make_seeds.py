"""Images of a small game CD made by the rig's own image maker (a few files
of the manifest, one of them over two sectors): an ISO at level 1, an ISO
with Joliet and Rock Ridge, and CUE/BIN images in each sector kind. They
seed the disc reader's fuzz targets, and the unit tests read them back
against the files they were made of.

    make_seeds.py FOLDER   writes FOLDER/image_reader/* (images; the BINs
                           without their audio track), FOLDER/cue_sheet/*.cue
                           (also of one BIN a track, and of an ISO with its
                           music), FOLDER/iso/*.iso whole,
                           FOLDER/cue_bin/<kind>/ZOLVAN.cue and .bin with
                           their audio track, and FOLDER/tree/QEB/...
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
        tree = out / "tree"
        for path in FILES:
            target = tree / "QEB" / path
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(f"{path}\r\n".encode() * 3)
        # Over two sectors, so that reads cross sector seams.
        (tree / "QEB" / "ZOLQEB.EXE").write_bytes(bytes(range(256)) * 20)
        (out / "iso").mkdir()
        for name, joliet_rock_ridge in (("level1", False), ("joliet-rock-ridge", True)):
            iso = cd_images.make_iso(tree, out / "iso" / f"{name}.iso", joliet_rock_ridge)
            trim(Path(shutil.copy(iso, images)), 2048, 0)
        for mode in cd_images.MODES:
            name = mode.replace("/", "-").lower()
            folder = out / "cue_bin" / name
            # The data track alone seeds the reader; a sheet with its audio track the parser.
            cd_images.make_cue_bin(tree, scratch, mode=mode, tone_hz=None)
            shutil.copy(Path(scratch) / "ZOLVAN.bin", images / f"{name}.bin")
            raw = mode != "MODE1/2048"
            trim(images / f"{name}.bin", 2352 if raw else 2048, {"MODE1/2352": 16, "MODE2/2352": 24}.get(mode, 0))
            sheet = cd_images.make_cue_bin(tree, folder, mode=mode, seconds=0.1)
            shutil.copy(sheet, sheets / f"{name}.cue")
        # The sheets of one BIN a track, and of an ISO with its music as a WAVE.
        sheet = cd_images.make_track_per_file(tree, Path(scratch) / "per-track", seconds=0.1)
        shutil.copy(sheet, sheets / "track-per-file.cue")
        sheet = cd_images.make_iso_and_music(tree, Path(scratch) / "iso-and-music", "wav", seconds=0.1)
        shutil.copy(sheet, sheets / "iso-and-music.cue")


if __name__ == "__main__":
    main(sys.argv[1])
