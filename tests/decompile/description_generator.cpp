/*
 * Builds a random description that is meant to translate, from nothing but a 64-bit seed. The
 * generator first plans how many of each command to write, then takes them one at a time in a
 * random order that respects what must precede what, puts a separator between neighbours and
 * appends the text to one string. Alongside each font's text it keeps a model of the range and
 * widths, from which later INITIAL, ASSIGNMENT and RECODE lines choose names and codes. Everything
 * draws from a single random stream, so adding, dropping or moving one draw changes what follows
 * it for the same seed.
 */
#include "decompile/description_generator.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace prn::test {
namespace {

// splitmix64: the same numbers on every host and library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A bound of 0 or 1 gives 0 without drawing, so such a call leaves the stream where it was.
  // Larger bounds take the remainder of one draw.
  int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  // Both ends can come up: between(1, 6) is 1 + below(6). With high under low the result is low,
  // so between(1, 0) is 1; callers must rule out an empty range themselves.
  int between(int low, int high) { return low + below(high - low + 1); }
  bool chance(int percent) { return below(100) < percent; }
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    // The list must not be empty: below(0) is 0, and there would be no element 0 to refer to.
    return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
  }
  template <typename T>
  void shuffle(std::vector<T>& items) {
    // Fisher-Yates from the back. std::shuffle would not do here, since the standard leaves its
    // use of the random numbers to the library and one seed could then give different orders.
    for (std::size_t i = items.size(); i > 1; --i)
      std::swap(items[i - 1], items[static_cast<std::size_t>(below(static_cast<int>(i)))]);
  }

 private:
  std::uint64_t state_;
};

// Indexed by character code: element 0 is NUL, element 27 is ESC and element 32 is SP. codeToken()
// looks names up that way, so neither the order nor the length can change.
constexpr std::array<std::string_view, 33> kMnemonics = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",  "SP"};

std::string decimal(long value) {
  return std::to_string(value);
}

struct FontModel {
  std::string name;
  bool graphical = false;
  // The initial 255 and 0 cross over, which marks a font without FIRST and LAST. size() would then
  // be -254, so it is for use only once a range is set.
  int first = 255, last = 0;               // as stored
  std::optional<std::vector<int>> widths;  // as stored, first to last
  bool rangeDefined() const { return first <= last; }
  int size() const { return last - first + 1; }
  // With a width table, a width of 0 means the font does not have the code; without one, the whole
  // range counts. For first 10, last 12 and widths 5, 0, 7 the codes 10 and 12 are accepted and 11
  // is not.
  bool accepts(int code) const {
    return rangeDefined() && code >= first && code <= last &&
           (!widths || (*widths)[static_cast<std::size_t>(code - first)] != 0);
  }
};

// A font name a RECODE entry can name: not the line end, not read as a new code.
bool namedInRecode(const std::string& name) {
  // Of the odd font names this rules out the line end, 9pin and 12cpi; an entry starting its right
  // side with a digit gives a code, not a font.
  return name != "\n" && !(name[0] >= '0' && name[0] <= '9');
}

enum class Command {
  Init,
  Load,
  Print,
  Font,
  Scan,
  Pass,
  Graphics,
  Horizontal,
  Vertical,
  Underline,
  Assignment,
  Initial
};

// An instance serves one generate() call: out_ is started afresh there, but fonts_ and
// initialGiven_ are not, and a second run would let INITIAL name fonts its text does not contain.
class DescriptionGenerator {
 public:
  explicit DescriptionGenerator(std::uint64_t seed) : rng_(seed) {}

  std::string generate() {
    planCommands();
    out_ = rng_.chance(50) ? "; generated description\n" : "";
    std::optional<Command> previous;
    // The plan shrinks by one command per turn. The previous command is kept because what may
    // stand between two commands depends on both.
    while (!pending_.empty()) {
      const Command command = takeEligible();
      separate(previous, command);
      emit(command);
      previous = command;
    }
    if (rng_.chance(4)) {
      // The end of the input as the name: an empty LOAD name, stored last. The comment keeps
      // it from being the LOAD of a font with a table just before.
      out_ += "\n;; the end\nLOAD";
    } else if (rng_.chance(10) && out_.ends_with("\n") && !endsWithBareKeyword()) {
      out_.pop_back();  // a last line without its line end
    }
    // Line ends are converted last, since the steps above, endsWithBareKeyword() among them, look
    // for a plain "\n".
    if (rng_.chance(5)) out_ = withCrLf(out_);
    return out_;
  }

