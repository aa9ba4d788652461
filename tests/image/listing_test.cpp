/*
 * Checks the text that showDriver makes from a driver image, and the single lines that
 * listSequence makes from byte sequences. Most tests load the sample driver afresh, change a field
 * or table, and compare either the whole listing or a part cut out by linesFrom or grTables.
 * Because showDriver appends to the caller's string, the failure tests can also check how much
 * text was there when it threw. The last test runs the translator's output through the loader and
 * back into text.
 */
#include "image/listing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.h"
#include "image/driver_loader.h"
#include "image/sample_driver.h"
#include "test_support.h"
#include "translate/run.h"

namespace prn {
namespace {

using namespace std::string_literals;

// Every call decodes the sample again, so a test may change its image without affecting another.
DriverImage sampleImage() {
  DriverImage image;
  loadDriverBytes(image, test::hexBytes(test::kSampleDriverHex));
  return image;
}

std::string listing(const DriverImage& image) {
  std::string out;
  showDriver(image, out);
  return out;
}

// The lines of `text` from the one that begins with `first`, `count` of them.
std::string linesFrom(const std::string& text, std::string_view first, int count) {
  // The leading newline ties the match to the start of a line, so "PASS" does not match inside an
  // indented line such as the underline's PASS. The very first line of the text therefore cannot
  // be found.
  std::string lineStart = "\n";
  lineStart += first;
  std::size_t start = text.find(lineStart);
  if (start == std::string::npos) return "(no line " + std::string(first) + ")";
  ++start;
  std::size_t end = start;
  for (int i = 0; i < count && end != std::string::npos; ++i) end = text.find('\n', end) + 1;
  return text.substr(start, end - start);
}

TEST(Listing, ListsTheSampleDriverLineByLine) {
  EXPECT_EQ(listing(sampleImage()), test::kSampleListing);
}

TEST(Listing, AppendsToWhatIsAlreadyPrinted) {
  std::string out = "before\n";
  showDriver(sampleImage(), out);
  EXPECT_EQ(out, "before\n"s + std::string(test::kSampleListing));
}

TEST(Listing, RefusesAnImageWithoutADriver) {
  DriverImage image;  // as at program start: the magic is the trailer's value
  std::string out = "x";
  try {
    // The check on the magic comes before any output, which is why the string still holds just "x"
    // afterwards. A font with a translation table behaves differently: its stop comes midway and
    // leaves text behind.
    showDriver(image, out);
    FAIL() << "listed an image without a driver";
  } catch (const Diagnostic& diagnostic) {
    EXPECT_EQ(diagnostic.text(), "Bad driver structure\n");
  }
  EXPECT_EQ(out, "x");
}

struct SequenceCase {
  const char* what;
  // This holds an owning string, not a C string, because the sequences may contain NUL bytes.
  SequenceSlot sequence;
  std::string_view line;
};

TEST(ListSequence, PrintsEachKindOfByte) {
  // After the name come two spaces, then each byte or group with a space before it. Control codes
  // and the space appear as names padded to three characters, hence "BS " and "SP ". A group is
  // 255, a digit and a character: FF 03 'd' gives %3d, and a digit byte of 255 means no digit, so
  // FF FF 'd' gives %d. The character of a group is copied as it is, even when it is a control
  // code. Literals are split after a hex escape because a following letter such as E would be read
  // as part of it.
  const std::vector<SequenceCase> cases = {
      {"absent", std::nullopt, "   L  \n"},
      {"empty", ""s, "   L  \n"},
      {"an ON sequence with both kinds of group",
       "\x1B"
       "E\xFF\x03"
       "d\xFF\xFF"
       "d"s,
       "   L   ESC E %3d %d\n"},
      {"every control code",
       "\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
       "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\x20"s,
       "   L   NUL SOH STX ETX EOT ENQ ACK BEL BS  HT  LF  VT  FF  CR  SO  SI  DLE DC1 DC2 DC3 "
       "DC4 NAK SYN ETB CAN EM  SUB ESC FS  GS  RS  US  SP \n"},
      {"the printable ends", "!~\x7F\x80\xFE"s, "   L   ! ~ \x7F \x80 \xFE\n"},
      {"a percent sign and an equals sign", "%="s, "   L   % =\n"},
      {"a group of the digit 0",
       "\xFF\x00"
       "A"s,
       "   L   %0A\n"},
      {"a group whose character is a control code", "\xFF\x05\x1B"s, "   L   %5\x1B\n"},
      // 224 + 48 is 272, printed modulo 256 as 16; 207 + 48 is 255.
      {"a group past the digits",
       "\xFF\xE0"
       "A\xFF\xCF"
       "B"s,
       "   L   %\x10"
       "A %\xFF"
       "B\n"},
      {"a group without a digit", "\xFF\xFF\xFF"s, "   L   %\xFF\n"},
      // A 255 opens a group only when two more bytes follow it.
      {"a lone 255", "\xFF"s, "   L   \xFF\n"},
      {"a 255 and one byte", "\xFF\x41"s, "   L   \xFF A\n"},
      {"a 255 and a control code", "\x1B\xFF\x1B"s, "   L   ESC \xFF ESC\n"},
      {"two 255s", "\xFF\xFF"s, "   L   \xFF \xFF\n"},
      {"a group, then a lone 255", "\xFF\x01\xFF\xFF"s, "   L   %1\xFF \xFF\n"},
  };
  for (const SequenceCase& c : cases) {
    std::string out;
    listSequence(out, "L", c.sequence);
    EXPECT_EQ(out, c.line) << c.what;
  }
}

TEST(Listing, StartsWithTheFirstFontWhenThereIsNoInitOrLoad) {
  DriverImage image = sampleImage();
  image.initTable.clear();
  image.loadTable.clear();
  // With both tables empty no line stands between the title and the first font, not even a blank
  // one.
  EXPECT_TRUE(listing(image).starts_with(";      P R I N T E R   D R I V E R\nFONT Pica\n"));
}

TEST(Listing, PrintsTheWhenAddscanAndQualityOfAPassOnlyWhenSet) {
  struct PassCase {
    PassRecord pass;
    std::string_view line;
  };
  // The fields run vertical, scan, quality, when, addscan, which is not the order they are printed
  // in. WHEN and ADDSCAN appear together as soon as either is nonzero, so {1, 2, 0, 3, 0} also
  // prints ADDSCAN=0; QUALITY depends on its own value alone.
  const std::vector<PassCase> cases = {
      {{1, 2, 0, 0, 0}, "   P1 VERT=1 SCAN=2\n"},
      {{1, 2, 0, 3, 0}, "   P1 VERT=1 SCAN=2 WHEN=3 ADDSCAN=0\n"},
      {{1, 2, 0, 0, 4}, "   P1 VERT=1 SCAN=2 WHEN=0 ADDSCAN=4\n"},
      {{1, 2, 5, 0, 0}, "   P1 VERT=1 SCAN=2 QUALITY=5\n"},
      {{255, 0, 255, 255, 255}, "   P1 VERT=255 SCAN=0 WHEN=255 ADDSCAN=255 QUALITY=255\n"},
  };
  for (const PassCase& c : cases) {
    DriverImage image = sampleImage();
    // The count in the header and the table are changed together, so that they describe the same
    // single pass.
    image.header.passCount = 1;
    image.passTable = {c.pass};
    EXPECT_EQ(linesFrom(listing(image), "PASS", 3),
              "PASS NPASS=1\n"s + std::string(c.line) + "GRAPHICS\n");
  }
}

TEST(Listing, LeavesOutTheGraphicsSectionWithoutScans) {
  DriverImage image = sampleImage();
  image.header.scanParam(ScanParam::Count) = 0;
  image.scanTable.clear();
  const std::string out = listing(image);
  // The passes keep their scan numbers although no scan is left: P2 still prints SCAN=2.
  // HORIZONTAL follows directly, where GRAPHICS would otherwise stand.
  EXPECT_EQ(linesFrom(out, "SCAN", 5),
            "SCAN SCAN=0 HEIGHT=8 WIDTH=1 ROWINC=1 COLINC=0 VER=1 MSBOT=1 PAD=0 NBIT=8 BYTE=1\n"
            "PASS NPASS=2\n"
            "   P1 VERT=8 SCAN=1\n"
            "   P2 VERT=16 SCAN=2 WHEN=0 ADDSCAN=2 QUALITY=1\n"
            "HORIZONTAL\n");
  EXPECT_EQ(out.find("GRAPHICS"), std::string::npos);
  EXPECT_EQ(out.find("DENSITY"), std::string::npos);
}

TEST(Listing, PrintsTheSixteenBitNumbersSigned) {
  DriverImage image = sampleImage();
  // These are the two ends of the signed 16-bit range; read as unsigned, -32768 would be listed as
  // 32768 and the -2 below as 65534.
  image.header.graphicsDensity = -32768;
  image.header.graphicsMax = 32767;
  image.header.hmi = -2;
  const std::string out = listing(image);
  EXPECT_EQ(linesFrom(out, "   DENSITY", 2), "   DENSITY -32768\n   MAX     32767\n");
  EXPECT_EQ(linesFrom(out, "   HMI", 1), "   HMI     -2\n");
}

// Font 1 of the sample ("Gr", FIRST 32) changed to the tables of each test.
DriverImage withGrTables(std::uint8_t first, std::uint8_t last,
                         std::optional<std::vector<std::uint8_t>> widths,
                         std::optional<RecodeTables> recode) {
  // Both tables are indexed from `first`, so a caller passes last - first + 1 entries in each one
  // it supplies: 65 to 67 needs three.
  DriverImage image = sampleImage();
  FontRecord& gr = image.fontTable[1];
  gr.first = first;
  gr.last = last;
  gr.widths = std::move(widths);
  gr.recode = std::move(recode);
  return image;
}

// The lines of Gr from its WIDTH line to the blank line after the fonts.
std::string grTables(const DriverImage& image) {
  const std::string out = listing(image);
  // The searched line is 18 characters long with its newline, so `start` lands on the line after
  // it. Gr is the last font, so the blank line before SCAN ends its tables; the + 1 keeps the
  // newline of the last table line. A change to the sample's width of 5 or to the column spacing
  // breaks this search.
  const std::size_t start = out.find("   WIDTH        5\n") + 18;
  return out.substr(start, out.find("\n\nSCAN") + 1 - start);
}

TEST(Listing, PrintsAProportionalTableEightEntriesALine) {
  EXPECT_EQ(grTables(withGrTables(65, 67, {{10, 12, 11}}, std::nullopt)),
            "   PROPORTIONAL\n"
            "       065=010 066=012 067=011\n");
  // Nine entries show the wrap: eight fill the first line and the ninth starts a new one with the
  // same indent.
  EXPECT_EQ(grTables(withGrTables(1, 9, {{1, 2, 3, 4, 5, 6, 7, 8, 200}}, std::nullopt)),
            "   PROPORTIONAL\n"
            "       001=001 002=002 003=003 004=004 005=005 006=006 007=007 008=008\n"
            "       009=200\n");
}

TEST(Listing, PrintsEveryCodeOfAFullRange) {
  // The range ends at the largest 8-bit code, where a loop counter of that width would wrap to 0
  // and never finish. The 256 entries fill 32 lines, and the heading makes 33.
  const std::string tables =
      grTables(withGrTables(0, 255, std::vector<std::uint8_t>(256, 7), std::nullopt));
  EXPECT_TRUE(
      tables.starts_with("   PROPORTIONAL\n"
                         "       000=007 001=007 002=007 003=007 004=007 005=007 006=007 007=007\n"
                         "       008=007 "));
  EXPECT_TRUE(tables.ends_with(
      "\n       248=007 249=007 250=007 251=007 252=007 253=007 254=007 255=007\n"));
  EXPECT_EQ(std::count(tables.begin(), tables.end(), '\n'), 33);
}

// Gr is font 1; Pica (font 0) has FIRST 65 and LAST 67.
TEST(Listing, PrintsTheWidthARecodedCodeIsPrintedWith) {
  RecodeTables recode;
  // 65 stays, 66 becomes 67 (width 30), 67 goes to Pica, 68 becomes 69 outside the range.
  recode.font = {1, 1, 0, 1};
  // The width shown is that of the code actually printed: 66 becomes 67, so it takes 30 and not
  // its own 20. Code 67 shows 000 because it goes to another font, even though 66 lies inside
  // Pica's range; 68 shows 000 because 69 is past LAST.
  recode.code = {65, 67, 66, 69};
  EXPECT_EQ(grTables(withGrTables(65, 68, {{10, 20, 30, 40}}, recode)),
            "   PROPORTIONAL\n"
            "       065=010 066=030 067=000 068=000\n"
            "   RECODE\n"
            "       066=067 067=Pica 066 068=069\n");
}

TEST(Listing, PrintsAnEmptyRecodeLineForAnIdentityTable) {
  RecodeTables recode;
  recode.font = {1, 1, 1};
  recode.code = {32, 33, 34};
  // Codes that map to themselves in their own font are left out, but the heading stays, so the
  // listing still tells an identity table from no table.
  EXPECT_EQ(grTables(withGrTables(32, 34, std::nullopt, recode)), "   RECODE\n");
}

TEST(Listing, PrintsRecodeEntriesEightALine) {
  RecodeTables recode;
  // Ten codes 48..57, of which 50 keeps its place: nine are printed.
  for (int code = 48; code <= 57; ++code) {
    // Code 51 goes to font 0, Pica, so its entry carries the font's name as well as the new code.
    // The line break counts printed entries, not codes: with 50 skipped, the first line reaches
    // 056 and 057 is left for the second.
    recode.font.push_back(code == 51 ? 0 : 1);
    recode.code.push_back(static_cast<std::uint8_t>(code == 50 ? 50 : code + 100));
  }
  EXPECT_EQ(grTables(withGrTables(48, 57, std::nullopt, recode)),
            "   RECODE\n"
            "       048=148 049=149 051=Pica 151 052=152 053=153 054=154 055=155 056=156\n"
            "       057=157\n");
}

// A recoding into its own font by number is still one within the font; one into the same
// code of another font is listed.
TEST(Listing, TellsRecodingsWithinTheFontByItsNumber) {
  RecodeTables recode;
  // Code 32 keeps its value but moves to font 0, so it is listed; 33 stays in font 1 with the same
  // code and is not.
  recode.font = {0, 1};
  recode.code = {32, 33};
  EXPECT_EQ(grTables(withGrTables(32, 33, std::nullopt, recode)),
            "   RECODE\n"
            "       032=Pica 032\n");
}

TEST(Listing, StopsAfterTheLinesOfAFontWithATranslationTable) {
  DriverImage image = sampleImage();
  image.fontTable[0].translation = true;
  std::string out;
  try {
    showDriver(image, out);
    FAIL() << "listed a font with a translation table";
  } catch (const Diagnostic& diagnostic) {
    // The two spaces after "in" surround an empty command name, since no command was set for this
    // diagnostic.
    EXPECT_EQ(diagnostic.text(), "BAD DRIVER in  command: SHOW TRANSLATION not yet implemented");
  }
  const std::string_view expected = test::kSampleListing;
  // The text appended before the throw stays in the string: the title, anything listed ahead of
  // the fonts and all of Pica's lines, up to where Gr would begin.
  EXPECT_EQ(out, expected.substr(0, expected.find("FONT Gr")));
}

// A driver of 8191 INIT sequences of 255 bytes each, the largest a translation writes, is
// listed quickly: the listing's cost is one append a byte.
TEST(Listing, ListsALargeDriverQuickly) {
  DriverImage image = sampleImage();
  std::string bytes;
  // Every third byte is an escape and the rest are letters. No byte is 255, so no groups form and
  // each byte is listed singly.
  for (int i = 0; i < 255; ++i) bytes += static_cast<char>(i % 3 == 0 ? 0x1B : 'A' + i % 26);
  for (int i = 0; i < 8191; ++i) image.initTable.push_back(bytes);
  const auto start = std::chrono::steady_clock::now();
  const std::string out = listing(image);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_LT(elapsed, std::chrono::seconds(30));  // a hang detector, not a benchmark
  // Each byte gives at least a space and one character, two in all, and each ESC gives four, so
  // the listing must exceed twice the input even without its other lines.
  EXPECT_GT(out.size(), 8191u * 255 * 2);
}

// A translated driver lists back: the smallest complete description, listed line by line.
TEST(Listing, ListsWhatTheTranslatorWrote) {
  DriverImage image;
  // The description has no SCAN, so the DENSITY 60 it sets does not show up: the GRAPHICS section
  // is left out. The font names no characters, and its FIRST 255 above LAST 0 is an empty range.
  // ADDSCAN=0 is printed because WHEN is 1, and all eight fonts of the assignment list as roman
  // though the description assigns none.
  loadDriverBytes(image, translateBytes("FONT roman\nWIDTH 12\nINITIAL roman\nPASS N=1 Q=1\n"
                                        "P1 V=8 S=0\nGRAPHICS\nDENSITY 60\nVERTICAL\n"
                                        "MOVEMENT LF\nVMI 6\nMAX 66\nASSIGNMENT standard\n"));
  EXPECT_EQ(listing(image),
            ";      P R I N T E R   D R I V E R\n"
            "FONT roman\n"
            "   ON  \n"
            "   OFF  \n"
            "   FIRST       255\n"
            "   LAST        0\n"
            "   SPACEWIDTH  0\n"
            "   WIDTH        12\n"
            "\n"
            "SCAN SCAN=0 HEIGHT=0 WIDTH=0 ROWINC=0 COLINC=0 VER=0 MSBOT=0 PAD=0 NBIT=0 BYTE=0\n"
            "PASS NPASS=1\n"
            "   P1 VERT=8 SCAN=0 WHEN=1 ADDSCAN=0 QUALITY=1\n"
            "HORIZONTAL\n"
            "   MOVEMENT  \n"
            "   HMI     0\n"
            "   MAX     0\n"
            "VERTICAL\n"
            "   MOVEMENT   LF \n"
            "   VMI     6\n"
            "   MAX     66\n"
            "UNDERLINE\n"
            "   ON  \n"
            "   OFF  \n"
            "   PASS    0\n"
            "   BIT     0\n"
            "ASSIGNMENT standard\n"
            "   F0  roman\n   F1  roman\n   F2  roman\n   F3  roman\n"
            "   F4  roman\n   F5  roman\n   F6  roman\n   F7  roman\n");
}

}  // namespace
}  // namespace prn
