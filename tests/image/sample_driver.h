// A driver file built by hand that holds every kind of element, and its listing, both worked
// out from the format byte by byte. The offsets in the comments are decimal.
#pragma once

#include <string_view>

namespace prn::test {

// Pairs one small driver file, written as hex text, with its exact size and the listing expected
// of it, so a change to one has to be carried into the others. The text is not the file itself:
// blanks, and everything from a # to the end of its line, are no part of the bytes. Records of
// fixed size come first, up to offset 183; the sequences, names and tables they announce follow. A
// header sequence that is absent still takes its two count bytes, as printOff does at 276. Numbers
// are stored low byte first, so C0 03 is 960.
inline constexpr std::string_view kSampleDriverHex = R"(
# --- header, 77 bytes
3C 08        # 0   magic 2108
02 00        # 2   fontCount 2
02 00        # 4   initCount 2
01 00        # 6   loadCount 1
01 00        # 8   assignmentCount 1
01 00 00 00  # 10  printOn slot
00 00 00 00  # 14  printOff slot
01 00 00 00  # 18  graphicsOn slot
01 00 00 00  # 22  graphicsOff slot
78 00        # 26  graphicsDensity 120
C0 03        # 28  graphicsMax 960
01 00 00 00  # 30  horizontalMovement slot
0C 00        # 34  hmi 12
60 06        # 36  horizontalMax 1632
01 00 00 00  # 38  verticalMovement slot
00 00 00 00  # 42  startPage slot
01 00 00 00  # 46  endPage slot
1E 00        # 50  vmi 30
FF FF        # 52  verticalMax -1
01 00 00 00  # 54  underlineOn slot
01 00 00 00  # 58  underlineOff slot
01           # 62  underlinePass 1
07           # 63  underlineBit 7
02 08 01 01 00 01 01 00 08 01  # 64  SCAN=2 HEIGHT=8 WIDTH=1 ROWINC=1 COLINC=0 VER=1
                               #     MSBOT=1 PAD=0 NBIT=8 BYTE=1
02           # 74  passCount 2
01           # 75  qualityLevels 1
00           # 76  initialFont 0
# --- scan records
01 02 03 04  # 77  S1 ROW=1 COL=2 START=3 END=4
00 01 00 07  # 81  S2 ROW=0 COL=1 START=0 END=7
# --- pass records: VERT SCAN QUALITY WHEN ADDSCAN
08 01 00 00 00  # 85  P1
10 02 01 00 02  # 90  P2
# --- font record 0, at 95: Pica, FIRST 65 LAST 67, proportional and recoded
01 00 00 00  # 95  name
00 00 00 00  # 99  no file name
41 43 0A 0A  # 103 FIRST 65, LAST 67, WIDTH 10, SPACEWIDTH 10
01 00 00 00  # 107 ON
01 00 00 00  # 111 OFF
01 00 00 00  # 115 LOAD name
01 00 00 00  # 119 widths
01 00 00 00  # 123 recodeFont
01 00 00 00  # 127 recodeCode
00 00 00 00  # 131 translation
00 00 00 00  # 135 reserved
# --- font record 1, at 139: Gr, graphical, FIRST 32 LAST 34, recoded
01 00 00 00  # 139 name
01 00 00 00  # 143 file name
20 22 05 06  # 147 FIRST 32, LAST 34, WIDTH 5, SPACEWIDTH 6
01 00 00 00  # 151 ON
00 00 00 00  # 155 no OFF
00 00 00 00  # 159 no LOAD name
00 00 00 00  # 163 no widths
01 00 00 00  # 167 recodeFont
01 00 00 00  # 171 recodeCode
00 00 00 00  # 175 translation
00 00 00 00  # 179 reserved
# --- INIT sequences
03 00 1B 40 FF           # 183 ESC @ and a lone 255 at the end
06 00 FF 03 64 FF FF 64  # 188 the groups %3d and %d
# --- LOAD names
08 00 66 6E 74 2E 62 69 6E 00  # 196 "fnt.bin"
# --- font body 0, at 206
05 00 50 69 63 61 00     # 206 name "Pica"
00 00                    # 213 no file name
02 00 1B 45              # 215 ON  ESC E
02 00 08 78              # 219 OFF BS x
05 00 70 2E 6C 64 00     # 223 LOAD "p.ld"
0A 0C 0B                 # 230 widths of 65, 66, 67
03 00                    # 233 RECODE count 3
00 01 00                 # 235 recodeFont: 65 and 67 stay in Pica, 66 goes to Gr
41 20 41                 # 238 recodeCode: 65->65 (itself), 66->32, 67->65
00 00                    # 241 no translation
# --- font body 1, at 243
03 00 47 72 00           # 243 name "Gr"
06 00 67 2E 66 6E 74 00  # 248 file name "g.fnt"
01 00 0E                 # 256 ON  SO
00 00                    # 259 no OFF
00 00                    # 261 no LOAD name
03 00                    # 263 RECODE count 3
01 01 00                 # 265 recodeFont: 32 and 33 stay in Gr, 34 goes to Pica
20 22 43                 # 268 recodeCode: 32->32 (itself), 33->34, 34->67
00 00                    # 271 no translation
# --- header sequences
01 00 12                 # 273 printOn DC2
00 00                    # 276 printOff absent
04 00 1B 4C FF 32        # 278 graphicsOn ESC L, then a 255 with only one byte after it
02 00 1B 32              # 284 graphicsOff ESC 2
05 00 1B 5C FF 02 63     # 288 horizontalMovement ESC \ %2c
03 00 1B 4A 80           # 295 verticalMovement ESC J and byte 128
00 00                    # 300 startPage absent
01 00 0C                 # 302 endPage FF
03 00 1B 2D 01           # 305 underlineOn ESC - SOH
03 00 1B 2D 00           # 310 underlineOff ESC - NUL
# --- assignment
00 01 00 00 01 00 00 00  # 315 F0..F7: Pica Gr Pica Pica Gr Pica Pica Pica
00 00 00 00 00 00 00 00 00 00 00 00  # 323 init, load, term absent
04 00 53 74 64 00        # 335 name "Std"
# --- trailer
3D 08                    # 341
)";

