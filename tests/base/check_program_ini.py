#!/usr/bin/env python3
"""Checks the program INI file that the first-start test leaves among the test outputs
with an independent INI parser: its sections, their key counts, no repeated key, and the
backslash coding of a text with a line feed. The file is removed afterwards, so every
run checks a fresh one."""
import configparser
import os
import sys

EXPECTED = {"WINDOWSTRINGS": 711, "MENUSTRINGS": 7, "DIRECTORIES": 3}
CONVCONF = ("Converting old configuration data to version 3.0\\\\"
            "Remember to check all options for all channels")


def main(candidates):
    paths = [p for p in candidates if os.path.isfile(p)]
    if not paths:
        print("no program INI file among", candidates)
        return 1
    path = paths[0]
    parser = configparser.RawConfigParser(strict=True, delimiters=("=",))
    parser.optionxform = str
    with open(path, encoding="latin-1", newline="") as f:
        raw = f.read()
    os.remove(path)
    if "\n" in raw.replace("\r\n", ""):
        print("a line does not end with CR LF")
        return 1
    parser.read_string(raw)
    sections = {name: len(parser[name]) for name in parser.sections()}
    if sections != EXPECTED:
        print("sections and key counts", sections, "expected", EXPECTED)
        return 1
    if parser["WINDOWSTRINGS"]["IDS_CONVCONF"] != CONVCONF:
        print("IDS_CONVCONF is", repr(parser["WINDOWSTRINGS"]["IDS_CONVCONF"]))
        return 1
    print(path, "holds", sections)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
