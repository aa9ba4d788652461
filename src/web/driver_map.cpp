/*
 * Ties the bytes of a driver file to the description lines they came from. The image is laid out
 * into elements, and each element is matched by the text of its name; for the header and the
 * records, the writer functions run over a recorder that keeps offsets, sizes and names instead of
 * bytes. Lines come from a list of commands, each with the table sizes after it, gathered while a
 * translation runs. Elements are taken in layout order, since running counters pick the table
 * entry that each one stands for.
 */
#include "web/driver_map.h"

#include <array>
#include <memory>
#include <optional>

#include "front/observer.h"
#include "front/translation.h"
#include "image/driver_format.h"
#include "image/driver_writer.h"
#include "translate/run.h"

namespace prn::web {
namespace {

// Records where each number and slot of a fixed-size part goes, named by the writer where it
// names them and by `names`, in order, where it does not.
class FieldRecorder {
 public:
  // `line` goes into every field the recorder makes; the header passes 0 and sets its lines
  // afterwards.
  FieldRecorder(std::size_t base, std::uint64_t line, std::vector<std::string> names)
      : base_(base), line_(line), names_(std::move(names)) {}

  void u8(std::uint8_t) { add(1, nextName()); }
  void u16(std::uint16_t) { add(2, nextName()); }
  void slot(bool) { add(4, nextName()); }
  template <typename Name>
  void slot(bool, Name&& name) {
    // The name comes from the writer's callback and names_ does not advance, so `names` must list
    // only the values written without a name of their own.
    add(4, name());
  }
  void bytes(std::string_view data) { add(data.size(), nextName()); }

  std::vector<MappedPart> fields;

 private:
  std::string nextName() {
    // A value past the end of `names` is named by its offset within the part: with base_ 100 and
    // at_ 104 it becomes "byte 4".
    return next_ < names_.size() ? names_[next_++] : "byte " + std::to_string(at_ - base_);
  }
  void add(std::size_t size, std::string what) {
    fields.push_back({at_, size, std::move(what), line_});
    at_ += size;
  }

  // at_ takes its start from base_, so base_ has to be declared first.
  std::size_t base_, at_ = base_;
  std::uint64_t line_;
  std::vector<std::string> names_;
  std::size_t next_ = 0;
};

// The lines of the commands that made each entry of the tables, and the last line of each
// block command.
class Lines {
 public:
  explicit Lines(const std::vector<CommandLine>& commands) : commands_(commands) {}

  // The line of the last `word` command.
  std::uint64_t lastOf(std::string_view word) const {
    for (auto command = commands_.rbegin(); command != commands_.rend(); ++command)
      if (command->word == word) return command->line;
    return 0;
  }
  // The line `count` lines after the last `word` command.
  std::uint64_t following(std::string_view word, std::size_t count) const {
    const std::uint64_t line = lastOf(word);
    return line == 0 ? 0 : line + count;
  }
  // The line of the command after which the table of `Member` first held more than `index`
  // entries.
  std::uint64_t madeEntry(std::size_t CommandLine::*member, std::size_t index) const {
    // With fonts at 0, 1, 1, 2 over four commands, index 0 gives the line of the second command
    // and index 1 that of the fourth. An empty list gives 0.
    for (const CommandLine& command : commands_)
      if (command.*member > index) return command.line;
    return 0;
  }

