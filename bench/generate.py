#!/usr/bin/env python3
"""Deterministic worst-case descriptions for the benchmark.

worst.txt  about 8,000 INIT lines of 255-byte sequences, 50 fonts with FIRST 0 and LAST 255 and
           full PROPORTIONAL and RECODE tables, 49 assignments: the largest driver there is.
big.txt    about 100 MB, mostly comment lines and very long words, around a small driver.
late.txt   worst.txt behind the 100 MB of comment lines and long words of big.txt: what a
           translation holds must depend on the driver, not on the description's length.
lsp.txt    about 1 MB of the driver of worst.txt, fewer INIT lines: what an editor holds open
           while the language server answers each change.
varied.txt the driver of worst.txt in the spelling people use: doubled blanks, long control-code
           names, numbers over 255 and numbers followed by letters, high bytes, parameter groups
           of every form, tables with blanks around "=" and entries across lines.
"""
import random
import sys
from pathlib import Path

MNEMONICS = ("NUL SOH STX ETX EOT ENQ ACK BEL BS HT LF VT FF CR SO SI DLE DC1 DC2 DC3 DC4 NAK "
             "SYN ETB CAN EM SUB ESC FS GS RS US SP").split()

# What every driver needs besides its fonts, INITIAL and assignments.
DEVICE = """SCAN SCAN=2 HEIGHT=8 WIDTH=1 ROWINC=1 COLINC=1 VER=1 MSBOT=1 PAD=0 NBIT=8 BYTE=1
   S1 ROW=0 COL=0 START=0 END=7
   S2 ROW=1 COL=0 START=0 END=7
PASS NPASS=2 Q=2
   P1 VERT=8 SCAN=1 QUALITY=1
   P2 VERT=8 SCAN=2 WHEN=2 ADDSCAN=1
GRAPHICS
   ON ESC * 1 %2d
   OFF ESC @
   DENSITY 120
   MAX 960
HORIZONTAL
   MOVEMENT ESC $ %0d
   HMI 120
   MAX 960
VERTICAL
   MOVEMENT ESC J %d
   STARTPAGE ESC C 66
   ENDPAGE FF
   VMI 216
   MAX 2376
UNDERLINE
   ON ESC - 1
   OFF ESC - 0
   PASS 1
   BIT 7
"""


def sequence_words(rng, count):
    words = []
    for _ in range(count):
        kind = rng.randrange(4)
        if kind == 0:
            words.append(rng.choice(MNEMONICS))
        elif kind == 1:
            words.append(str(rng.randrange(10, 256)))
        elif kind == 2:
            words.append(chr(rng.randrange(33, 127)).replace("=", "A").replace(";", "B"))
        else:
            words.append("%" + str(rng.randrange(10)) + "d")
    return words


def sequence_of_255_bytes(rng):
    words, size = [], 0
    while size < 255:
        word = sequence_words(rng, 1)[0]
        cost = 3 if word.startswith("%") and len(word) >= 2 else 1
        if size + cost > 255:
            word, cost = "ESC", 1
        words.append(word)
        size += cost
    return " ".join(words)


def worst(rng, init_lines=8000):
    lines = ["; the largest driver the language can describe"]
    lines += ["INIT " + sequence_of_255_bytes(rng) for _ in range(init_lines)]
    for font in range(50):
        lines += [f"FONT f{font:02d}", "   ON " + sequence_of_255_bytes(rng),
                  "   OFF " + sequence_of_255_bytes(rng), "   FIRST 0", "   LAST 255",
                  "   WIDTH 12", "   SPACEWIDTH 10", "   PROPORTIONAL"]
        entries = [f"{code:03d}={rng.randrange(1, 40)}" for code in range(256)]
        lines += ["      " + " ".join(entries[i:i + 8]) for i in range(0, 256, 8)]
        # Within the font: every code to another (all widths are non-zero).
        lines.append("   RECODE")
        entries = [f"{code:03d}={(code * 7 + 3) % 256:03d}" for code in range(256)]
        lines += ["      " + " ".join(entries[i:i + 8]) for i in range(0, 256, 8)]
    lines.append("INITIAL f00")
    lines += DEVICE.splitlines()
    for assignment in range(49):
        lines.append(f"ASSIGNMENT set{assignment:02d}")
        lines += [f"   F{slot} f{(assignment + slot) % 50:02d}" for slot in range(8)]
    return "\n".join(lines) + "\n"


# Names people spell out in full; the first three characters are the control code's.
LONG_NAMES = ("ESCAPE", "SYNC", "NULL", "BELL", "ACKNOWLEDGE", "CANCEL", "SUBSTITUTE", "ENQUIRY",
              "DLE", "NAK", "ETB", "SOH", "STX", "ETX", "EOT", "ESC")
GAPS = (" ",) * 10 + ("  ", "   ")


