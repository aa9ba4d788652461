/*
 * Answers which words are commands and which keywords each command's block takes. One constant
 * table ties a command word to its handler and line shape; findCommand scans it, blockOf reduces
 * the entry to a kind of block, and the keyword functions switch on that kind to reach the header
 * fields, the font keywords or the slots. Nothing here changes state, so the calls may come in any
 * order.
 */
#include "translate/commands.h"

#include "device/blocks.h"
#include "device/raster.h"
#include "fonts/assignment.h"
#include "fonts/font.h"
#include "front/global_commands.h"
#include "image/driver_format.h"

namespace prn {
namespace {

using enum Operand;
// Unqualified names in the table are Operand's, None included, so a BlockKeywords value needs its
// full name or this short one.
constexpr BlockKeywords kHeader = BlockKeywords::Header;

// In the order of the tests; the words are distinct, so at most one matches.
constexpr CommandEntry kCommandTable[] = {
    {"INIT", cmdInit, Sequence},
    {"LOAD", cmdLoad, FileName, BlockKeywords::None, true},
    {"PRINT", cmdPrint, None, kHeader},
    {"FONT", cmdFont, FontHeader, BlockKeywords::Font},
    {"SCAN", cmdScan, Parameters, BlockKeywords::None, false, kScanLines},
    {"PASS", cmdPass, Parameters, BlockKeywords::None, false, kPassLines},
    {"GRAPHICS", cmdGraphics, None, kHeader},
    {"HORIZONTAL", cmdHorizontal, None, kHeader},
    {"VERTICAL", cmdVertical, None, kHeader},
    {"UNDERLINE", cmdUnderline, None, kHeader},
    {"ASSIGNMENT", cmdAssignment, AssignmentName, BlockKeywords::Slots},
    {"INITIAL", cmdInitial, FontName},
};

std::optional<Keyword> findIn(std::span<const Keyword> keywords, std::string_view word) {
  for (const Keyword& keyword : keywords)
    if (keyword.word == word) return keyword;
  return std::nullopt;
}

// An unknown word and a command without a block, such as LOAD, both give None, so the callers need
// no null check.
BlockKeywords blockOf(std::string_view command) {
  const CommandEntry* entry = findCommand(command);
  return entry ? entry->block : BlockKeywords::None;
}

}  // namespace

const CommandEntry* findCommand(std::string_view word) {
  // The words are short and differ early: a loop here costs less than a call to compare.
  for (const CommandEntry& entry : kCommandTable)
    if (sameWord(entry.word, word)) return &entry;
  return nullptr;
}

std::span<const CommandEntry> commandTable() {
  return kCommandTable;
}

std::optional<Keyword> blockKeyword(std::string_view command, std::string_view word) {
  switch (blockOf(command)) {
    case BlockKeywords::Header:
      // Five commands share this kind of block, so the field is looked up by command and word
      // together; fonts and slots belong to one command each.
      if (const HeaderField* field = findHeaderField(command, word))
        return Keyword{field->keyword, field->operand()};
      return std::nullopt;
    case BlockKeywords::Font:
      return findIn(fontKeywords(), word);
    case BlockKeywords::Slots:
      return findIn(slotKeywords(), word);
    case BlockKeywords::None:
      break;
  }
  return std::nullopt;
}

// PASS is a command but also a keyword of UNDERLINE's block; skipFailedCommand asks here before it
// takes such a word for the next command.
bool ownsKeyword(std::string_view command, std::string_view word) {
  return blockKeyword(command, word).has_value();
}

std::vector<Keyword> blockKeywords(std::string_view command) {
  std::vector<Keyword> keywords;
  switch (blockOf(command)) {
    case BlockKeywords::Header:
      // The field table mixes the blocks of several commands; the filter keeps this command's
      // fields in table order.
      for (const HeaderField& field : kHeaderFields)
        if (field.block == command) keywords.push_back({field.keyword, field.operand()});
      break;
    case BlockKeywords::Font:
      keywords.assign(fontKeywords().begin(), fontKeywords().end());
      break;
    case BlockKeywords::Slots:
      keywords.assign(slotKeywords().begin(), slotKeywords().end());
      break;
    case BlockKeywords::None:
      break;
  }
  return keywords;
}

}  // namespace prn
