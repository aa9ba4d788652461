#include "image/driver_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.h"
#include "image/listing.h"
#include "image/sample_driver.h"
#include "test_support.h"

namespace prn {
namespace {

using test::hexBytes;

constexpr std::string_view kBadMagic = "Bad structure of printer driver file";
constexpr std::string_view kNoMemory = "No memory for printer driver";
constexpr std::string_view kTranslation = "TRANSLATION not yet implemented";
constexpr std::string_view kAssignment = "ASSIGNMENT INIT/LOAD/TERM not yet implemented";
constexpr std::string_view kBadStructure = "Bad driver structure";

std::string sample() {
  return hexBytes(test::kSampleDriverHex);
}

template <typename Load>
std::string messageOf(Load&& load) {
  DriverImage image;
  try {
    load(image);
  } catch (const Diagnostic& diagnostic) {
    return diagnostic.text();
  }
  return "";
}

// The diagnostic the bytes get, or "" when they load. They are loaded from memory, and read
// as a file is, in pieces of one byte and of a few; all three must agree.
std::string loadMessage(std::string_view bytes) {
  const std::string message = messageOf([&](DriverImage& image) { loadDriverBytes(image, bytes); });
  for (std::size_t largest : {1, 7}) {
    MemoryInput input(bytes, largest);
    const std::string streamed = messageOf([&](DriverImage& image) {
      ByteReader in(input);
      loadDriverFrom(image, in);
    });
    EXPECT_EQ(streamed, message) << "read in pieces of " << largest;
  }
  return message;
}

std::string withByte(std::string bytes, std::size_t offset, std::uint8_t value) {
  if (offset < bytes.size())
    bytes[offset] = static_cast<char>(value);
  else
    ADD_FAILURE() << "no byte at " << offset;
  return bytes;
}

std::string withU16(std::string bytes, std::size_t offset, std::uint16_t value) {
  return withByte(withByte(std::move(bytes), offset, value & 0xFF), offset + 1, value >> 8);
}

TEST(SampleDriver, HasTheSizeItsCommentsGive) {
  EXPECT_EQ(sample().size(), test::kSampleDriverSize);
}

TEST(DriverLoader, LoadsEveryElementOfTheSampleDriver) {
  DriverImage image;
  loadDriverBytes(image, sample());
  const DriverHeader& h = image.header;
  EXPECT_EQ(h.magic, DRIVER_MAGIC);
  EXPECT_EQ(h.graphicsDensity, 120);
  EXPECT_EQ(h.graphicsMax, 960);
  EXPECT_EQ(h.hmi, 12);
  EXPECT_EQ(h.horizontalMax, 1632);
  EXPECT_EQ(h.vmi, 30);
  EXPECT_EQ(h.verticalMax, -1);
  EXPECT_EQ(h.underlinePass, 1);
  EXPECT_EQ(h.underlineBit, 7);
  EXPECT_EQ(h.scanParams, (std::array<std::uint8_t, 10>{2, 8, 1, 1, 0, 1, 1, 0, 8, 1}));
  EXPECT_EQ(h.passCount, 2);
  EXPECT_EQ(h.qualityLevels, 1);
  EXPECT_EQ(h.initialFont, 0);

  ASSERT_EQ(image.scanTable.size(), 2u);
  EXPECT_EQ(image.scanTable[0].row, 1);
  EXPECT_EQ(image.scanTable[0].end, 4);
  EXPECT_EQ(image.scanTable[1].end, 7);
  ASSERT_EQ(image.passTable.size(), 2u);
  EXPECT_EQ(image.passTable[1].vert, 16);
  EXPECT_EQ(image.passTable[1].scan, 2);
  EXPECT_EQ(image.passTable[1].quality, 1);
  EXPECT_EQ(image.passTable[1].when, 0);
  EXPECT_EQ(image.passTable[1].addScan, 2);

  ASSERT_EQ(image.initTable.size(), 2u);
  EXPECT_EQ(image.initTable[0], SequenceSlot("\x1B@\xFF"));
  EXPECT_EQ(image.initTable[1], SequenceSlot("\xFF\x03"
                                             "d\xFF\xFF"
                                             "d"));
  EXPECT_EQ(image.loadTable, std::vector<std::string>{"fnt.bin"});

  ASSERT_EQ(image.fontCount(), 2u);
  const FontRecord& pica = image.fontTable[0];
  EXPECT_EQ(pica.name, "Pica");
  EXPECT_FALSE(pica.fileName);
  EXPECT_EQ(pica.first, 65);
  EXPECT_EQ(pica.last, 67);
  EXPECT_EQ(pica.width, 10);
  EXPECT_EQ(pica.spaceWidth, 10);
  EXPECT_EQ(pica.onSequence, SequenceSlot("\x1B"
                                          "E"));
  EXPECT_EQ(pica.offSequence, SequenceSlot("\x08x"));
  EXPECT_EQ(pica.loadName, std::optional<std::string>("p.ld"));
  EXPECT_EQ(pica.widths, (std::optional<std::vector<std::uint8_t>>({10, 12, 11})));
  ASSERT_TRUE(pica.recode);
  EXPECT_EQ(pica.recode->font, (std::vector<std::uint8_t>{0, 1, 0}));
  EXPECT_EQ(pica.recode->code, (std::vector<std::uint8_t>{65, 32, 65}));
  EXPECT_FALSE(pica.translation);

  const FontRecord& gr = image.fontTable[1];
  EXPECT_EQ(gr.name, "Gr");
  EXPECT_EQ(gr.fileName, std::optional<std::string>("g.fnt"));
  EXPECT_EQ(gr.onSequence, SequenceSlot("\x0E"));
  EXPECT_FALSE(gr.offSequence);
  EXPECT_FALSE(gr.loadName);
  EXPECT_FALSE(gr.widths);
  ASSERT_TRUE(gr.recode);
  EXPECT_EQ(gr.recode->code, (std::vector<std::uint8_t>{32, 34, 67}));

  EXPECT_EQ(h.printOn, SequenceSlot("\x12"));
  EXPECT_FALSE(h.printOff);
  EXPECT_EQ(h.graphicsOn, SequenceSlot("\x1BL\xFF"
                                       "2"));
  EXPECT_EQ(h.graphicsOff, SequenceSlot("\x1B"
                                        "2"));
  EXPECT_EQ(h.horizontalMovement, SequenceSlot("\x1B\\\xFF\x02"
                                               "c"));
  EXPECT_EQ(h.verticalMovement, SequenceSlot("\x1BJ\x80"));
  EXPECT_FALSE(h.startPage);
  EXPECT_EQ(h.endPage, SequenceSlot("\x0C"));
  EXPECT_EQ(h.underlineOn, SequenceSlot(std::string("\x1B-\x01", 3)));
  EXPECT_EQ(h.underlineOff, SequenceSlot(std::string("\x1B-\x00", 3)));

  ASSERT_EQ(image.assignmentCount(), 1u);
  EXPECT_EQ(image.assignmentTable[0].fonts, (std::array<std::uint8_t, 8>{0, 1, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(image.assignmentNames, std::vector<std::string>{"Std"});
}

TEST(DriverLoader, IgnoresBytesAfterTheTrailer) {
  EXPECT_EQ(loadMessage(sample() + hexBytes("00 FF 3C 08")), "");
}

// Every prefix of the file stops with the message of the place where its bytes run out:
// before the magic is complete that is the magic's message, after it the structure's.
TEST(DriverLoader, RefusesTheSampleCutAtEveryOffset) {
  const std::string bytes = sample();
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    const std::string_view expected = size < 2 ? kBadMagic : kBadStructure;
    EXPECT_EQ(loadMessage(std::string_view(bytes).substr(0, size)), expected) << "size " << size;
  }
}

TEST(DriverLoader, LeavesTheImageAsItWasWhenItRefuses) {
  DriverImage image;
  EXPECT_THROW(loadDriverBytes(image, sample().substr(0, 300)), Diagnostic);
  EXPECT_EQ(image.header.magic, DRIVER_TRAILER);
  EXPECT_TRUE(image.fontTable.empty());
}

struct Damage {
  const char* what;
  std::string bytes;
  std::string_view message;
};

void expectMessages(const std::vector<Damage>& cases) {
  for (const Damage& damage : cases)
    EXPECT_EQ(loadMessage(damage.bytes), damage.message) << damage.what;
}

// Each count of the sample raised and lowered by one. The messages follow from reading the
// shifted bytes by hand: the first element that the shift makes impossible decides.
TEST(DriverLoader, RefusesEveryCountRaisedOrLowered) {
  const std::string s = sample();
  expectMessages({
      // INIT 0 is read at 139 as count 1, byte 00; INIT 1 then counts 00 01 = 256.
      {"fontCount 1", withU16(s, 2, 1), kBadStructure},
      // INIT 0 is read at 227 inside "p.ld": 6C 64 is far above 255.
      {"fontCount 3", withU16(s, 2, 3), kBadStructure},
      // The LOAD name is read at 188 as FF 03 64 FF FF 64: no zero byte.
      {"initCount 1", withU16(s, 4, 1), kBadStructure},
      // INIT 2 takes the LOAD name, the LOAD name "Pica", and font 0's name counts 0.
      {"initCount 3", withU16(s, 4, 3), kNoMemory},
      // Font 0 is named "fnt.bin" with file "Pica", no ON, OFF BS x; LOAD counts 2: 08 78.
      {"loadCount 0", withU16(s, 6, 0), kBadStructure},
      // LOAD 1 is "Pica"; font 0's name counts 0.
      {"loadCount 2", withU16(s, 6, 2), kNoMemory},
      // The table of no assignments is refused once the header sequences are read.
      {"assignmentCount 0", withU16(s, 8, 0), kNoMemory},
      // The second record would start at the trailer.
      {"assignmentCount 2", withU16(s, 8, 2), kBadStructure},
      // Records shift by 4: INIT reads 00 00 twice, then the LOAD name 1B 40 FF has no zero.
      {"scanCount 1", withByte(s, 64, 1), kBadStructure},
      // Passes read from 77: fonts from 87; INIT twice absent; the LOAD name counts 0.
      {"scanCount 0", withByte(s, 64, 0), kNoMemory},
      // Records shift by 4 the other way: INIT 0 counts FF 06.
      {"scanCount 3", withByte(s, 64, 3), kBadStructure},
      {"passCount 0", withByte(s, 74, 0), kNoMemory},
      // INIT reads 00 00 twice at 178, then the LOAD name counts 00 03 = 768, past the end.
      {"passCount 1", withByte(s, 74, 1), kBadStructure},
      // INIT at 188 and 196, the LOAD name "Pica", font 0's name counts 0.
      {"passCount 3", withByte(s, 74, 3), kNoMemory},
      // INIT 1 then counts FF 06, or 00 FF.
      {"INIT 0 count 2", withU16(s, 183, 2), kBadStructure},
      {"INIT 0 count 4", withU16(s, 183, 4), kBadStructure},
      // The LOAD name counts 64 08, or 00 66: past the end.
      {"INIT 1 count 5", withU16(s, 188, 5), kBadStructure},
      {"INIT 1 count 7", withU16(s, 188, 7), kBadStructure},
      // "fnt.bin" without its zero; with 9 the font name counts 00 50, past the end.
      {"LOAD count 7", withU16(s, 196, 7), kBadStructure},
      {"LOAD count 9", withU16(s, 196, 9), kBadStructure},
      // "Pica" without its zero; with 6 the file name counts 00 02, past the end.
      {"font 0 name count 4", withU16(s, 206, 4), kBadStructure},
      {"font 0 name count 6", withU16(s, 206, 6), kBadStructure},
      // OFF then counts 45 02 (above 255), or 00 08.
      {"font 0 ON count 1", withU16(s, 215, 1), kBadStructure},
      {"font 0 ON count 3", withU16(s, 215, 3), kBadStructure},
      // The LOAD name counts 78 05, or 00 70: past the end.
      {"font 0 OFF count 1", withU16(s, 219, 1), kBadStructure},
      {"font 0 OFF count 3", withU16(s, 219, 3), kBadStructure},
      // "p.ld" without its zero; with 6 the widths are 0C 0B 03, RECODE counts 0 and the
      // translation count is 00 01 read as 1.
      {"font 0 LOAD count 4", withU16(s, 223, 4), kBadStructure},
      {"font 0 LOAD count 6", withU16(s, 223, 6), kTranslation},
      // A RECODE count must be the size of the range, 3.
      {"font 0 RECODE count 2", withU16(s, 233, 2), kBadStructure},
      {"font 0 RECODE count 4", withU16(s, 233, 4), kBadStructure},
      {"font 0 translation count 1", withU16(s, 241, 1), kTranslation},
      // "Gr" without its zero; with 4 the file name counts 00 67.
      {"font 1 name count 2", withU16(s, 243, 2), kBadStructure},
      {"font 1 name count 4", withU16(s, 243, 4), kBadStructure},
      // "g.fnt" without its zero; with 7 ON counts 00 0E.
      {"font 1 file name count 5", withU16(s, 248, 5), kBadStructure},
      {"font 1 file name count 7", withU16(s, 248, 7), kBadStructure},
      // OFF takes 14 bytes, then the LOAD name counts 00 12; or ON is 0E 00 and the LOAD name
      // counts 00 03.
      {"font 1 ON count 0", withU16(s, 256, 0), kBadStructure},
      {"font 1 ON count 2", withU16(s, 256, 2), kBadStructure},
      // The LOAD name counts 00 03; a LOAD name of the one byte 03 has no zero.
      {"font 1 OFF count 1", withU16(s, 259, 1), kBadStructure},
      {"font 1 LOAD count 1", withU16(s, 261, 1), kBadStructure},
      {"font 1 RECODE count 2", withU16(s, 263, 2), kBadStructure},
      {"font 1 RECODE count 4", withU16(s, 263, 4), kBadStructure},
      {"font 1 translation count 1", withU16(s, 271, 1), kTranslation},
      // printOff takes 18 bytes; then endPage counts 00 01 = 256. Or printOff counts 00 04.
      {"printOn count 0", withU16(s, 273, 0), kBadStructure},
      {"printOn count 2", withU16(s, 273, 2), kBadStructure},
      {"graphicsOn count 3", withU16(s, 278, 3), kBadStructure},
      {"graphicsOn count 5", withU16(s, 278, 5), kBadStructure},
      {"graphicsOff count 1", withU16(s, 284, 1), kBadStructure},
      {"graphicsOff count 3", withU16(s, 284, 3), kBadStructure},
      {"horizontalMovement count 4", withU16(s, 288, 4), kBadStructure},
      {"horizontalMovement count 6", withU16(s, 288, 6), kBadStructure},
      // startPage counts 80 00 = 128, past the end; or 00 01 = 256.
      {"verticalMovement count 2", withU16(s, 295, 2), kBadStructure},
      {"verticalMovement count 4", withU16(s, 295, 4), kBadStructure},
      {"startPage count 1", withU16(s, 300, 1), kBadStructure},
      {"endPage count 0", withU16(s, 302, 0), kBadStructure},
      {"endPage count 2", withU16(s, 302, 2), kBadStructure},
      {"underlineOn count 2", withU16(s, 305, 2), kBadStructure},
      {"underlineOn count 4", withU16(s, 305, 4), kBadStructure},
      // The record is read at 314 with every slot zero, then the name counts 00 04 = 1024.
      {"underlineOff count 2", withU16(s, 310, 2), kBadStructure},
      // The record is read at 316: its term slot ends in the name's count byte 04.
      {"underlineOff count 4", withU16(s, 310, 4), kAssignment},
      // "Std" without its zero; with 5 the trailer is cut short.
      {"assignment name count 3", withU16(s, 335, 3), kBadStructure},
      {"assignment name count 5", withU16(s, 335, 5), kBadStructure},
  });
}

// The fields that give the length of a width array, and the widths slot that announces it.
TEST(DriverLoader, RefusesAWidthArrayOfTheWrongLength) {
  const std::string s = sample();
  expectMessages({
      // Widths 0A 0C, then RECODE counts 0B 03.
      {"FIRST 66", withByte(s, 103, 66), kBadStructure},
      {"LAST 66", withByte(s, 104, 66), kBadStructure},
      // Widths 0A 0C 0B 03, RECODE counts 00 00, the translation count is 01 00.
      {"FIRST 64", withByte(s, 103, 64), kTranslation},
      {"LAST 68", withByte(s, 104, 68), kTranslation},
      // No width array: RECODE counts 0A 0C.
      {"font 0 widths slot 0", withByte(s, 119, 0), kBadStructure},
      // A width array 03 00 01: RECODE counts 01 00, not 3.
      {"font 1 widths slot 1", withByte(s, 163, 1), kBadStructure},
  });
}

// A driver with one font and one assignment, in which each test changes a few bytes.
std::string minimalDriver(std::string_view fontRecord, std::string_view fontBody,
                          std::string_view assignment = "00 00 00 00 00 00 00 00") {
  return hexBytes(std::string(R"(
3C 08 01 00 00 00 00 00 01 00             # magic; 1 font, no INIT, no LOAD, 1 assignment
00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00   # printOn .. graphicsOff
00 00 00 00 00 00 00 00 00 00 00 00       # graphics numbers, horizontalMovement, hmi, max
00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00   # verticalMovement .. verticalMax
00 00 00 00 00 00 00 00 00 00             # underline slots, PASS, BIT
00 00 00 00 00 00 00 00 00 00             # no scans
01 00 00                                  # 1 pass, Q 0, INITIAL 0
00 00 00 00 00                            # the pass
)") + std::string(fontRecord) +
                  std::string(fontBody) +
                  R"(
00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  # header sequences absent
)" + std::string(assignment) +
                  R"(
00 00 00 00 00 00 00 00 00 00 00 00       # init, load, term absent
02 00 41 00                               # name "A"
3D 08
)");
}

// A record for a font "F" of WIDTH 1 and SPACEWIDTH 1, with the given range and slots.
std::string fontRecord(std::string_view range, std::string_view widthsSlot,
                       std::string_view translationSlot = "00 00 00 00") {
  return "01 00 00 00  00 00 00 00 " + std::string(range) +  // name, no file name, FIRST LAST
         " 01 01  00 00 00 00  00 00 00 00  00 00 00 00 " +  // widths; no ON, OFF, LOAD name
         std::string(widthsSlot) + "  00 00 00 00  00 00 00 00 " +  // widths, no RECODE
         std::string(translationSlot) + "  00 00 00 00\n";          // translation, reserved
}

std::string repeatHex(std::string_view byte, int times) {
  std::string hex;
  for (int i = 0; i < times; ++i) (hex += byte) += ' ';
  return hex;
}

// The body of font "F": its name, then no file name, ON, OFF or LOAD name.
const std::string kFontName = "02 00 46 00  00 00  00 00  00 00  00 00 ";

TEST(DriverLoader, AcceptsTheMinimalDriver) {
  DriverImage image;
  loadDriverBytes(image,
                  minimalDriver(fontRecord("41 42", "00 00 00 00"), kFontName + "00 00 00 00"));
  EXPECT_TRUE(image.scanTable.empty());
  EXPECT_TRUE(image.initTable.empty());
  EXPECT_TRUE(image.loadTable.empty());
  ASSERT_EQ(image.fontCount(), 1u);
  EXPECT_EQ(image.fontTable[0].name, "F");
  EXPECT_FALSE(image.fontTable[0].widths);
  EXPECT_FALSE(image.fontTable[0].recode);
  EXPECT_EQ(image.assignmentNames, std::vector<std::string>{"A"});
}

TEST(DriverLoader, RefusesWhatNoTranslationWrites) {
  const std::string noWidths = "00 00 00 00";
  const std::string widths = "01 00 00 00";
  const std::string name = std::string(kFontName.substr(0, 12));  // "02 00 46 00 "
  const std::string noTables = " 00 00 00 00 00 00 00 00 ";       // file, ON, OFF, LOAD absent
  expectMessages({
      {"FIRST above LAST with a width array",
       minimalDriver(fontRecord("42 41", widths), name + noTables + "00 00 00 00"), kBadStructure},
      // LAST - FIRST + 1 is FF FF as a 16-bit number, and the count is refused all the same.
      {"FIRST above LAST with a RECODE table",
       minimalDriver(fontRecord("43 41", noWidths), name + noTables + "FF FF 00 00"),
       kBadStructure},
      {"FIRST above LAST and no tables",
       minimalDriver(fontRecord("42 41", noWidths), name + noTables + "00 00 00 00"), ""},
      {"FIRST 0 and LAST 255 take 256 widths",
       minimalDriver(fontRecord("00 FF", widths),
                     name + noTables + repeatHex("07", 256) + "00 00 00 00"),
       ""},
      {"a RECODE table of the range's size, into the font itself",
       minimalDriver(fontRecord("41 42", noWidths), name + noTables + "02 00 00 00 41 42 00 00"),
       ""},
      {"a RECODE table naming font 1 of 1",
       minimalDriver(fontRecord("41 42", noWidths), name + noTables + "02 00 00 01 41 42 00 00"),
       kBadStructure},
      {"an assignment naming font 1 of 1",
       minimalDriver(fontRecord("41 42", noWidths), name + noTables + "00 00 00 00",
                     "00 00 00 00 00 00 00 01"),
       kBadStructure},
      {"an assignment naming font 255 with no INITIAL",
       minimalDriver(fontRecord("41 42", noWidths), name + noTables + "00 00 00 00",
                     "FF FF FF FF FF FF FF FF"),
       kBadStructure},
      {"a font name without its zero",
       minimalDriver(fontRecord("41 42", noWidths), "02 00 46 47" + noTables + "00 00 00 00"),
       kBadStructure},
      {"a file name without its zero",
       minimalDriver(fontRecord("41 42", noWidths),
                     name + "01 00 47  00 00 00 00 00 00  00 00 00 00"),
       kBadStructure},
      {"a LOAD name without its zero",
       minimalDriver(fontRecord("41 42", noWidths),
                     name + "00 00 00 00 00 00 01 00 47  00 00 00 00"),
       kBadStructure},
      {"a font name of count 0",
       minimalDriver(fontRecord("41 42", noWidths), "00 00" + noTables + "00 00 00 00"), kNoMemory},
      {"a sequence of count 256 with its 256 bytes",
       minimalDriver(fontRecord("41 42", noWidths),
                     name + "00 00  00 01 " + repeatHex("41", 256) + "00 00 00 00 00 00 00 00"),
       kBadStructure},
      {"a sequence of count 255",
       minimalDriver(fontRecord("41 42", noWidths),
                     name + "00 00  FF 00 " + repeatHex("41", 255) + "00 00 00 00 00 00 00 00"),
       ""},
  });
}

TEST(DriverLoader, KeepsTheTextBeforeTheFirstZeroOfAString) {
  DriverImage image;
  loadDriverBytes(image, minimalDriver(fontRecord("41 42", "00 00 00 00"),
                                       "04 00 46 00 47 00" + repeatHex("00", 12)));
  EXPECT_EQ(image.fontTable[0].name, "F");
}

// A width array is announced only by the record's slot: without it, the RECODE table that
// follows is read as such.
TEST(DriverLoader, ReadsNoWidthArrayWhenTheSlotIsZero) {
  DriverImage image;
  loadDriverBytes(image,
                  minimalDriver(fontRecord("41 42", "00 00 00 00"),
                                "02 00 46 00" + repeatHex("00", 8) + "02 00  00 00  42 41  00 00"));
  EXPECT_FALSE(image.fontTable[0].widths);
  ASSERT_TRUE(image.fontTable[0].recode);
  EXPECT_EQ(image.fontTable[0].recode->code, (std::vector<std::uint8_t>{0x42, 0x41}));
}

TEST(DriverLoader, KeepsTheTranslationSlotOfARecordWhoseBodyHasNone) {
  DriverImage image;
  loadDriverBytes(image, minimalDriver(fontRecord("41 42", "00 00 00 00", "01 00 00 00"),
                                       kFontName + "00 00 00 00"));
  EXPECT_TRUE(image.fontTable[0].translation);
}

// The checks come in the order of the file: the first element that fails decides, and a
// later one is never reached.
TEST(DriverLoader, ReportsTheFirstFailureInFileOrder) {
  const std::string s = sample();
  // The file is too short for the magic, or begins with something else.
  expectMessages({
      {"empty", "", kBadMagic},
      {"one byte of the magic", hexBytes("3C"), kBadMagic},
      {"the trailer in place of the magic", withU16(s, 0, DRIVER_TRAILER), kBadMagic},
      {"the magic alone", hexBytes("3C 08"), kBadStructure},
      {"half a header with a wrong magic", hexBytes("00 00 02 00"), kBadMagic},
      // No table of passes can be made, before any pass record is missed; the scan records
      // come first.
      {"no passes, cut after the header", withByte(withByte(s, 64, 0), 74, 0).substr(0, 77),
       kNoMemory},
      {"one pass, cut after the header", withByte(withByte(s, 64, 0), 74, 1).substr(0, 77),
       kBadStructure},
      {"no passes, cut in the scan records", withByte(s, 74, 0).substr(0, 80), kBadStructure},
      // The fonts' count is looked at after the pass records.
      {"no fonts", withU16(s, 2, 0), kNoMemory},
      {"no fonts, cut in the pass records", withU16(s, 2, 0).substr(0, 90), kBadStructure},
      // The assignments' count is looked at after the header sequences.
      {"no assignments, cut in the header sequences", withU16(s, 8, 0).substr(0, 300),
       kBadStructure},
      // A translation table in font 0 stops before font 1 and everything after it.
      {"translation before a bad assignment", withByte(withU16(s, 241, 1), 316, 9), kTranslation},
      // The assignment's slots are looked at before its font numbers and its name.
      {"assignment slot and bad font", withByte(withByte(s, 323, 1), 316, 9), kAssignment},
      {"assignment slot, name cut", withByte(s, 331, 1).substr(0, 337), kAssignment},
      {"bad assignment font", withByte(s, 316, 2), kBadStructure},
      {"recodeFont 2 of 2 fonts", withByte(s, 236, 2), kBadStructure},
      {"wrong trailer", withU16(s, 341, DRIVER_MAGIC), kBadStructure},
  });
}

// A header may claim far more than its file holds; nothing is made for the claim before
// the bytes are there, so such a file is refused at once.
TEST(DriverLoader, RefusesHugeCountsInASmallFile) {
  std::string bytes = withU16(withU16(withU16(sample(), 2, 0xFFFF), 4, 0xFFFF), 6, 0xFFFF);
  bytes = withByte(withByte(bytes, 64, 0xFF), 74, 0xFF);
  EXPECT_EQ(loadMessage(bytes.substr(0, 100)), kBadStructure);
  EXPECT_EQ(loadMessage(bytes), kBadStructure);
}

// A driver followed by `filler` bytes of something else, made as they are read.
class DriverThenFiller final : public RawInput {
 public:
  DriverThenFiller(std::string_view driver, std::uint64_t filler)
      : driver_(driver), filler_(filler) {}
  std::ptrdiff_t readSome(char* buffer, std::size_t size) override {
    if (!driver_.empty()) {
      const std::size_t n = std::min(size, driver_.size());
      driver_.copy(buffer, n);
      driver_.remove_prefix(n);
      served += n;
      return static_cast<std::ptrdiff_t>(n);
    }
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, filler_));
    std::fill_n(buffer, n, '\x55');
    filler_ -= n;
    served += n;
    return static_cast<std::ptrdiff_t>(n);
  }
  std::uint64_t served = 0;