def varied_word(rng):
    """One word of a sequence as written by hand, and the bytes it stands for."""
    kind = rng.randrange(20)
    if kind < 1:
        return rng.choice(LONG_NAMES), 1
    if kind < 3:
        return rng.choice(MNEMONICS), 1
    if kind < 4:
        return str(rng.randrange(256, 65536)), 1  # stored modulo 256
    if kind < 5:
        return str(rng.randrange(10, 256)) + rng.choice(("x", "h", "dec", "pt")), 1
    if kind < 8:
        return chr(rng.randrange(128, 256)), 1
    if kind < 13:
        return rng.choice(("%", "%d", "%2d", "%ab", "%12d", "%0", "%9x")), None
    if kind < 18:
        return chr(rng.randrange(33, 127)).replace("=", "+").replace(";", "-"), 1
    return str(rng.randrange(256)), 1


def varied_sequence_of_255_bytes(rng):
    text, size = "", 0
    while size < 255:
        word, cost = varied_word(rng)
        if cost is None:
            cost = 1 if word == "%" else 3
        if size + cost > 255:
            word, cost = "ESCAPE", 1
        text += (rng.choice(GAPS) if text else "") + word
        size += cost
    return text


def varied_code(rng, code):
    """A table's code as written by hand: a name, the character itself, or a number."""
    choices = [f"{code:03d}"]
    if code >= 10:
        choices.append(str(code))
    if code < 32:
        choices.append(MNEMONICS[code])
        choices += [name for name in LONG_NAMES if name[:3] == MNEMONICS[code]]
    elif code != ord("=") and code != ord(";") and code != 32:
        choices.append(chr(code))
    return rng.choice(choices)


def varied_entries(rng, codes_and_values):
    """Table lines of entries with blanks around "=" or none, a varying number a line."""
    lines, line = [], []
    for code, value in codes_and_values:
        line.append(rng.choice(("{}={}", "{} = {}", "{}  =  {}", "{}= {}", "{} ={}")).format(
            varied_code(rng, code), value))
        if rng.randrange(6) == 0:
            lines.append("      " + "  ".join(line))
            line = []
    if line:
        lines.append("      " + " ".join(line))
    return lines


def varied(rng):
    lines = ["; the largest driver, spelt by hand"]
    lines += ["INIT  " + varied_sequence_of_255_bytes(rng) for _ in range(8000)]
    for font in range(50):
        lines += [f"FONT  f{font:02d}", "   ON  " + varied_sequence_of_255_bytes(rng),
                  "   OFF " + varied_sequence_of_255_bytes(rng), "   FIRST  0", "   LAST  255",
                  "   WIDTH  12", "   SPACEWIDTH 10", "   PROPORTIONAL"]
        # Widths over 255 are stored modulo 256, and none of them is zero there.
        lines += varied_entries(rng, [(code, rng.choice((str(rng.randrange(1, 40)),
                                                         str(256 + rng.randrange(1, 40)),
                                                         f"{rng.randrange(1, 40)}pt")))
                                      for code in range(256)])
        lines.append("   RECODE")
        lines += varied_entries(rng, [(code, rng.choice(("{:03d}", "{}", "{}x")).format(
            (code * 7 + 3) % 256)) for code in range(256)])
    lines.append("INITIAL  f00")
    lines += DEVICE.splitlines()
    for assignment in range(49):
        lines.append(f"ASSIGNMENT  set{assignment:02d}")
        lines += [f"   F{slot}  f{(assignment + slot) % 50:02d}" for slot in range(8)]
    return "\n".join(lines) + "\n"


HEAD = ["; mostly comments and very long words", "FONT roman", "   WIDTH 12",
        "INITIAL roman"] + DEVICE.splitlines() + ["ASSIGNMENT standard", "   F0 roman"]


def filler(rng, target_bytes):
    """Comment lines and very long words, about target_bytes of them, in pieces."""
    text = "the quick brown fox jumps over the lazy dog ".split()
    size, line_no = 0, 0
    while size < target_bytes:
        line_no += 1
        if line_no % 1000 == 0:
            line = "; " + "w" * 1_000_000 + "\n"  # a very long word
        elif line_no % 3 == 0:
            line = "   ; an indented comment = with = signs and\ttabs\n"
        else:
            line = "; " + " ".join(rng.choice(text) for _ in range(12)) + "\n"
        yield line
        size += len(line)


def write_pieces(path, pieces):
    with open(path, "w", encoding="latin-1", newline="") as out:
        for piece in pieces:
            out.write(piece)


def main(directory):
    directory = Path(directory)
    directory.mkdir(parents=True, exist_ok=True)
    worst_text = worst(random.Random(1))
    (directory / "worst.txt").write_text(worst_text, encoding="latin-1")
    # The INIT lines make up what the fonts and the rest leave of 1 MB.
    rest = len(worst(random.Random(1), init_lines=0))
    line = len(worst_text.splitlines()[1]) + 1
    (directory / "lsp.txt").write_text(worst(random.Random(1), (1_000_000 - rest) // line),
                                       encoding="latin-1")
    (directory / "varied.txt").write_text(varied(random.Random(3)), encoding="latin-1")
    head = "\n".join(HEAD) + "\n"
    write_pieces(directory / "big.txt", [head, *filler(random.Random(2), 100_000_000 - len(head))])
    write_pieces(directory / "late.txt", [*filler(random.Random(2), 100_000_000), worst_text])


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "build/bench")
