"""What DOSBox 0.74-3 takes for the settings the players' settings.txt
offers, as its configuration code lists them (src/gui/sdlmain.cpp,
src/dosbox.cpp), for our builds: both have OpenGL, the Windows one DirectDraw
too. The release checks hold each file's settings to these."""

import re

_TAKES = {
    "fullscreen": r"true|false", "fullresolution": r"original|desktop|\d+x\d+",
    "windowresolution": r"original|\d+x\d+", "output": r"surface|overlay|opengl|openglnb",
    "aspect": r"true|false",
    "scaler": r"(none|normal2x|normal3x|advmame2x|advmame3x|advinterp2x|advinterp3x|hq2x|hq3x|2xsai|super2xsai"
              r"|supereagle|tv2x|tv3x|rgb2x|rgb3x|scan2x|scan3x)( forced)?",
    "cycles": r"auto|fixed \d+|max|\d+", "blocksize": r"256|512|1024|2048|4096|8192",
    "prebuffer": r"\d|[1-9]\d|100"}

DOSBOX_TAKES = dict(_TAKES, output=_TAKES["output"] + "|ddraw")  # the Windows build
LINUX_DOSBOX_TAKES = _TAKES


def takes(table, key, value):
    """Whether DOSBox, as `table` describes it, takes `value` for `key`."""
    return re.fullmatch("(?:" + table.get(key, "(?!)") + ")", value) is not None
