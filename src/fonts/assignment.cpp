#include "fonts/assignment.h"

#include "fonts/font_storage.h"
#include "front/observer.h"

namespace prn {
namespace {

// Slot k's line begins with the keyword Fk.
constexpr Keyword kSlotKeywords[] = {
    {"F0", Operand::FontName}, {"F1", Operand::FontName}, {"F2", Operand::FontName},
    {"F3", Operand::FontName}, {"F4", Operand::FontName}, {"F5", Operand::FontName},
    {"F6", Operand::FontName}, {"F7", Operand::FontName},
};
static_assert(std::size(kSlotKeywords) == kAssignmentSlots);

// The slot number of a slot keyword, or -1 for any other token.
int slotNumber(std::string_view token) {
  for (std::size_t slot = 0; slot < std::size(kSlotKeywords); ++slot)
    if (kSlotKeywords[slot].word == token) return static_cast<int>(slot);
  return -1;
}

void readSlotLine(Translation& t, AssignmentRecord& record, int slot, const std::string& name) {
  Reader& reader = t.reader;
  reader.readToken();
  if (reader.atEndOfLine())
    // Spelt so on purpose, the name unquoted too: users' scripts match this text.
    abortTranslation(reader, {Fault::Syntax, ": Bad name for font %d in ASSIGNEMNT %s"},
                     {slot, name});
  int font = findFont(t.image, reader.token());
  if (font < 0)
    abortTranslation(reader, {Fault::Undefined, ": Undefined font '%s' in ASSIGNMENT '%s'"},
                     {reader.token(), name});
  record.fonts[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(font);
  reader.skipLine();
}

}  // namespace

std::span<const Keyword> slotKeywords() {
  return kSlotKeywords;
}

void cmdAssignment(Translation& t) {
  Reader& reader = t.reader;
  DriverImage& image = t.image;
  if (image.header.initialFont == kNoInitialFont)
    abortTranslation(reader, {Fault::Missing, ": Initial font undefined"});
  if (image.assignmentCount() >= kMaxAssignments)
    // Spelt so on purpose: users' scripts match this text.
    abortTranslation(reader, {Fault::TableFull, ": To many assignments"});
  reader.readToken();
  if (reader.token().size() > kMaxAssignmentName)
    abortTranslation(reader, {Fault::Limit, ": Too long name for ASSIGNMENT '%s'"},
                     {reader.token()});
  AssignmentRecord record;
  record.fonts.fill(image.header.initialFont);
  observeTextStored(reader);
  std::string name =
      takeStorage(reader, kNoMemoryForAssignment, {}, [&] { return std::string(reader.token()); });
  reader.skipLine();
  for (int slot; (slot = slotNumber(reader.token())) >= 0;) readSlotLine(t, record, slot, name);
  // Both tables get their full room at once, so adding the finished assignment cannot fail.
  takeStorage(reader, kNoMemoryForAssignment, {}, [&] {
    image.assignmentTable.reserve(kAssignmentTableSize);
    image.assignmentNames.reserve(kAssignmentTableSize);
  });
  image.assignmentTable.push_back(record);
  image.assignmentNames.push_back(std::move(name));
}

}  // namespace prn
