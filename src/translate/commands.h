// The twelve commands of the description language: each word with its handler and the shape
// of its lines, and the keywords of the blocks. The dispatcher reads the handlers; the tools
// that read a description without translating it read the rest, so they follow the handlers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/operands.h"
#include "front/translation.h"

namespace prn {

// Where the keywords of a block command's lines are listed.
enum class BlockKeywords {
  None,    // the command opens no block
  Header,  // the header's fields of that command
  Font,    // the font's sub-lines
  Slots,   // the assignment's slots
};

struct CommandEntry {
  std::string_view word;
  CommandHandler handler;
  Operand operand;  // what follows the command word on its line
  BlockKeywords block = BlockKeywords::None;
  bool restIsCommand = false;  // the word after the operand is read as the next command
  NumberedLines lines{};       // the numbered lines that follow, for Operand::Parameters

  bool opensBlock() const { return block != BlockKeywords::None; }
};

// Whether two words are the same, compared four characters at a time and then one at a time:
// for words as short as the commands', cheaper than a call to compare them.
inline bool sameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  for (; i + 4 <= a.size(); i += 4) {
    std::uint32_t left, right;
    std::memcpy(&left, a.data() + i, sizeof left);
    std::memcpy(&right, b.data() + i, sizeof right);
    if (left != right) return false;
  }
  for (; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The command of a word, compared whole and case-sensitively; null for no command.
const CommandEntry* findCommand(std::string_view word);
// The commands, in the order of the tests.
std::span<const CommandEntry> commandTable();

// The keyword `word` of the lines of the block `command` opens; nothing when `command` opens
// no block or `word` begins no line of it.
std::optional<Keyword> blockKeyword(std::string_view command, std::string_view word);
// Whether `word` begins a line of the block that `command` opens.
bool ownsKeyword(std::string_view command, std::string_view word);
// The keywords of that block, in the order of its table.
std::vector<Keyword> blockKeywords(std::string_view command);

}  // namespace prn