// The offset of the two-byte trailer plus its length, 341 + 2. The parts add up to it: header 77,
// scans 2 * 4, passes 2 * 5, font records 2 * 44, INIT 13, LOAD names 10, font bodies 37 and 30,
// header sequences 42, assignment 26, trailer 2. It counts bytes of the file, not characters of
// the hex text, so a byte added above changes this number and the offset notes after it.
inline constexpr std::size_t kSampleDriverSize = 343;

// A 255 with two bytes after it prints as a format: FF 03 64 is %3d and FF FF 64 is %d. With fewer
// bytes after it, it prints as itself, as in INIT and graphicsOn. RECODE leaves out a code that
// maps to itself in its own font, so 65 in Pica and 32 in Gr have no entry. P1 shows only VERT and
// SCAN, its other bytes being 0, while P2 shows all five, WHEN=0 too. The FF FF of verticalMax
// reads as signed, -1. A \x escape takes in every hex digit after it, so none may follow directly.
inline constexpr std::string_view kSampleListing =
    ";      P R I N T E R   D R I V E R\n"
    "   INIT   ESC @ \xFF\n"
    "   INIT   %3d %d\n"
    "   LOAD fnt.bin\n"
    "FONT Pica\n"
    "   ON   ESC E\n"
    "   OFF   BS  x\n"
    "   LOAD       p.ld\n"
    "   FIRST       65\n"
    "   LAST        67\n"
    "   SPACEWIDTH  10\n"
    "   WIDTH        10\n"
    "   PROPORTIONAL\n"
    // 66 is printed by Gr; 67 becomes 65, whose width is 10.
    "       065=010 066=000 067=010\n"
    "   RECODE\n"
    "       066=Gr 032 067=065\n"
    "FONT Gr = g.fnt\n"
    "   ON   SO \n"
    "   OFF  \n"
    "   FIRST       32\n"
    "   LAST        34\n"
    "   SPACEWIDTH  6\n"
    "   WIDTH        5\n"
    "   RECODE\n"
    "       033=034 034=Pica 067\n"
    "\n"
    "SCAN SCAN=2 HEIGHT=8 WIDTH=1 ROWINC=1 COLINC=0 VER=1 MSBOT=1 PAD=0 NBIT=8 BYTE=1\n"
    "   S1 ROW=1 COL=2 START=3 END=4\n"
    "   S2 ROW=0 COL=1 START=0 END=7\n"
    "PASS NPASS=2\n"
    "   P1 VERT=8 SCAN=1\n"
    "   P2 VERT=16 SCAN=2 WHEN=0 ADDSCAN=2 QUALITY=1\n"
    "GRAPHICS\n"
    "   ON   ESC L \xFF 2\n"
    "   OFF   ESC 2\n"
    "   DENSITY 120\n"
    "   MAX     960\n"
    "HORIZONTAL\n"
    "   MOVEMENT   ESC \\ %2c\n"
    "   HMI     12\n"
    "   MAX     1632\n"
    "VERTICAL\n"
    "   MOVEMENT   ESC J \x80\n"
    "   VMI     30\n"
    "   MAX     -1\n"
    "UNDERLINE\n"
    "   ON   ESC - SOH\n"
    "   OFF   ESC - NUL\n"
    "   PASS    1\n"
    "   BIT     7\n"
    "ASSIGNMENT Std\n"
    "   F0  Pica\n"
    "   F1  Gr\n"
    "   F2  Pica\n"
    "   F3  Pica\n"
    "   F4  Gr\n"
    "   F5  Pica\n"
    "   F6  Pica\n"
    "   F7  Pica\n";

}  // namespace prn::test
