"""Checks that Linux binaries need no more of the system than
tests/release/linux-needs.txt allows: its NEEDED libraries, and for each
symbol-version family (GLIBC_, GLIBCXX_, ...) a ceiling or none at all.

    python3 tests/release/check_linux_binaries.py [--needs FILE] BINARY...

For each binary it prints its NEEDED libraries and the highest version it
needs of each family, then what breaks the list; it exits 1 if anything does,
2 if a binary cannot be read. It reads the binaries with binutils' readelf
and objdump (Debian's binutils, which g++ brings).
"""

import argparse
import os
import re
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
NEEDS_FILE = HERE / "linux-needs.txt"
# GLIBC_2.35, GLIBCXX_3.4.30, CXXABI_1.3.13, GCC_12.0.0; not GLIBC_PRIVATE.
VERSIONED = re.compile(r"^([A-Z][A-Z0-9]*(?:_[A-Z][A-Z0-9]*)*)_([0-9]+(?:\.[0-9]+)*)$")


def version_key(text):
    return tuple(int(part) for part in text.split("."))


def load_needs(path=NEEDS_FILE):
    """({allowed NEEDED library}, {family: highest version as a tuple, or None for none;
    "Base": "any" where unversioned symbols are allowed})."""
    needed, ceilings, section = set(), {}, None
    for number, raw in enumerate(Path(path).read_text().splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        if line.startswith("[") and line.endswith("]"):
            section = line[1:-1].strip()
            if section not in ("needed", "versions"):
                raise ValueError(f"{path}:{number}: unknown section [{section}]")
            continue
        fields = line.split()
        if section == "needed":
            needed.add(fields[0])
        elif section == "versions" and len(fields) >= 2 and fields[0] == "Base" and fields[1] == "any":
            ceilings["Base"] = "any"
        elif section == "versions" and len(fields) >= 2 and (fields[1] == "none" or VERSIONED.match(f"X_{fields[1]}")):
            ceilings[fields[0]] = None if fields[1] == "none" else version_key(fields[1])
        else:
            raise ValueError(f"{path}:{number}: expected '<library>' under [needed] "
                             "or '<family> <version or none>' under [versions]")
    return needed, ceilings


def run(*command):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          env={**os.environ, "LC_ALL": "C"})
    if done.returncode != 0:
        raise OSError(done.stderr.strip() or f"{command[0]} failed")
    return done.stdout


def dynamic_entries(binary):
    """(NEEDED libraries, RPATH and RUNPATH values), from readelf -d."""
    needed, paths = [], []
    for line in run("readelf", "-d", "-W", str(binary)).splitlines():
        found = re.search(r"\((NEEDED|RPATH|RUNPATH)\)\s+.*\[(.*)\]", line)
        if found:
            (needed if found.group(1) == "NEEDED" else paths).append(found.group(2))
    return needed, paths


def imported_versions(binary):
    """{version name: [symbol]} of the symbols the binary imports, from objdump -T:
    its undefined dynamic symbols, "(GLIBC_2.34) pthread_join" (binutils 2.39
    and later) or "GLIBC_2.34  pthread_join" (older). An unversioned one is
    under "Base" if the binary cannot start without it; an unversioned weak
    one (__gmon_start__, _ITM_registerTMCloneTable ...) is left out."""
    versions = {}
    for line in run("objdump", "-T", str(binary)).splitlines():
        found = re.search(r"^[0-9a-fA-F]+\s(.{7})\s*\S*\s+\*UND\*\s+[0-9a-fA-F]+\s+(?:\(([^)]*)\)|(\S+)\s)\s*(\S+)$",
                          line)
        if not found:
            continue
        flags, version, symbol = found.group(1), found.group(2) or found.group(3), found.group(4)
        if version == "Base" and "w" in flags:
            continue
        versions.setdefault(version, []).append(symbol)
    return versions


def check(binary, needed_allowed, ceilings):
    """The lines to print about one binary, and the list of what breaks the rules."""
    if not Path(binary).is_file():
        raise OSError(f"{binary}: no such file")
    header = run("readelf", "-h", str(binary))
    needed, paths = dynamic_entries(binary)
    versions = imported_versions(binary)
    problems = []
    if "X86-64" not in header:
        problems.append("not an x86-64 binary")
    for library in needed:
        if library not in needed_allowed:
            problems.append(f"needs {library}, which linux-needs.txt does not list")
    for path in paths:
        problems.append(f"has the library path {path} (RPATH/RUNPATH)")
    highest = {}
    for name, symbols in sorted(versions.items()):
        found = VERSIONED.match(name)
        if name == "Base" and ceilings.get("Base") == "any":
            continue
        if name == "Base":
            problems.append(f"needs unversioned symbols, from no glibc library: {', '.join(sorted(symbols))}")
            continue
        if not found:
            problems.append(f"needs {name}: {', '.join(sorted(symbols))}")
            continue
        family, version = found.group(1), version_key(found.group(2))
        if family not in highest or version > highest[family][0]:
            highest[family] = (version, name)
        if family not in ceilings:
            problems.append(f"needs {name} ({', '.join(sorted(symbols))}): linux-needs.txt lists no {family}")
        elif ceilings[family] is None:
            problems.append(f"needs {name} ({', '.join(sorted(symbols))}): linux-needs.txt allows no {family}")
        elif version > ceilings[family]:
            ceiling = ".".join(map(str, ceilings[family]))
            problems.append(f"needs {name} ({', '.join(sorted(symbols))}), beyond {family}_{ceiling}")
    lines = [f"{binary}:", f"  NEEDED: {', '.join(needed) or 'none'}"]
    for family in ["GLIBC", "GLIBCXX", *sorted(set(highest) - {"GLIBC", "GLIBCXX"})]:
        lines.append(f"  highest {family}_: {highest[family][1] if family in highest else 'none'}")
    return lines, problems


def main(arguments=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--needs", default=NEEDS_FILE, help="the list file (default: %(default)s)")
    parser.add_argument("binaries", nargs="+", metavar="BINARY")
    options = parser.parse_args(arguments)
    needed_allowed, ceilings = load_needs(options.needs)
    failed = False
    for binary in options.binaries:
        try:
            lines, problems = check(binary, needed_allowed, ceilings)
        except OSError as error:
            print(f"check_linux_binaries: {error}", file=sys.stderr)
            return 2
        print("\n".join(lines))
        for problem in problems:
            print(f"  FAIL: {problem}")
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
