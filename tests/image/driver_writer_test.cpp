/*
 * Checks the bytes a DriverImage turns into by three routes: the string from writeDriver, the
 * chunks from DriverContent and the annotated bytes from layoutDriver. richImage builds a
 * well-filled image and richImageBytes spells out the file expected for it, so a change to one
 * needs the matching change to the other. Tests share no state, since each builds its own image
 * before altering it. Further cases cover an empty driver, a chunk that is refused and flags that
 * make the writer throw a Diagnostic.
 */
#include "image/driver_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "base/format.h"
#include "test_support.h"

namespace prn {
namespace {

using test::hexBytes;
using namespace std::string_literals;

// initDriverImage has to run first: it sets the header's magic and the defaults that unassigned
// fields keep. The scan parameters run from 1 to 10 so that two swapped ones change the bytes.
DriverImage richImage() {
  DriverImage image;
  initDriverImage(image);
  DriverHeader& h = image.header;
  // Sequences are built with emplace: g++ 12 warns falsely (-Wrestrict) on assigning literals.
  image.initTable.push_back(
      std::string_view("\x1B"
                       "E"));
  // An absent sequence still takes a place in the table: the header counts two INITs, and this one
  // is written as a bare count of zero, 00 00.
  image.initTable.push_back(std::nullopt);
  image.loadTable = {"ab"};
  h.printOn.emplace(1, 'P');
  // 258 is 0x0102 and is stored low byte first as 02 01, so a reversed byte order would show. The
  // -1 below becomes FF FF.
  h.graphicsDensity = 258;
  h.graphicsMax = -1;
  h.hmi = 10;
  h.verticalMovement.emplace(1, '\n');
  h.vmi = 3;
  h.verticalMax = 300;
  h.underlinePass = 2;
  h.underlineBit = 7;
  h.scanParams = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  h.passCount = 1;
  h.qualityLevels = 2;
  h.initialFont = 0;
  image.scanTable = {{11, 12, 13, 14}};
  image.passTable = {{21, 1, 2, 1, 0}};
  FontRecord font;
  font.name = "F";
  font.first = 'A';
  font.last = 'C';
  font.width = 10;
  font.spaceWidth = 5;
  font.onSequence =
      "\x1B"
      "4";
  font.loadName = "L";
  // There is one width for each code from 'A' to 'C'. The file gives this table no count of its
  // own, so its length follows from FIRST and LAST.
  font.widths = std::vector<std::uint8_t>{10, 12, 11};
  // The fonts come first, all 0, which is this font itself; the codes then make B and C trade
  // places. In the file the count 3 precedes both lists.
  font.recode = RecodeTables{{0, 0, 0}, {'A', 'C', 'B'}};
  image.fontTable.push_back(font);
  image.assignmentTable.push_back(AssignmentRecord{});
  image.assignmentNames.push_back("std");
  return image;
}

// richImage's driver file, field by field.
std::string richImageBytes() {
  // A sequence shows up twice: as a four-byte mark in its record, 1 when present, and later as a
  // 16-bit byte count with its data. Texts such as names and LOAD count a closing NUL, so "ab" has
  // count 3, while INIT and ON do not, so ESC E has count 2.
  return hexBytes(R"(
    3C 08  01 00  02 00  01 00  01 00   # magic, fonts, INITs, LOADs, assignments
    01 00 00 00  00 00 00 00            # printOn present, printOff absent
    00 00 00 00  00 00 00 00            # graphicsOn, graphicsOff
    02 01  FF FF                        # graphicsDensity 258, graphicsMax -1
    00 00 00 00  0A 00  00 00           # horizontalMovement, hmi 10, horizontalMax
    01 00 00 00  00 00 00 00  00 00 00 00  # verticalMovement, startPage, endPage
    03 00  2C 01                        # vmi 3, verticalMax 300
    00 00 00 00  00 00 00 00  02 07     # underlineOn, underlineOff, pass, bit
    01 02 03 04 05 06 07 08 09 0A       # scanParams
    01 02 00                            # passCount, qualityLevels, initialFont
    0B 0C 0D 0E                         # scan 1
    15 01 02 01 00                      # pass 1
    01 00 00 00  00 00 00 00  41 43 0A 05   # font: name, no file, FIRST A LAST C WIDTH SPACEWIDTH
    01 00 00 00  00 00 00 00  01 00 00 00   # ON, no OFF, LOAD
    01 00 00 00  01 00 00 00  01 00 00 00   # widths, recodeFont, recodeCode
    00 00 00 00  00 00 00 00            # translation, reserved
    02 00 1B 45  00 00                  # INIT ESC E, INIT with nothing
    03 00 61 62 00                      # LOAD ab
    02 00 46 00  00 00                  # font body: name F, no file name
    02 00 1B 34  00 00  02 00 4C 00     # ON, OFF absent, LOAD L
    0A 0C 0B                            # widths
    03 00  00 00 00  41 43 42  00 00    # RECODE: 3, fonts, codes; no translation
    01 00 50  00 00  00 00 00 00  00 00 # printOn P, printOff, graphicsOn/Off, horizontalMovement
    01 00 0A  00 00 00 00 00 00 00 00   # verticalMovement LF, startPage, endPage, underline
    00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00 00 00 00 00  # assignment record
    04 00 73 74 64 00                   # its name
    3D 08                               # trailer
  )");
}

TEST(DriverWriter, WritesEveryElementInFileOrder) {
  EXPECT_EQ(writeDriver(richImage()), richImageBytes());
}

// The chunks, of any size, make the same file: every one full but the last, and a second
// writing starts again from the first byte.
TEST(DriverContent, ChunksOfAnySizeMakeTheWholeFile) {
  const DriverImage image = richImage();
  const std::string expected = richImageBytes();
  // The file is 220 bytes long, so these sizes cover single bytes, a last chunk of one byte (219),
  // exactly one full chunk (220) and a chunk larger than the file (1000).
  for (const std::size_t chunkSize : {std::size_t{1}, std::size_t{2}, std::size_t{7},
                                      expected.size() - 1, expected.size(), std::size_t{1000}}) {
    SCOPED_TRACE(chunkSize);
    const DriverContent content(image, chunkSize);
    EXPECT_EQ(content.size(), expected.size());
    for (int pass = 0; pass != 2; ++pass) {
      std::string bytes;
      bool shortChunkSeen = false;
      EXPECT_TRUE(content.writeTo([&](std::string_view chunk) {
        // The flag still describes the earlier chunks here and is updated only below, so a short
        // last chunk passes but anything after it fails.
        EXPECT_FALSE(shortChunkSeen) << "a short chunk before the last";
        EXPECT_FALSE(chunk.empty());
        EXPECT_LE(chunk.size(), chunkSize);
        shortChunkSeen = chunk.size() < chunkSize;
        bytes += chunk;
        return true;
      }));
      EXPECT_EQ(bytes, expected);
    }
  }
}

// A chunk that cannot be written stops the writing there, and errno still tells why.
TEST(DriverContent, RefusedChunkStopsTheWriting) {
  const DriverImage image = richImage();
  const DriverContent content(image, 16);
  int chunks = 0;
  EXPECT_FALSE(content.writeTo([&](std::string_view) {
    // The first two chunks are accepted and the third is refused. Another call after the refusal
    // would raise the count to 4 and fail the check below.
    if (++chunks < 3) return true;
    errno = ENOSPC;
    return false;
  }));
  EXPECT_EQ(chunks, 3);
  EXPECT_EQ(errno, ENOSPC);
}

TEST(DriverWriter, EmptyDriverIsHeaderSequencesAndTrailer) {
  DriverImage image;
  initDriverImage(image);
  std::string bytes = writeDriver(image);
  // The header takes 77 bytes, its ten absent sequences take a two-byte zero count each, and the
  // trailer takes 2, which makes 99.
  ASSERT_EQ(bytes.size(), 77u + 20u + 2u);
  EXPECT_EQ(bytes.substr(0, 2), hexBytes("3C 08"));
  EXPECT_EQ(bytes.substr(2, 74), std::string(74, '\0'));
  EXPECT_EQ(bytes.substr(76, 1), hexBytes("FF"));  // no initial font
  EXPECT_EQ(bytes.substr(77, 20), std::string(20, '\0'));
  EXPECT_EQ(bytes.substr(97), hexBytes("3D 08"));
}

TEST(DriverWriter, EmptySequenceIsWrittenLikeAnAbsentOne) {
  // Both calls give only a zero count, so four bytes come out and the file cannot tell an empty
  // sequence from an absent one.
  ByteWriter out;
  writeSequence(out, std::string());
  writeSequence(out, std::nullopt);
  EXPECT_EQ(out.result(), hexBytes("00 00 00 00"));
}

// The writer names no command: the translation that called it names its own.
TEST(DriverWriter, ItemsTheFormatCannotHoldStop) {
  DriverImage translated = richImage();
  translated.fontTable[0].translation = true;
  DriverImage reserved = richImage();
  reserved.assignmentTable[0].term = true;
  // Each image differs from a writable richImage by a single flag, so the flag alone causes the
  // stop.
  for (const auto& [image, message] :
       {std::pair{&translated, ": WRITE TRANSLATION not yet implemented"},
        std::pair{&reserved, ": ASSIGNMENT INIT/LOAD/TERM not yet implemented"}}) {
    try {
      writeDriver(*image);
      ADD_FAILURE() << "no stop for " << message;
    } catch (const Diagnostic& d) {
      EXPECT_EQ(d.fault(), Fault::Unsupported);
      EXPECT_EQ(d.message(), message);
      EXPECT_EQ(d.command(), std::nullopt);
    }
    // Content that is written as it is made stops before it is written at all.
    try {
      // The constructor itself must throw, so a caller learns of the problem before any chunk has
      // gone out.
      const DriverContent content(*image);
      ADD_FAILURE() << "no stop for " << message << " before the content is written";
    } catch (const Diagnostic& d) {
      EXPECT_EQ(d.message(), message);
    }
  }
}

// The layout is the writer's own walk: its elements tile the bytes in file order, and the
// header's slot marks sit where the header's fields put them (10, 14, 18, 22, 30, ...).
TEST(DriverLayout, ElementsTileTheFileAndMarksSitInTheHeader) {
  const DriverImage image = richImage();
  const DriverLayout layout = layoutDriver(image);
  EXPECT_EQ(layout.bytes, writeDriver(image));
  std::size_t end = 0;
  for (const FileElement& element : layout.elements) {
    // Each element must start where the one before it ended, so a gap or an overlap fails at the
    // first element concerned.
    EXPECT_EQ(element.offset, end) << element.what;
    end += element.size;
  }
  EXPECT_EQ(end, layout.bytes.size());
  ASSERT_GE(layout.slots.size(), 10u);
  // Marks are four bytes wide. The steps of eight, such as 22 to 30, leave room for two 16-bit
  // numbers between marks, there the graphics density and maximum.
  const std::size_t headerSlots[] = {10, 14, 18, 22, 30, 38, 42, 46, 54, 58};
  for (std::size_t i = 0; i < std::size(headerSlots); ++i)
    EXPECT_EQ(layout.slots[i].offset, headerSlots[i]) << layout.slots[i].what;
  EXPECT_EQ(layout.slots[0].what, "the mark of the PRINT ON sequence in the header");
  EXPECT_EQ(layout.elements.back().what, "the trailer");
  // Offset 76 is the last of the header's 77 bytes, the initial font, so this checks the element's
  // upper edge.
  const FileElement* initial = layout.elementAt(76);
  ASSERT_NE(initial, nullptr);
  EXPECT_EQ(initial->what, "the header");
  // The INIT sequences are an element each, though the image keeps them in one run: 02 00 1B 45
  // for ESC E, then 00 00 for the absent one.
  const auto first = std::find_if(layout.elements.begin(), layout.elements.end(),
                                  [](const FileElement& e) { return e.what == "INIT sequence 1"; });
  ASSERT_NE(first, layout.elements.end());
  ASSERT_NE(first + 1, layout.elements.end());
  // The s suffix keeps the NUL bytes; a plain literal would be cut at the first one when compared.
  EXPECT_EQ(layout.bytes.substr(first->offset, first->size), "\x02\x00\x1B\x45"s);
  EXPECT_EQ(first[1].what, "INIT sequence 2");
  EXPECT_EQ(layout.bytes.substr(first[1].offset, first[1].size), "\x00\x00"s);
}

}  // namespace
}  // namespace prn