 private:
  void planCommands() {
    // At least one font, because INITIAL has to name one and ASSIGNMENT in turn waits for an
    // INITIAL.
    fontTotal_ = rng_.chance(10) ? rng_.between(7, 14) : rng_.between(1, 6);
    // Settled before anything is written: GRAPHICS may come out ahead of SCAN and still has to
    // suit it. A count of 0 is a SCAN command that defines no scans, while -1 leaves the command
    // out.
    scanPlanned_ = rng_.chance(60) ? rng_.between(0, 3) : -1;
    auto add = [&](Command command, int count) {
      for (int i = 0; i < count; ++i) pending_.push_back(command);
    };
    add(Command::Font, fontTotal_);
    add(Command::Init, rng_.between(0, 3));
    add(Command::Load, rng_.chance(30) ? rng_.between(1, 3) : 0);
    add(Command::Print, rng_.chance(50) ? 1 : 0);
    add(Command::Scan, scanPlanned_ >= 0 ? 1 : 0);
    add(Command::Pass, 1);
    // GRAPHICS and VERTICAL come exactly once, HORIZONTAL and UNDERLINE at most once: the
    // translator stops with "duplicated" at a second block of the same kind.
    add(Command::Graphics, 1);
    add(Command::Horizontal, rng_.chance(50) ? 1 : 0);
    add(Command::Vertical, 1);
    add(Command::Underline, rng_.chance(50) ? 1 : 0);
    add(Command::Assignment, rng_.between(1, 3));
    // At least one INITIAL, or the planned assignments could never become eligible and the loop in
    // generate() would run out of choices.
    add(Command::Initial, rng_.between(1, 2));
  }

