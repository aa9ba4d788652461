#!/usr/bin/env python3
"""Seed corpora for the fuzzers, from the fixture cases and the examples.

Descriptions (the `--- text` sections and examples/*.txt) seed the translation fuzzer; driver
files (the `--- bytes` and `--- expect` sections) seed the listing fuzzer; sessions with the
language server over the examples, each framed as a client sends it, seed the server's fuzzer.
"""
import json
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
    """The bytes of a `--- bytes` section: hex words, "HH*N" being the byte HH N times."""
    out = bytearray()
    for line in text.split("\n"):
        for word in line.split("#")[0].split():
            byte, _, times = word.partition("*")
            out += bytes([int(byte, 16)]) * (int(times) if times else 1)
    return bytes(out)


def framed(message):
    body = json.dumps(message, ensure_ascii=False).encode("utf-8")
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def session(text):
    """A client's session over `text`: opened, asked about, changed, closed."""
    uri = "file:///seed.prd"
    where = {"textDocument": {"uri": uri}, "position": {"line": 2, "character": 3}}
    messages = [
        {"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"capabilities": {}}},
        {"jsonrpc": "2.0", "method": "initialized", "params": {}},
        {"jsonrpc": "2.0", "method": "textDocument/didOpen",
         "params": {"textDocument": {"uri": uri, "languageId": "prndesc", "version": 1,
                                     "text": text}}},
        {"jsonrpc": "2.0", "id": 2, "method": "textDocument/hover", "params": where},
        {"jsonrpc": "2.0", "id": 3, "method": "textDocument/completion", "params": where},
        {"jsonrpc": "2.0", "id": 4, "method": "textDocument/definition", "params": where},
        {"jsonrpc": "2.0", "id": 5, "method": "textDocument/documentSymbol",
         "params": {"textDocument": {"uri": uri}}},
        {"jsonrpc": "2.0", "method": "textDocument/didChange",
         "params": {"textDocument": {"uri": uri, "version": 2},
                    "contentChanges": [{"text": text[: len(text) // 2] + "\x1a\r\n\u20ac"}]}},
        {"jsonrpc": "2.0", "method": "textDocument/didClose",
         "params": {"textDocument": {"uri": uri}}},
        {"jsonrpc": "2.0", "id": 6, "method": "shutdown"},
        {"jsonrpc": "2.0", "method": "exit"},
    ]
    return b"".join(framed(message) for message in messages)


def main(root, translate_dir, listing_dir, lsp_dir=None):
    root = pathlib.Path(root)
    translate_dir = pathlib.Path(translate_dir)
    listing_dir = pathlib.Path(listing_dir)
    translate_dir.mkdir(parents=True, exist_ok=True)
    listing_dir.mkdir(parents=True, exist_ok=True)
    count = 0
    sessions = []  # a few descriptions, each the text of a session
    for case in sorted((root / "tests" / "cases").rglob("*.case")):
        for kind, _, body in sections(case.read_text(encoding="latin-1")):
            count += 1
            if kind == "text":
                (translate_dir / f"seed{count}").write_bytes(body.encode("latin-1"))
                if len(sessions) < 6:
                    sessions.append((f"seed{count}", body.encode("latin-1")))
            elif kind in ("bytes", "expect"):
                (listing_dir / f"seed{count}").write_bytes(hex_bytes(body))
    for example in sorted((root / "examples").glob("*.txt")):
        (translate_dir / example.name).write_bytes(example.read_bytes())
        sessions.append((example.name, example.read_bytes()))
    if lsp_dir:
        lsp_dir = pathlib.Path(lsp_dir)
        lsp_dir.mkdir(parents=True, exist_ok=True)
        for name, description in sessions:
            (lsp_dir / name).write_bytes(session(description.decode("cp866")))


if __name__ == "__main__":
    main(*sys.argv[1:5])
