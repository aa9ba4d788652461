/*
 * Explains the words of a description in sentences for the hover. Commands and keywords are looked
 * up in one table by block and word, and the parameters of SCAN and PASS in another, whose row
 * order also gives byte places. Character codes and numbers are worked out from the word itself,
 * through the shared readers charCodeOf, parseDecimal and readWrittenNumber. Lookups that find
 * nothing return an empty string, which the hover takes as nothing to show.
 */
#include "lsp/language_help.h"

#include <algorithm>
#include <optional>

#include "base/decimal.h"
#include "base/format.h"
#include "base/limits.h"
#include "base/mnemonics.h"
#include "front/sequences.h"
#include "image/byte_io.h"
#include "image/driver_format.h"
#include "translate/commands.h"

namespace prn::lsp {
namespace {

// An entry is found by block and word together, because words repeat: LOAD is a command and also a
// keyword of FONT, and PASS is a command and also a keyword of UNDERLINE.
struct Help {
  std::string_view block;  // empty for a command word
  std::string_view word;
  std::string_view text;  // "%d" is the limit below, where there is one
  // 0 means the text has no placeholder and is used as it stands, so a limit that really is 0
  // cannot be shown.
  int limit = 0;
};

// One entry for each command and keyword; a test holds it against the translator's tables.
constexpr Help kHelp[] = {
    {"", "INIT", "INIT sequence: a start-up sequence, sent to the printer first. At most %d.",
     static_cast<int>(kMaxInitCommands)},
    {"", "LOAD",
     "LOAD name: a file sent to the printer before printing. At most %d; a word after the name "
     "is read as the next command.",
     static_cast<int>(kMaxLoadCommands)},
    {"", "PRINT",
     "PRINT, then ON and OFF lines: the sequences sent before and after printing. A blank or "
     "comment line ends the block."},
    {"", "FONT",
     "FONT name, or FONT name = file for a graphical font, then its lines: ON, OFF, LOAD, FIRST, "
     "LAST, WIDTH, SPACEWIDTH, PROPORTIONAL, RECODE. WIDTH is required. At most %d fonts.",
     static_cast<int>(kMaxFonts)},
    {"", "SCAN",
     "SCAN with S, H, W, V, R, C, M, P, N and B, each once (values up to %d): the raster of "
     "graphics printing, then S lines S1, S2... with ROW, COL, START and END.",
     kMaxParameterValue},
    {"", "PASS",
     "PASS with N and Q: the print passes and quality levels, then N lines P1, P2... with V and "
     "S, and Q, W, A when needed. Every driver needs one."},
    {"", "GRAPHICS",
     "GRAPHICS, then ON, OFF, DENSITY and MAX lines: how the printer enters and leaves graphics. "
     "DENSITY is required, and with scans ON and MAX too. Every driver needs one."},
    {"", "HORIZONTAL",
     "HORIZONTAL, then MOVEMENT, HMI and MAX lines, all three required: horizontal movement. "
     "Optional."},
    {"", "VERTICAL",
     "VERTICAL, then MOVEMENT, STARTPAGE, ENDPAGE, VMI and MAX lines: vertical movement; "
     "MOVEMENT, VMI and MAX are required. Every driver needs one."},
    {"", "UNDERLINE", "UNDERLINE, then ON, OFF, PASS and BIT lines: underlining. Optional."},
    {"", "ASSIGNMENT",
     "ASSIGNMENT name (at most %d characters), then lines F0 to F7 naming a font: eight font "
     "slots; those not named hold the INITIAL font. Needs an INITIAL before it.",
     static_cast<int>(kMaxAssignmentName)},
    {"", "INITIAL", "INITIAL font: the font a document starts in, one defined before."},

    {"PRINT", "ON", "ON sequence: sent before printing."},
    {"PRINT", "OFF", "OFF sequence: sent after printing."},
    {"GRAPHICS", "ON", "ON sequence: enters graphics mode; required when there are scans."},
    {"GRAPHICS", "OFF", "OFF sequence: leaves graphics mode."},
    {"GRAPHICS", "DENSITY", "DENSITY number: the graphics density; required, and not 0."},
    {"GRAPHICS", "MAX", "MAX number: the longest graphics line; required when there are scans."},
    {"HORIZONTAL", "MOVEMENT", "MOVEMENT sequence: moves the print position across; required."},
    {"HORIZONTAL", "HMI", "HMI number: the horizontal motion index; required, and not 0."},
    {"HORIZONTAL", "MAX", "MAX number: the widest horizontal movement; required, and not 0."},
    {"VERTICAL", "MOVEMENT", "MOVEMENT sequence: moves the paper; required."},
    {"VERTICAL", "STARTPAGE", "STARTPAGE sequence: sent at the start of a page."},
    {"VERTICAL", "ENDPAGE", "ENDPAGE sequence: sent at the end of a page."},
    {"VERTICAL", "VMI", "VMI number: the vertical motion index; required, and not 0."},
    {"VERTICAL", "MAX", "MAX number: the longest vertical movement; required, and not 0."},
    {"UNDERLINE", "ON", "ON sequence: starts underlining."},
    {"UNDERLINE", "OFF", "OFF sequence: ends underlining."},
    {"UNDERLINE", "PASS", "PASS number: the pass that underlines (a byte)."},
    {"UNDERLINE", "BIT", "BIT number: the bit that underlines (a byte)."},

    {"FONT", "ON", "ON sequence: switches the font on. Not in a graphical font."},
    {"FONT", "OFF", "OFF sequence: switches the font off. Not in a graphical font."},
    {"FONT", "LOAD", "LOAD name: a file sent before the font is used. Not in a graphical font."},
    {"FONT", "FIRST", "FIRST code: the first character code the font covers."},
    {"FONT", "LAST", "LAST code: the last character code the font covers."},
    {"FONT", "WIDTH", "WIDTH number: the width of every character; required, and not 0."},
    {"FONT", "SPACEWIDTH", "SPACEWIDTH number: the width of a space."},
    {"FONT", "TRANSLATION", "TRANSLATION: not implemented; the translation stops here."},
    {"FONT", "PROPORTIONAL",
     "PROPORTIONAL code=width...: a width for each code from FIRST to LAST; needs FIRST and "
     "LAST, and comes before RECODE. Inside the table a lone ';' is the code 59."},
    {"FONT", "RECODE",
     "RECODE code=newcode or code=font newcode...: the font and the code that print each code "
     "from FIRST to LAST. Inside the table a lone ';' is the code 59."},
};

// The parameters of the SCAN and PASS lines and of their numbered lines; a word is known by
// its first letter. `place` is the byte of the header (SCAN and PASS lines) or of the line's
// record (numbered lines).
struct ParameterHelp {
  // SCAN or PASS, the command whose block the parameter stands in.
  std::string_view command;
  // True for the lines that begin with a label such as S1 or P1, false for the command's own line.
  // The same letter can mean different things in the two: S is the number of scans on the SCAN
  // line and START on a scan's line.
  bool numbered;
  // Compared exactly with the first character of the word, so it must be unique among the rows
  // with the same command and the same numbered value.
  char letter;
  // On the rows of the SCAN line this must match an entry of kScanParamWords, where parameterHelp
  // looks up the byte. A word not found there would get the index past the last entry, which is
  // the place of the pass count.
  std::string_view word;  // as the listing writes it
  std::string_view text;
};

constexpr std::string_view kStoredOnly = "stored for the text processor, 0 to 254";
// Row order matters for the PASS line and for both kinds of numbered lines: a parameter's byte is
// the number of rows of its group that come before it. QUALITY on a pass line follows VERT and
// SCAN, so it is byte 2. A row inserted or moved there changes the bytes reported after it. The
// rows of the SCAN line may stand in any order, as their place comes from kScanParamWords.
constexpr ParameterHelp kParameterHelp[] = {
    {"SCAN", false, 'S', "SCAN",
     "the number of scans: as many lines S1, S2... follow, and it bounds a pass's S and A"},
    {"SCAN", false, 'H', "HEIGHT", kStoredOnly},
    {"SCAN", false, 'W', "WIDTH", kStoredOnly},
    {"SCAN", false, 'R', "ROWINC", kStoredOnly},
    {"SCAN", false, 'C', "COLINC", kStoredOnly},
    {"SCAN", false, 'V', "VER", kStoredOnly},
    {"SCAN", false, 'M', "MSBOT", kStoredOnly},
    {"SCAN", false, 'P', "PAD", kStoredOnly},
    {"SCAN", false, 'N', "NBIT", kStoredOnly},
    {"SCAN", false, 'B', "BYTE", kStoredOnly},
    {"PASS", false, 'N', "NPASS", "the number of passes, 1 to 254: as many lines P1, P2... follow"},
    {"PASS", false, 'Q', "QUALITY",
     "the number of quality levels: it bounds a pass's Q and W, and with 0 they cannot be given"},
    {"SCAN", true, 'R', "ROW", "required, 0 to 254"},
    {"SCAN", true, 'C', "COL", "required, 0 to 254"},
    {"SCAN", true, 'S', "START", "required, 0 to 254"},
    {"SCAN", true, 'E', "END", "required, 0 to 254"},
    {"PASS", true, 'V', "VERT", "required, 0 to 254"},
    {"PASS", true, 'S', "SCAN", "the scan the pass prints; required, 0 to the number of scans"},
    {"PASS", true, 'Q', "QUALITY", "1 when not given, else 1 to the number of quality levels"},
    {"PASS", true, 'W', "WHEN", "1 when not given, else 1 to the number of quality levels"},
    {"PASS", true, 'A', "ADDSCAN", "0 when not given, else 1 to the number of scans"},
};

// The byte of the header where the SCAN parameters begin, as the writer lays the header out;
// the pass count and the quality levels follow them.
std::size_t scanParametersByte() {
  // Worked out once, on the first call, by writing the header of a default image into a counter
  // that only measures it. The result so follows the writer when fields are added before the SCAN
  // parameters. Fields added after them need the 3 below changed. If the header took 40 bytes and
  // there were ten parameters, they would begin at 40 - 10 - 3 = 27, with the pass count at 37 and
  // the quality levels at 38.
  static const std::size_t kByte = [] {
    ByteCounter counter;
    writeHeader(counter, DriverImage{});
    // The header ends with the SCAN parameters, the two pass bytes and the initial font.
    return counter.size() - kScanParamWords.size() - 3;
  }();
  return kByte;
}

// The result points into the constant table, so it stays valid for the whole run; null means no
// entry has both the block and the word.
const Help* findHelp(std::string_view block, std::string_view word) {
  for (const Help& help : kHelp)
    if (help.block == block && help.word == word) return &help;
  return nullptr;
}

std::string textOf(const Help* help) {
  if (!help) return {};
  // Only a text with a limit goes through formatMessage, to have its %d filled in.
  return help->limit ? formatMessage(help->text, {help->limit}) : std::string(help->text);
}

// "byte 27 (ESC)", "byte 65 ('A')".
std::string byteText(int byte) {
  // The byte must lie in 0 to 255; codeHelp masks or casts it before the call.
  std::string text = formatMessage("byte %d", {byte});
  if (byte < kMnemonicCount) {
    text += formatMessage(" (%s)", {mnemonicWord(byte)});
  } else if (byte > 32 && byte < 127) {
    text += formatMessage(" ('%c')", {byte});
  }
  return text;
}

// What a word stores where a character code is read: a character, a number or a name.
std::string codeHelp(std::string_view word, std::string_view noCode) {
  // The order of the tests decides the meaning: no code first, then a single character, then a
  // number, and what is left is a control code's name. The caller supplies what happens when there
  // is no code, since a sequence and a table differ in that.
  const int code = charCodeOf(word);
  if (code == kNoCode) return formatMessage("no character code: %s", {noCode});
  if (word.size() == 1) {
    // Through unsigned char, because plain char may be signed and a code page 866 letter would
    // then come out negative.
    const int byte = static_cast<unsigned char>(word[0]);
    std::string text = "the character: " + byteText(byte);
    // A lone digit is the commonest surprise: 7 stores byte 55, the character, and the help adds
    // that the code 7 is written 07.
    if (word[0] >= '0' && word[0] <= '9')
      text += formatMessage("; one digit is a character, so the code %d is written 0%c",
                            {word[0] - '0', word[0]});
    return text;
  }
  if (startsWithDigit(word)) {
    // The byte shown is the one kept, the low eight bits: a code of 300 shows byte 44, and the
    // next line adds that 300 is kept modulo 256.
    std::string text = "a number: " + byteText(code & 0xFF);
    if (code < 0 || code > 255) text += formatMessage("; %d is kept modulo 256", {code});
    return text;
  }
  std::string text = formatMessage("the control code: byte %d", {code});
  if (word.size() > 3) text += "; only the first three letters of a name count";
  return text;
}

}  // namespace

std::string commandHelp(std::string_view command) {
  // The empty block is what marks a command's entry in the table.
  return textOf(findHelp("", command));
}

std::string keywordHelp(std::string_view block, std::string_view keyword) {
  // A slot's line names its font; the slot is the keyword's digit.
  const std::optional<Keyword> shape = blockKeyword(block, keyword);
  // The table has no entries for the slot keywords, so they are answered here from their shape: F3
  // gives the font of slot 3. The shape is tested before it is read because blockKeyword may find
  // none. Reading the second character relies on a slot keyword being a letter and a digit.
  if (block == "ASSIGNMENT" && shape && shape->operand == Operand::FontName)
    return formatMessage("F%c font: the font of slot %c.", {keyword[1], keyword[1]});
  return textOf(findHelp(block, keyword));
}

std::string parameterHelp(std::string_view command, bool numbered, std::string_view word) {
  // The first character is read below, so an empty word has to leave here.
  if (word.empty()) return {};
  std::size_t place = 0;
  for (const ParameterHelp& help : kParameterHelp) {
    // Rows of another command or kind of line are passed over without counting, so that the place
    // starts from 0 within the group.
    if (help.command != command || help.numbered != numbered) continue;
    if (help.letter != word[0]) {
      ++place;
      continue;
    }
    std::string where;
    // The place is the byte within the record, counted from 0. WHEN on a pass line comes after
    // VERT, SCAN and QUALITY, so it is byte 3 of 5; END on a scan line is byte 3 of 4. The record
    // sizes equal the number of rows in each group and must change with them.
    if (numbered) {
      where = formatMessage("byte %d of the line's %s record (%d bytes)",
                            {static_cast<int>(place), command == "SCAN" ? "scan" : "pass",
                             command == "SCAN" ? 4 : 5});
    } else {
      // The index is counted from the first SCAN parameter in the header. A PASS parameter lies
      // behind them all: NPASS right after the last, QUALITY one byte further.
      const std::size_t index =
          command == "SCAN" ? static_cast<std::size_t>(std::find(kScanParamWords.begin(),
                                                                 kScanParamWords.end(), help.word) -
                                                       kScanParamWords.begin())
                            : kScanParamWords.size() + place;
      where = formatMessage("header byte %d", {static_cast<int>(scanParametersByte() + index)});
    }
    return formatMessage(
        "%c (%s) of the %s %s: %s; %s.",
        {help.letter, help.word, command, numbered ? "lines" : "line", where, help.text});
  }
  // No row has this first letter, so there is nothing to explain.
  return {};
}

std::string numberedLineHelp(std::string_view command, std::string_view label) {
  // Drops the label's letter, so S12 gives 12. The label must not be empty, as substr would throw.
  // Every command other than SCAN is answered as PASS.
  const int number = parseDecimal(label.substr(1));
  if (command == "SCAN")
    return formatMessage(
        "scan %d: ROW, COL, START and END, each once, the 4 bytes of record %d of the scan "
        "table",
        {number, number});
  return formatMessage(
      "pass %d: V and S, and Q, W and A when needed, the 5 bytes of record %d of the pass table",
      {number, number});
}

std::string sequenceWordHelp(std::string_view word) {
  // Groups are tested before codes, in the order the inlay hints use too. A group stores three
  // bytes where another word stores one.
  if (isParameterGroup(word)) {
    const std::array<std::uint8_t, 3> group = parameterGroupOf(word);
    return formatMessage("a parameter group: bytes %d, %d, %d", {group[0], group[1], group[2]});
  }
  return codeHelp(word, "the translation stops here");
}

std::string tableCodeHelp(std::string_view word) {
  // Unlike in a sequence, a word that is no code does not stop the translation here but ends the
  // table.
  return codeHelp(word, "the table ends before it");
}

std::string numberHelp(std::string_view word, int bits) {
  const int value = parseDecimal(word);
  // A number kept in a byte loses its higher bits here; for other widths the value is taken as
  // parseDecimal returns it.
  const int stored = bits == 8 ? value & 0xFF : value;
  // A second reading gives the number as written, and comparing the two tells whether the stored
  // value differs. With 8 bits, 300 is stored as 44, so the answer names modulo 256; 200 is stored
  // unchanged and gets the short answer.
  const WrittenNumber written = readWrittenNumber(word);
  // Has to come before the comparison: a word without digits still stores a value, and it could
  // otherwise pass for a number kept as written.
  if (!written.hasDigits) return formatMessage("no number: %d is stored", {stored});
  if (written.value == stored) return formatMessage("stored as %d", {stored});
  return formatMessage("stored as %d: numbers are kept modulo %s here",
                       {stored, bits == 8 ? "256" : "65536"});
}

}  // namespace prn::lsp
