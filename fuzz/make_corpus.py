#!/usr/bin/env python3
"""Seed corpora for the fuzzers, from the fixture cases and the examples.

Descriptions (the `--- text` sections and examples/*.txt) seed the translation fuzzer; driver
files (the `--- bytes` and `--- expect` sections) seed the listing fuzzer.
"""
import pathlib
import sys


def sections(case_text):
    kind = name = None
    body = []
    for line in case_text.split("\n"):
        if line.startswith("---"):
            if kind:
                yield kind, name, "".join(body)
            words = line[3:].split()
            kind = words[0] if words and words[0] != "end" else None
            name = words[1] if len(words) > 1 else ""
            body = []
        elif kind:
            body.append(line + "\n")
    if kind:
        yield kind, name, "".join(body)


def hex_bytes(text):
    out = bytearray()
    for line in text.split("\n"):
        out += bytes(int(word, 16) for word in line.split("#")[0].split())
    return bytes(out)


def main(root, translate_dir, listing_dir):
    root = pathlib.Path(root)
    translate_dir = pathlib.Path(translate_dir)
    listing_dir = pathlib.Path(listing_dir)
    translate_dir.mkdir(parents=True, exist_ok=True)
    listing_dir.mkdir(parents=True, exist_ok=True)
    count = 0
    for case in sorted((root / "tests" / "cases").rglob("*.case")):
        for kind, _, body in sections(case.read_text(encoding="latin-1")):
            count += 1
            if kind == "text":
                (translate_dir / f"seed{count}").write_bytes(body.encode("latin-1"))
            elif kind in ("bytes", "expect"):
                (listing_dir / f"seed{count}").write_bytes(hex_bytes(body))
    for example in sorted((root / "examples").glob("*.txt")):
        (translate_dir / example.name).write_bytes(example.read_bytes())


if __name__ == "__main__":
    main(*sys.argv[1:4])