 private:
  const std::vector<CommandLine>& commands_;
};

std::vector<std::string> headerNames() {
  // The order is that in which writeHeader writes its unnamed values, and headerLines lists lines
  // for the same header, so the three have to change together.
  std::vector<std::string> names = {"the magic number", "the count of fonts",
                                    "the count of INIT sequences", "the count of LOAD names",
                                    "the count of assignments"};
  // Sequence fields get no name here, while headerLines keeps an entry for each of them.
  for (const HeaderField& field : kHeaderFields)
    if (!field.sequence()) names.push_back("the " + headerFieldName(field) + " value");
  for (std::string_view word : kScanParamWords)
    names.push_back("the SCAN parameter " + std::string(word));
  for (const char* name :
       {"the count of passes", "the count of quality levels", "the INITIAL font"})
    names.push_back(name);
  return names;
}

// The block line that set each header field, in the order the header holds them.
std::vector<std::uint64_t> headerLines(const Lines& lines) {
  // Five zeros stand for the magic number and the four counts, which no block line sets.
  std::vector<std::uint64_t> fieldLines(5, 0);
  for (const HeaderField& field : kHeaderFields) fieldLines.push_back(lines.lastOf(field.block));
  fieldLines.insert(fieldLines.end(), kScanParamWords.size(), lines.lastOf("SCAN"));
  // PASS appears twice, for the count of passes and the count of quality levels.
  for (const char* word : {"PASS", "PASS", "INITIAL"}) fieldLines.push_back(lines.lastOf(word));
  return fieldLines;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

class TableSizes final : public TranslationObserver {
 public:
  explicit TableSizes(const DriverImage& image) : image_(image) {}

  void onCommand(const Reader& reader) override {
    // The sizes at this moment are those the previous command left, so they must be recorded
    // before the new command is pushed.
    recordSizes();
    commands.push_back({std::string(reader.token()), reader.tokenLine()});
  }
  void onNumberStored(const Reader&, int, int) override {}
  void onWordCut(const Reader&, std::uint64_t) override {}
  void onLoadWithoutName(const Reader&) override {}
  void onTextStored(const Reader&) override {}

  // The sizes once the last command was read.
  void recordSizes() {
    if (commands.empty()) return;
    CommandLine& last = commands.back();
    last.fonts = image_.fontCount();
    last.inits = image_.initCount();
    last.loads = image_.loadCount();
    last.assignments = image_.assignmentCount();
  }

  std::vector<CommandLine> commands;

 private:
  const DriverImage& image_;
};

}  // namespace

DriverMap mapDriver(const DriverImage& image, const std::vector<CommandLine>& commands) {
  DriverLayout layout = layoutDriver(image);
  const Lines lines(commands);
  DriverMap map;
  // Font records and font bodies are counted apart, because each kind of element runs over the
  // fonts on its own.
  std::size_t scans = 0, passes = 0, records = 0, bodies = 0, inits = 0, loads = 0, assignments = 0;
  std::uint64_t fontLine = 0, assignmentLine = 0;
  for (const FileElement& element : layout.elements) {
    std::uint64_t line = 0;
    const std::string_view what = element.what;
    if (what == "the header") {
      FieldRecorder header(element.offset, 0, headerNames());
      writeHeader(header, image);
      const std::vector<std::uint64_t> fieldLines = headerLines(lines);
      // The shorter list sets the bound, so a field without a matching line keeps 0.
      for (std::size_t i = 0; i < header.fields.size() && i < fieldLines.size(); ++i)
        header.fields[i].line = fieldLines[i];
      map.fields.insert(map.fields.end(), header.fields.begin(), header.fields.end());
    } else if (startsWith(what, "scan record ")) {
      // The scan lines follow the SCAN line at once, one a line, and the pass lines the PASS line.
      line = lines.following("SCAN", scans + 1);
      FieldRecorder record(element.offset, line, {"ROW", "COL", "START", "END"});
      writeScanRecord(record, image.scanTable[scans++]);
      map.fields.insert(map.fields.end(), record.fields.begin(), record.fields.end());
    } else if (startsWith(what, "pass record ")) {
      line = lines.following("PASS", passes + 1);
      FieldRecorder record(element.offset, line, {"VERT", "SCAN", "QUALITY", "WHEN", "ADDSCAN"});
      writePassRecord(record, image.passTable[passes++]);
      map.fields.insert(map.fields.end(), record.fields.begin(), record.fields.end());
    } else if (startsWith(what, "the record of font")) {
      line = lines.madeEntry(&CommandLine::fonts, records);
      FieldRecorder record(element.offset, line,
                           {"FIRST", "LAST", "WIDTH", "SPACEWIDTH", "reserved", "reserved"});
      writeFontRecord(record, image.fontTable[records++]);
      map.fields.insert(map.fields.end(), record.fields.begin(), record.fields.end());
    } else if (startsWith(what, "INIT sequence ")) {
      line = lines.madeEntry(&CommandLine::inits, inits++);
    } else if (startsWith(what, "LOAD name ")) {
      line = lines.madeEntry(&CommandLine::loads, loads++);
    } else if (startsWith(what, "the name of font")) {
      fontLine = lines.madeEntry(&CommandLine::fonts, bodies++);
      line = fontLine;
    } else if (what.find(" of font ") != std::string_view::npos) {
      // Other parts of a font share the line found for its name element, which must come before
      // them in the layout. The record and the name are tested earlier because their names contain
      // " of font " too.
      line = fontLine;
    } else if (startsWith(what, "the record of assignment")) {
      assignmentLine = lines.madeEntry(&CommandLine::assignments, assignments);
      line = assignmentLine;
      std::vector<std::string> names;
      for (std::size_t slot = 1; slot <= kAssignmentSlots; ++slot)
        names.push_back("F" + std::to_string(slot));
      for (const char* mark : {"the INIT mark", "the LOAD mark", "the TERM mark"})
        names.push_back(mark);
      FieldRecorder record(element.offset, line, std::move(names));
      writeAssignmentRecord(record, image.assignmentTable[assignments]);
      map.fields.insert(map.fields.end(), record.fields.begin(), record.fields.end());
      ++assignments;
    } else if (startsWith(what, "the name of assignment")) {
      line = assignmentLine;
    } else {
      for (const HeaderField& field : kHeaderFields)
        if (field.sequence() && what == "the " + headerFieldName(field) + " sequence")
          line = lines.lastOf(field.block);
    }
    map.elements.push_back({element.offset, element.size, element.what, line});
  }
  map.bytes = std::move(layout.bytes);
  return map;
}

DriverMap translateAndMap(std::string_view description, std::string& driver) {
  MemoryInput input(description);
  DosTextStream stream(input);
  Translation t(stream, "");
  initDriverImage(t.image);
  TableSizes sizes(t.image);
  t.reader.observer = &sizes;
  translateDescription(t);
  // No further command follows the last one to trigger this, so its sizes are recorded by hand.
  sizes.recordSizes();
  driver = writeTranslatedDriver(t);
  return mapDriver(t.image, sizes.commands);
}

}  // namespace prn::web
