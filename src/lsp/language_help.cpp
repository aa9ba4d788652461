#include "lsp/language_help.h"

#include <algorithm>
#include <optional>

#include "base/decimal.h"
#include "base/format.h"
#include "base/limits.h"
#include "base/mnemonics.h"
#include "front/sequences.h"
#include "translate/commands.h"

namespace prn::lsp {
namespace {

struct Help {
  std::string_view block;  // empty for a command word
  std::string_view word;
  std::string_view text;  // "%d" is the limit below, where there is one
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

const Help* findHelp(std::string_view block, std::string_view word) {
  for (const Help& help : kHelp)
    if (help.block == block && help.word == word) return &help;
  return nullptr;
}

std::string textOf(const Help* help) {
  if (!help) return {};
  return help->limit ? formatMessage(help->text, {help->limit}) : std::string(help->text);
}

// "byte 27 (ESC)", "byte 65 ('A')".
std::string byteText(int byte) {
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
  const int code = charCodeOf(word);
  if (code == kNoCode) return formatMessage("no character code: %s", {noCode});
  if (word.size() == 1) {
    const int byte = static_cast<unsigned char>(word[0]);
    std::string text = "the character: " + byteText(byte);
    if (word[0] >= '0' && word[0] <= '9')
      text += formatMessage("; one digit is a character, so the code %d is written 0%c",
                            {word[0] - '0', word[0]});
    return text;
  }
  if (startsWithDigit(word)) {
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
  return textOf(findHelp("", command));
}

std::string keywordHelp(std::string_view block, std::string_view keyword) {
  // A slot's line names its font; the slot is the keyword's digit.
  const std::optional<Keyword> shape = blockKeyword(block, keyword);
  if (block == "ASSIGNMENT" && shape && shape->operand == Operand::FontName)
    return formatMessage("F%c font: the font of slot %c.", {keyword[1], keyword[1]});
  return textOf(findHelp(block, keyword));
}

std::string sequenceWordHelp(std::string_view word) {
  if (isParameterGroup(word)) {
    const std::array<std::uint8_t, 3> group = parameterGroupOf(word);
    return formatMessage("a parameter group: bytes %d, %d, %d", {group[0], group[1], group[2]});
  }
  return codeHelp(word, "the translation stops here");
}

std::string tableCodeHelp(std::string_view word) {
  return codeHelp(word, "the table ends before it");
}

std::string numberHelp(std::string_view word, int bits) {
  const int value = parseDecimal(word);
  const int stored = bits == 8 ? value & 0xFF : value;
  const WrittenNumber written = readWrittenNumber(word);
  if (!written.hasDigits) return formatMessage("no number: %d is stored", {stored});
  if (written.value == stored) return formatMessage("stored as %d", {stored});
  return formatMessage("stored as %d: numbers are kept modulo %s here",
                       {stored, bits == 8 ? "256" : "65536"});
}

}  // namespace prn::lsp