  // A random pending command that can stand here: fonts in order, INITIAL once a font exists,
  // ASSIGNMENT once an INITIAL has been read.
  Command takeEligible() {
    std::vector<std::size_t> eligible;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      const Command command = pending_[i];
      if (command == Command::Initial && fonts_.empty()) continue;
      if (command == Command::Assignment && !initialGiven_) continue;
      // Indices are collected, not kinds, so each copy counts: a command with five copies left is
      // five times as likely as one with a single copy.
      eligible.push_back(i);
    }
    // The list cannot be empty here. A pending font is eligible at any time, an INITIAL once the
    // fonts are used up, and an ASSIGNMENT once the INITIALs are.
    const std::size_t at = rng_.pick(eligible);
    const Command command = pending_[at];
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(at));
    return command;
  }

  // What stands between two commands. A global LOAD right after a font would be the font's
  // own (even across blank lines after a table), so a comment comes first; a PASS right after
  // UNDERLINE would be its PASS line. Any other command ends the block before it.
  void separate(std::optional<Command> previous, Command next) {
    if (!previous) return;
    const bool mustSeparate = (*previous == Command::Font && next == Command::Load) ||
                              (*previous == Command::Underline && next == Command::Pass);
    // This pair gets its comment line whatever the dice say, and returns before the roll below.
    if (*previous == Command::Font && next == Command::Load) {
      out_ += ";; a comment ends the font\n";
      return;
    }
    // Rolls 0 to 5 give a blank line, 6 and 7 a comment line, 8 and 9 nothing. For UNDERLINE
    // followed by PASS, 8 and 9 give a blank line too, so that pair is never left touching.
    const int roll = rng_.below(10);
    if (roll < 6 || (mustSeparate && roll >= 8))
      out_ += "\n";
    else if (roll < 8)
      out_ += rng_.chance(50) ? ";; next command\n" : ";next\n";
  }

  // Each branch leaves out_ at the start of a new line, which separate() and the next command
  // count on.
  void emit(Command command) {
    switch (command) {
      case Command::Init:
        out_ += "INIT" + sequence(rng_.chance(15) ? 0 : 40) + "\n";
        break;
      case Command::Load:
        emitNameLine("LOAD", loadName());
        break;
      case Command::Print:
        emitPrint();
        break;
      case Command::Font:
        emitFont();
        break;
      case Command::Scan:
        emitScan();
        break;
      case Command::Pass:
        emitPass();
        break;
      case Command::Graphics:
        emitGraphics();
        break;
      case Command::Horizontal:
        // All three lines are required, and a number of 0 is reported like a missing one. Hence a
        // MOVEMENT of at least one byte and numbers that stay nonzero once stored.
        emitBlock("HORIZONTAL", {{"MOVEMENT", sequence(30, 1)},
                                 {"HMI", " " + wideNonZero()},
                                 {"MAX", " " + wideNonZero()}});
        break;
      case Command::Vertical:
        emitVertical();
        break;
      case Command::Underline:
        emitUnderline();
        break;
      case Command::Assignment:
        emitAssignment();
        break;
      case Command::Initial:
        // fonts_ holds only fonts already written, so INITIAL never names one that comes later.
        // takeEligible() makes sure there is at least one.
        emitNameLine("INITIAL", rng_.pick(fonts_).name);
        // From here on takeEligible() may hand out assignments.
        initialGiven_ = true;
        break;
    }
  }

  // A keyword and a name token; the line-end name is the keyword's own line end.
  void emitNameLine(std::string_view keyword, const std::string& name) {
    out_ += keyword;
    if (name == "\n") {
      out_ += "\n";
      return;
    }
    out_ += " " + name + "\n";
  }

  // --- words

  std::string identifier(int longest) {
    static constexpr std::string_view kLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // No blank, "=" or line end in this set: a blank or line end would cut the name short, and "="
    // separates a graphical font's name from its file.
    static constexpr std::string_view kOthers = "0123456789_.-;%+!\xC0\xE9\t";
    // The first character is a letter, so the result never starts with a digit and can be named in
    // a RECODE entry.
    std::string name(1, kLetters[static_cast<std::size_t>(rng_.below(52))]);
    const int length = rng_.between(1, longest);
    while (static_cast<int>(name.size()) < length) {
      name += rng_.chance(75)
                  ? kLetters[static_cast<std::size_t>(rng_.below(52))]
                  : kOthers[static_cast<std::size_t>(rng_.below(static_cast<int>(kOthers.size())))];
    }
    return name;
  }

  std::string fontName() {
    static const std::vector<std::string> kOdd = {"=",  "\n",   "ON",   "LOAD",  "F1",
                                                  "SP", "FONT", "9pin", "12cpi", "ESC"};
    // Draws again until the name is new among the fonts so far, so that a name given in INITIAL,
    // ASSIGNMENT or RECODE means one font. The odd names run out after ten fonts, but identifiers
    // do not.
    for (;;) {
      std::string name = rng_.chance(12) ? rng_.pick(kOdd) : identifier(rng_.chance(5) ? 79 : 10);
      if (std::none_of(fonts_.begin(), fonts_.end(),
                       [&](const FontModel& f) { return f.name == name; }))
        return name;
    }
  }

  std::string loadName() {
    if (rng_.chance(8)) return "=";
    if (rng_.chance(8)) return "\n";
    return identifier(rng_.chance(5) ? 79 : 12) + (rng_.chance(50) ? ".BIN" : "");
  }

  // The words of a sequence of at most `longest` bytes (none: an absent sequence).
  std::string sequence(int longest, int shortest = 0) {
    if (longest == 0) return "";
    // Now and then the caller's limit gives way to 255 bytes, so even a sequence(10) can turn out
    // long.
    if (rng_.chance(3)) longest = 255;
    // The target is at least one byte even when shortest is 0; a caller that wants no sequence
    // passes a longest of 0.
    const int target = rng_.between(std::max(shortest, 1), longest);
    std::string words;
    int bytes = 0;
    while (bytes < target) {
      const int roll = rng_.below(100);
      // A parameter group is stored as three bytes, %2d as FF 02 64, so it is used only where
      // three still fit. With a target of 4 and 2 bytes written, this roll falls through to a
      // single byte.
      if (roll < 8 && bytes + 3 <= target) {
        words += " " + groupWord();
        bytes += 3;
        continue;
      }
      words += " " + byteWord();
      ++bytes;
    }
    return words;
  }

  std::string groupWord() {
    // Besides plain %d these have several digits, a letter, a second percent sign or a byte above
    // 127 in them. sequence() counts each as three bytes.
    static const std::vector<std::string> kGroups = {"%d",   "%2d", "%0d", "%9x", "%ab",
                                                     "%12d", "%%",  "%;",  "%5%", "%1\xC8"};
    return rng_.pick(kGroups);
  }

  // Each result stands for one byte, whatever its length as text, since sequence() adds 1 for it.
  std::string byteWord() {
    const int roll = rng_.below(100);
    if (roll < 25) return std::string(kMnemonics[static_cast<std::size_t>(rng_.below(33))]);
    if (roll < 28) return rng_.pick(std::vector<std::string>{"ESCAPE", "NULL", "BELL", "CANCEL"});
    if (roll < 55) {
      static constexpr std::string_view kChars =
          "ABCXYZabcxyz0123456789@*$#&-+/;=%!?.,:()[]{}<>'`~^|\\_\"";
      return std::string(
          1, kChars[static_cast<std::size_t>(rng_.below(static_cast<int>(kChars.size())))]);
    }
    if (roll < 60) return std::string(1, static_cast<char>(rng_.between(128, 255)));
    // 255 is also the byte that opens a stored parameter group (%d is FF FF 64), so it gets a
    // tenth of the rolls to itself, in two spellings.
    if (roll < 70) return rng_.chance(50) ? "255" : "0255";
    // The leading 0 turns the digit into a code. A lone 1 is the character, stored as 31 hex,
    // whereas 01 is a number.
    if (roll < 80) return "0" + decimal(rng_.between(0, 9));
    if (roll < 85) return decimal(rng_.between(256, 65535));
    if (roll < 88) return decimal(rng_.between(10, 99)) + "x";
    return decimal(rng_.between(10, 255));
  }

  // A 16-bit number other than 0, sometimes past 32767 or 65535.
  std::string wideNonZero() {
    const int roll = rng_.below(10);
    if (roll == 0) return decimal(rng_.between(32768, 65535));
    // 65537 to 65636 leave 1 to 100 in sixteen bits. 65536 itself would leave 0, so the added part
    // starts at 1.
    if (roll == 1) return decimal(65536L + rng_.between(1, 100));
    if (roll == 2) return "0" + decimal(rng_.between(1, 9));
    return decimal(rng_.between(1, 3000));
  }

  // A byte value written as itself or 256 more (stored modulo 256).
  std::string byteNumber(int value) { return decimal(rng_.chance(10) ? value + 256 : value); }

  // --- blocks

  struct Line {
    // rest brings its own leading blank, as in " 120", or is empty for a keyword without a value;
    // the writers join the two as they are.
    std::string keyword, rest;
  };

  // Keyword lines in random order, some given twice (the later one counts).
  void emitBlock(std::string_view command, std::vector<Line> lines) {
    out_ += command;
    out_ += rng_.chance(10) ? " words after the command are ignored\n" : "\n";
    rng_.shuffle(lines);
    for (const Line& line : lines) {
      // The value 1 reads both as a number and as a one-character sequence, so the same extra line
      // suits DENSITY and ON alike. It must come before the real line, because the later one wins.
      if (rng_.chance(8) && line.rest.starts_with(" ") && line.keyword != "MOVEMENT")
        out_ += "   " + line.keyword + " 1\n";  // replaced by the line below
      out_ += (rng_.chance(80) ? "   " : "") + line.keyword + line.rest + "\n";
    }
  }

  // Both lines are optional, so PRINT can stand alone. It is written without emitBlock(), and so
  // gets neither ignored words nor repeated lines.
  void emitPrint() {
    std::vector<Line> lines;
    if (rng_.chance(70)) lines.push_back({"ON", sequence(20)});
    if (rng_.chance(70)) lines.push_back({"OFF", sequence(20)});
    out_ += "PRINT\n";
    rng_.shuffle(lines);
    for (const Line& line : lines) out_ += "   " + line.keyword + line.rest + "\n";
  }

  void emitGraphics() {
    // Asks the plan rather than scanCount_, which is still 0 when GRAPHICS comes before SCAN. With
    // scans planned, ON gets at least one byte and MAX a nonzero number; otherwise either may be
    // left out and MAX may be 0.
    const bool scans = scanPlanned_ > 0;
    std::vector<Line> lines = {{"DENSITY", " " + wideNonZero()}};
    if (scans || rng_.chance(60)) lines.push_back({"ON", sequence(20, 1)});
    if (rng_.chance(50)) lines.push_back({"OFF", sequence(rng_.chance(20) ? 0 : 20)});
    if (scans || rng_.chance(50))
      lines.push_back({"MAX", " " + (scans || rng_.chance(70) ? wideNonZero() : "0")});
    emitBlock("GRAPHICS", lines);
  }

  void emitVertical() {
    std::vector<Line> lines = {
        {"MOVEMENT", sequence(30, 1)}, {"VMI", " " + wideNonZero()}, {"MAX", " " + wideNonZero()}};
    if (rng_.chance(50)) lines.push_back({"STARTPAGE", sequence(10)});
    if (rng_.chance(50)) lines.push_back({"ENDPAGE", sequence(10)});
    emitBlock("VERTICAL", lines);
  }

  // No line is required here, and 0 is an ordinary value for PASS and BIT, so the numbers cover
  // the full byte range.
  void emitUnderline() {
    std::vector<Line> lines;
    if (rng_.chance(60)) lines.push_back({"ON", sequence(10)});
    if (rng_.chance(60)) lines.push_back({"OFF", sequence(10)});
    if (rng_.chance(50)) lines.push_back({"PASS", " " + byteNumber(rng_.between(0, 255))});
    if (rng_.chance(50)) lines.push_back({"BIT", " " + byteNumber(rng_.between(0, 255))});
    emitBlock("UNDERLINE", lines);
  }

  // --- scans and passes

  // "LETTER=value" with the letter as itself or a whole word, and blanks around "=" at times.
  std::string parameter(std::string_view letter, std::string_view word, int value) {
    // The leading blank lets emitParameters() string the pieces together with nothing between
    // them.
    std::string text = " ";
    text += rng_.chance(50) ? letter : word;
    text += rng_.chance(80) ? "=" : " = ";
    text += rng_.chance(10) ? "00" + decimal(value) : decimal(value);
    return text;
  }

  int parameterValue() {
    const int roll = rng_.below(10);
    return roll == 0 ? 0 : roll == 1 ? 254 : rng_.between(0, 30);
  }

  void emitParameters(std::vector<std::string> parameters) {
    rng_.shuffle(parameters);
    for (const std::string& p : parameters) out_ += p;
    out_ += "\n";
  }

  void emitScan() {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kScanWords = {{
        {"H", "HEIGHT"},
        {"W", "WIDTH"},
        {"R", "ROWINC"},
        {"C", "COLINC"},
        {"V", "VER"},
        {"M", "MSBOT"},
        {"P", "PAD"},
        {"N", "NBIT"},
        {"B", "BYTE"},
    }};
    // Set only now, so a PASS written before SCAN sees 0 scans even if three are planned.
    scanCount_ = scanPlanned_;
    std::vector<std::string> params = {parameter("S", "SCAN", scanCount_)};
    for (const auto& [letter, word] : kScanWords)
      params.push_back(parameter(letter, word, parameterValue()));
    out_ += "SCAN";
    emitParameters(params);
    // Scan lines are numbered from 1 in order, up to the count given as S in the header; with a
    // count of 0 the header stands alone.
    for (int i = 1; i <= scanCount_; ++i) {
      out_ +=
          (rng_.chance(50) ? "   S" : "S") + std::string(rng_.chance(20) ? "0" : "") + decimal(i);
      emitParameters(
          {parameter("R", "ROW", parameterValue()), parameter("C", "COL", parameterValue()),
           parameter("S", "START", parameterValue()), parameter("E", "END", parameterValue())});
    }
  }

  void emitPass() {
    const int passes = rng_.between(1, 4);
    const int levels = rng_.between(0, 4);
    out_ += "PASS";
    emitParameters({parameter("N", "NPASS", passes), parameter("Q", "QUALITY", levels)});
    for (int i = 1; i <= passes; ++i) {
      out_ += "   P" + decimal(i);
      // A pass refers to scan 0 or to one already defined. When PASS precedes SCAN, between(0, 0)
      // leaves just 0.
      std::vector<std::string> params = {parameter("V", "VERT", parameterValue()),
                                         parameter("S", "SCAN", rng_.between(0, scanCount_))};
      // The count is tested first because between(1, 0) would return 1, a level beyond the number
      // declared in the header. The ADDSCAN line needs the same guard for scans.
      if (levels >= 1 && rng_.chance(50))
        params.push_back(parameter("Q", "QUALITY", rng_.between(1, levels)));
      if (levels >= 1 && rng_.chance(50))
        params.push_back(parameter("W", "WHEN", rng_.between(1, levels)));
      if (scanCount_ >= 1 && rng_.chance(50))
        params.push_back(parameter("A", "ADDSCAN", rng_.between(1, scanCount_)));
      emitParameters(params);
    }
  }

  // --- assignments

  void emitAssignment() {
    std::string name;
    if (rng_.chance(5))
      name = "=";
    else if (rng_.chance(5))
      name = "\n";
    else
      name = identifier(20);
    emitNameLine("ASSIGNMENT", name);
    std::vector<const FontModel*> named;
    // A font whose name is the line end cannot be written inside an F line, so it is left out. The
    // pointers stay valid because fonts_ does not grow while an assignment is written.
    for (const FontModel& font : fonts_)
      if (font.name != "\n") named.push_back(&font);
    // If the only font so far is named by a line end, the assignment keeps its header and gets no
    // lines; pick() needs something to choose from.
    if (named.empty()) return;
    // Up to ten lines over the eight keys F0 to F7, so a key can be given more than once.
    const int lines = rng_.between(0, 10);
    for (int i = 0; i < lines; ++i)
      out_ += "   F" + decimal(rng_.between(0, 7)) + " " + rng_.pick(named)->name +
              (rng_.chance(10) ? " more words\n" : "\n");
  }

  // --- fonts

  void emitFont() {
    FontModel font;
    font.name = fontName();
    font.graphical = rng_.chance(25);
    out_ += "FONT";
    if (font.name == "\n") {
      out_ += "\n";  // the name is the line end; the header's own end is the next line
    } else {
      out_ += " " + font.name;
    }
    if (font.graphical) {
      const std::string file = identifier(8) + ".FNT";
      out_ += rng_.chance(50) ? " = " + file : "=" + file;
      if (rng_.chance(10)) out_ += " ignored";
    }
    out_ += "\n";

    const bool range = rng_.chance(85);
    if (range) {
      if (rng_.chance(8)) {
        font.first = 0;
        font.last = 255;
      } else {
        font.first = rng_.between(0, 250);
        // The upper end is cut at 255: first 250 with a span of 20 gives 250 to 255, not 270.
        font.last = std::min(255, font.first + rng_.between(0, rng_.chance(80) ? 20 : 100));
      }
    }
    std::vector<std::string> early, late;  // sub-lines before and after the tables
    auto place = [&](std::string line) { (rng_.chance(70) ? early : late).push_back(line); };
    if (range) {
      // FIRST and LAST go before the tables, never after, because the table entries are drawn from
      // this range.
      early.push_back("FIRST " + byteNumber(font.first));
      early.push_back("LAST " + byteNumber(font.last));
    }
    const int width = rng_.between(1, 255);
    if (rng_.chance(10)) early.push_back("WIDTH " + decimal(rng_.between(0, 255)));
    // Never 0, unlike the early WIDTH, and always behind it because early lines are written first.
    // It also means a font's text never ends in a bare LOAD or a table.
    late.push_back("WIDTH " + byteNumber(width));  // the last WIDTH line counts
    if (rng_.chance(50)) place("SPACEWIDTH " + byteNumber(rng_.between(0, 255)));
    if (!font.graphical) {
      if (rng_.chance(60)) place("ON" + sequence(12));
      if (rng_.chance(40)) place("OFF" + sequence(12));
      if (rng_.chance(30)) place("LOAD " + loadName());
    }
    rng_.shuffle(early);
    rng_.shuffle(late);
    auto emitLines = [&](const std::vector<std::string>& lines) {
      for (const std::string& line : lines) {
        // "LOAD \n" is the LOAD line whose name is its line end.
        const std::string text = line == "LOAD \n" ? "LOAD" : line;
        out_ += (rng_.chance(85) ? "   " : "") + text + "\n";
      }
    };
    emitLines(early);
    if (range) {
      // The index this font will get, and so the number of fonts written before it, which are the
      // ones its RECODE may point to.
      const std::size_t number = fonts_.size();
      // PROPORTIONAL comes before RECODE since emitRecode() starts from the widths it leaves in
      // the model.
      if (rng_.chance(55)) emitProportional(font);
      if (rng_.chance(50)) emitRecode(font, number);
      if (rng_.chance(12)) emitRecode(font, number);
    }
    emitLines(late);
    // Added only when its text is complete, so the font is not among its own RECODE targets.
    fonts_.push_back(std::move(font));
  }

  // A code as a table entry reads it: a decimal with at least two digits, the character
  // itself, or a control code's name.
  std::string codeToken(int code) {
    const int roll = rng_.below(10);
    // "=" is kept out because it separates the code from its value. A digit may stand for itself,
    // so "5" is code 53 and code 5 has to be written 005.
    if (roll < 3 && code >= 33 && code <= 126 && code != '=')
      return std::string(1, static_cast<char>(code));
    if (roll < 5 && code <= 32) return std::string(kMnemonics[static_cast<std::size_t>(code)]);
    // Traced for code 65: rolls 0 to 2 give A, 3 to 5 give 65, the rest 065. For code 7, rolls 0
    // to 4 give BEL and the rest 007, as a bare 7 would be the character.
    if (roll < 6 && code >= 10) return decimal(code);
    std::string text = decimal(code);
    while (text.size() < 3) text = "0" + text;
    return text;
  }

  // Entries spread over lines, several to a line, with blank lines between.
  void emitEntries(const std::vector<std::string>& entries) {
    std::size_t i = 0;
    while (i < entries.size()) {
      const std::size_t count = static_cast<std::size_t>(rng_.between(1, 8));
      out_ += "      ";
      for (std::size_t j = 0; j < count && i < entries.size(); ++j, ++i)
        out_ += (j ? " " : "") + entries[i];
      out_ += "\n";
      if (rng_.chance(5)) out_ += "\n";
    }
  }

  void emitProportional(FontModel& font) {
    // Codes that get no entry keep width 0, and accepts() then treats them as absent from the
    // font.
    std::vector<int> widths(static_cast<std::size_t>(font.size()), 0);
    std::vector<std::string> entries;
    const int percent = rng_.between(30, 100);
    for (int code = font.first; code <= font.last; ++code) {
      if (!rng_.chance(percent)) continue;
      const int width = rng_.chance(15) ? 0 : rng_.between(1, 255);
      widths[static_cast<std::size_t>(code - font.first)] = width;
      entries.push_back(codeToken(code) + (rng_.chance(80) ? "=" : " = ") + byteNumber(width));
    }
    // Shuffled before the repeat is added: the repeat has to stay last, since the model takes its
    // width.
    rng_.shuffle(entries);
    if (!entries.empty() && rng_.chance(10)) {
      // A code given twice keeps the later width.
      const int code = rng_.between(font.first, font.last);
      const int width = rng_.between(1, 255);
      widths[static_cast<std::size_t>(code - font.first)] = width;
      entries.push_back(codeToken(code) + "=" + decimal(width));
    }
    out_ += "   PROPORTIONAL\n";
    emitEntries(entries);
    font.widths = widths;
  }

  // One RECODE table, simulated as the translator reads it: the checks see the widths from
  // before the table, and carried widths reach the width table at its end.
  void emitRecode(FontModel& font, std::size_t number) {
    const std::optional<std::vector<int>> before = font.widths;
    // Covers all 256 codes, not just the font's range, because a new code may lie outside it.
    std::array<int, 256> work{};
    if (before)
      for (int k = 0; k < font.size(); ++k)
        work[static_cast<std::size_t>(font.first + k)] = (*before)[static_cast<std::size_t>(k)];
    // For use only when there is a width table; the callers test before first.
    auto widthBefore = [&](int code) {
      return (*before)[static_cast<std::size_t>(code - font.first)];
    };

    std::vector<const FontModel*> targets;
    for (std::size_t j = 0; j < number; ++j)
      if (namedInRecode(fonts_[j].name) && fonts_[j].rangeDefined()) targets.push_back(&fonts_[j]);

    std::vector<std::string> entries;
    const int count = rng_.chance(10) ? rng_.between(0, font.size()) : rng_.between(0, 12);
    for (int i = 0; i < count; ++i) {
      const int code = rng_.between(font.first, font.last);
      const std::string head = codeToken(code) + (rng_.chance(85) ? "=" : " = ");
      // With a width table, a code of nonzero width is recoded within the font and one of width 0
      // goes to another font. Without a table either is possible.
      const bool within = !before || widthBefore(code) != 0;
      if (!targets.empty() && (!before || widthBefore(code) == 0) &&
          rng_.chance(before ? 90 : 40)) {
        const FontModel& target = *rng_.pick(targets);
        std::vector<int> accepted;
        for (int k = target.first; k <= target.last; ++k)
          if (target.accepts(k)) accepted.push_back(k);
        if (!accepted.empty()) {
          entries.push_back(head + target.name + " " + codeToken3(rng_.pick(accepted)));
          continue;
        }
      }
      // Reached with a zero width when no earlier font could take the code; the entry is dropped
      // and the table gets shorter.
      if (!within) continue;
      int newCode = rng_.chance(70) ? rng_.between(font.first, font.last) : rng_.between(0, 255);
      if (!before && rng_.chance(10)) newCode += 256;
      std::string named;
      if (rng_.chance(10) && namedInRecode(font.name)) named = font.name + " ";
      entries.push_back(head + named + (rng_.chance(10) ? decimal(newCode) : codeToken3(newCode)));
      // Takes the width from before the table, not from work, so entries do not build on each
      // other. With widths 10 for 65 and 0 for 66, the entry 65=066 gives 66 width 10, yet a
      // further entry for 66 still sees 0.
      if (before) work[static_cast<std::size_t>(newCode & 0xFF)] = widthBefore(code);
    }
    out_ += "   RECODE";
    if (!entries.empty() && rng_.chance(20)) {
      out_ += " " + entries.front();  // the first entries may share the keyword's line
      entries.erase(entries.begin());
    }
    out_ += "\n";
    emitEntries(entries);
    // Only codes in the font's range are copied back; a width carried outside it is lost. A second
    // RECODE then starts from these new widths.
    if (before)
      for (int k = 0; k < font.size(); ++k)
        (*font.widths)[static_cast<std::size_t>(k)] =
            work[static_cast<std::size_t>(font.first + k)];
  }

  // A new code: always decimal, so one digit is a number here.
  std::string codeToken3(int code) {
    std::string text = decimal(code);
    if (rng_.chance(60))
      while (text.size() < 3) text = "0" + text;
    return text;
  }

  // A last line that is a keyword alone takes its line end as a name; without it the name
  // would be the end of the input.
  bool endsWithBareKeyword() const {
    // Needs text that ends in a line end, which the caller has tested. The search starts one
    // character before it, so "...\n   LOAD\n" yields "   LOAD\n" and, without blanks, a match.
    const std::size_t start = out_.find_last_of('\n', out_.size() - 2);
    std::string_view last =
        std::string_view(out_).substr(start == std::string::npos ? 0 : start + 1);
    while (last.starts_with(" ")) last.remove_prefix(1);
    return last == "INITIAL\n" || last == "LOAD\n" || last == "ASSIGNMENT\n";
  }

  static std::string withCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '\n') out += '\r';
      out += c;
    }
    return out;
  }

  Rng rng_;
  std::string out_;
  // Commands still to be written, one element per copy; takeEligible() removes them.
  std::vector<Command> pending_;
  // Fonts in the order they were written.
  std::vector<FontModel> fonts_;
  int fontTotal_ = 0;
  int scanPlanned_ = -1;  // the SCAN command's count, or -1 without SCAN
  int scanCount_ = 0;     // as it stands when PASS is read
  bool initialGiven_ = false;
};

}  // namespace

// A new generator for each call, so no fonts or random state carry over from one seed to the next.
std::string generateDescription(std::uint64_t seed) {
  return DescriptionGenerator(seed).generate();
}

}  // namespace prn::test