 private:
  std::string_view driver_;
  std::uint64_t filler_;
};

// What follows the trailer is never read: a good driver followed by more bytes than any
// driver holds loads, and the file is read no further than the block that holds the trailer.
TEST(DriverLoader, ReadsNoFurtherThanTheTrailer) {
  const std::string s = sample();
  const std::uint64_t filler = std::uint64_t{65} << 20;
  DriverThenFiller input(s, filler);
  DriverImage image;
  ByteReader in(input);
  loadDriverFrom(image, in);
  EXPECT_EQ(image.assignmentNames, std::vector<std::string>{"Std"});
  EXPECT_LE(input.served, s.size() + 64 * 1024);
  EXPECT_EQ(in.skipRest(), filler);
}

// Damage at random places: whatever the bytes, the load and the listing end in a message or
// a finished listing, never anything else (the sanitizer build watches the memory).
TEST(DriverLoader, SurvivesRandomDamage) {
  const std::string s = sample();
  std::mt19937 random(2108);
  std::uniform_int_distribution<std::size_t> offset(0, s.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> changes(1, 4);
  int loaded = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string bytes = s;
    for (int n = changes(random); n > 0; --n)
      bytes[offset(random)] = static_cast<char>(byte(random));
    if (round % 3 == 0) bytes.resize(offset(random));
    DriverImage image;
    try {
      loadDriverBytes(image, bytes);
      ++loaded;
      std::string out;
      showDriver(image, out);
    } catch (const Diagnostic&) {
    }
  }
  EXPECT_GT(loaded, 0);
}

TEST(LoadSequence, ReadsTheCountedFormsOfTheWriter) {
  const std::string bytes = hexBytes("00 00  02 00 1B 45  04 00 61 62 63 00  00 00  02 00 78 00");
  ByteReader in(bytes);
  EXPECT_EQ(loadSequence(in), std::nullopt);
  EXPECT_EQ(loadSequence(in), SequenceSlot("\x1B"
                                           "E"));
  EXPECT_EQ(loadString(in), "abc");
  EXPECT_EQ(loadOptionalString(in), std::nullopt);
  EXPECT_EQ(loadOptionalString(in), std::optional<std::string>("x"));
  EXPECT_TRUE(in.atEnd());
  EXPECT_THROW(loadSequence(in), ByteReader::Truncated);
}

// Read from a file, the bytes come as the reads go; a read longer than the buffer still gets
// them all, and one past the end throws.
TEST(ByteReader, ReadsAFileAsItGoes) {
  std::string file;
  for (int i = 0; i < 200000; ++i) file += static_cast<char>(i * 7);
  MemoryInput input(file, 1000);
  ByteReader in(input);
  EXPECT_EQ(in.u16(), static_cast<std::uint8_t>(file[0]) | static_cast<std::uint8_t>(file[1]) << 8);
  EXPECT_EQ(in.bytes(150000), std::string_view(file).substr(2, 150000));
  EXPECT_LE(input.served(), 150002u + 64 * 1024);
  EXPECT_EQ(in.bytes(3), std::string_view(file).substr(150002, 3));
  EXPECT_FALSE(in.atEnd());
  EXPECT_THROW(in.bytes(file.size()), ByteReader::Truncated);
}

TEST(CheckAllocation, RefusesOnlyABlockOfNoBytes) {
  EXPECT_NO_THROW(checkAllocation(1));
  try {
    checkAllocation(0);
    FAIL() << "a block of no bytes was accepted";
  } catch (const Diagnostic& diagnostic) {
    EXPECT_EQ(diagnostic.text(), kNoMemory);
  }
}

}  // namespace
}  // namespace prn
