#!/usr/bin/python3
"""The host's own apt sources of some Debian suites, as one-line entries, for
tools/build-dosbox (its private deb-src list) and tools/wine32 (the chroot's
list).

    tools/apt_sources.py [--type deb|deb-src] [--bare] [--etc DIR] SUITE...

Reads both of apt's formats, in apt's order: one-line entries
("deb [options] URI SUITE COMPONENTS...") in DIR/sources.list and
DIR/sources.list.d/*.list, and deb822 stanzas in DIR/sources.list.d/*.sources;
DIR is /etc/apt. Prints each enabled deb or deb-src source of the suites
named, each component of a mirror and suite once, as
"TYPE [OPTIONS] URI SUITE COMPONENTS...": TYPE from --type (deb), OPTIONS
its signed-by and trusted, which --bare leaves out. cdrom: sources, flat
ones (a suite ending in /) and a Signed-By that holds the key itself are
left out."""

import argparse
import re
import sys
from pathlib import Path

OFF = {"no", "false", "off", "0", "disable"}
# The options kept: what apt needs to trust the source.
KEPT = ("signed-by", "trusted")


def words(line):
    """apt's words: whitespace apart, but within [ ] or " "."""
    found, word, closing = [], "", None
    for char in line:
        if closing:
            word += char
            closing = None if char == closing else closing
        elif char.isspace():
            if word:
                found.append(word)
            word = ""
        else:
            word += char
            closing = {"[": "]", '"': '"'}.get(char)
    return found + [word] if word else found


def one_line(text):
    """(types, uris, suites, components, options) of each entry."""
    for line in text.splitlines():
        found = words(line.split("#")[0])
        if not found or found[0] not in ("deb", "deb-src"):
            continue
        kind, rest, options = found[0], found[1:], {}
        if rest and rest[0].startswith("["):
            for option in rest[0].strip("[]").split():
                name, _, value = option.partition("=")
                if name.lower() in KEPT:
                    options[name.lower()] = value
            rest = rest[1:]
        if len(rest) >= 2:
            yield [kind], rest[:1], rest[1:2], rest[2:], options


def deb822(text):
    """(types, uris, suites, components, options) of each enabled stanza."""
    for stanza in re.split(r"\n[ \t]*\n", text.replace("\t", " ")):
        fields, name = {}, None
        for line in stanza.splitlines():
            if line.startswith("#") or not line.strip():
                continue
            if line.startswith(" ") and name:
                fields[name] += "\n" + line
            elif ":" in line:
                name, value = line.split(":", 1)
                name = name.strip().lower()
                fields[name] = value
        if fields.get("enabled", "yes").strip().lower() in OFF:
            continue
        options = {name: ",".join(fields[name].split()) for name in KEPT if fields.get(name, "").strip()}
        if "BEGIN PGP" in fields.get("signed-by", ""):
            del options["signed-by"]
        yield (fields.get("types", "").split(), fields.get("uris", "").split(), fields.get("suites", "").split(),
               fields.get("components", "").split(), options)


def sources(etc, suites, kind="deb", bare=False):
    """The lines to print, in apt's order of the files, each once."""
    etc = Path(etc)
    files = [etc / "sources.list"] + sorted(path for path in (etc / "sources.list.d").glob("*")
                                            if path.suffix in (".list", ".sources"))
    lines, seen = [], {}
    for path in files:
        try:
            text = path.read_text()
        except OSError:
            continue
        for types, uris, entry_suites, components, options in (
                deb822(text) if path.suffix == ".sources" else one_line(text)):
            if not {"deb", "deb-src"} & set(types) or not components:
                continue
            for uri in uris:
                for suite in entry_suites:
                    if suite not in suites or uri.startswith("cdrom:"):
                        continue
                    # apt warns of a component named twice for the same mirror and suite.
                    named = seen.setdefault((uri.rstrip("/"), suite), set())
                    new = [component for component in components if component not in named]
                    named.update(new)
                    kept = " ".join(f"{name}={value}" for name, value in options.items())
                    kept = f"[{kept}] " if kept and not bare else ""
                    if new:
                        lines.append(f"{kind} {kept}{uri} {suite} {' '.join(new)}")
    return lines


def main():
    parser = argparse.ArgumentParser(prog="tools/apt_sources.py", description=__doc__.split("\n\n")[0])
    parser.add_argument("--type", choices=("deb", "deb-src"), default="deb")
    parser.add_argument("--bare", action="store_true", help="no options")
    parser.add_argument("--etc", default="/etc/apt", help="apt's folder of settings (/etc/apt)")
    parser.add_argument("suites", nargs="+", metavar="SUITE")
    args = parser.parse_args()
    for line in sources(args.etc, args.suites, args.type, args.bare):
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
