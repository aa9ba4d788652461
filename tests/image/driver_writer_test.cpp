#include "image/driver_writer.h"

#include <gtest/gtest.h>

#include "front/message.h"
#include "test_support.h"

namespace prn {
namespace {

using test::hexBytes;

DriverImage richImage() {
  DriverImage image;
  initDriverImage(image);
  DriverHeader& h = image.header;
  // Sequences are built with emplace: g++ 12 warns falsely (-Wrestrict) on assigning literals.
  image.initTable.emplace_back(std::in_place,
                               "\x1B"
                               "E");
  image.initTable.emplace_back(std::nullopt);
  image.loadTable = {"ab"};
  h.printOn.emplace(1, 'P');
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
  font.widths = std::vector<std::uint8_t>{10, 12, 11};
  font.recode = RecodeTables{{0, 0, 0}, {'A', 'C', 'B'}};
  image.fontTable.push_back(font);
  image.assignmentTable.push_back(AssignmentRecord{});
  image.assignmentNames.push_back("std");
  return image;
}

TEST(DriverWriter, WritesEveryElementInFileOrder) {
  const std::string expected = hexBytes(R"(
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
  EXPECT_EQ(writeDriver(richImage(), "INIT"), expected);
}

TEST(DriverWriter, EmptyDriverIsHeaderSequencesAndTrailer) {
  DriverImage image;
  initDriverImage(image);
  std::string bytes = writeDriver(image, "");
  ASSERT_EQ(bytes.size(), 77u + 20u + 2u);
  EXPECT_EQ(bytes.substr(0, 2), hexBytes("3C 08"));
  EXPECT_EQ(bytes.substr(2, 74), std::string(74, '\0'));
  EXPECT_EQ(bytes.substr(76, 1), hexBytes("FF"));  // no initial font
  EXPECT_EQ(bytes.substr(77, 20), std::string(20, '\0'));
  EXPECT_EQ(bytes.substr(97), hexBytes("3D 08"));
}

TEST(DriverWriter, EmptySequenceIsWrittenLikeAnAbsentOne) {
  ByteWriter out;
  writeSequence(out, std::string());
  writeSequence(out, std::nullopt);
  EXPECT_EQ(out.result(), hexBytes("00 00 00 00"));
}

TEST(DriverWriter, ItemsTheFormatCannotHoldStop) {
  DriverImage translated = richImage();
  translated.fontTable[0].translation = true;
  try {
    writeDriver(translated, "ASSIGNMENT");
    FAIL();
  } catch (const Diagnostic& d) {
    EXPECT_EQ(d.text(), "BAD DRIVER in ASSIGNMENT command: WRITE TRANSLATION not yet implemented");
  }
  DriverImage reserved = richImage();
  reserved.assignmentTable[0].term = true;
  try {
    writeDriver(reserved, "INITIAL");
    FAIL();
  } catch (const Diagnostic& d) {
    EXPECT_EQ(d.text(),
              "BAD DRIVER in INITIAL command: ASSIGNMENT INIT/LOAD/TERM not yet implemented");
  }
}

}  // namespace
}  // namespace prn
