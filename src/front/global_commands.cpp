#include "front/global_commands.h"

#include "base/limits.h"
#include "front/observer.h"
#include "front/sequences.h"
#include "front/storage.h"
#include "image/driver_format.h"

namespace prn {

void cmdInit(Translation& t) {
  if (t.image.initCount() == kMaxInitCommands)
    // "INIT's", "LOAD's": spelt so on purpose, users' scripts match these texts.
    abortTranslation(t.reader, {Fault::TableFull, ": Too many INIT's"});
  // Room for every INIT at the first: the table never moves, and fresh memory is touched
  // only as far as it is filled.
  if (t.image.initTable.capacity() == 0) t.image.initTable.reserve(kMaxInitCommands);
  SequenceRoom room;
  t.image.initTable.push_back(readSequenceIn(t.reader, room));
}

void cmdLoad(Translation& t) {
  if (t.image.loadCount() == kMaxLoadCommands)
    abortTranslation(t.reader, {Fault::TableFull, ": Too many LOAD's"});
  t.reader.readToken();
  observeLoadName(t.reader);
  takeStorage(t.reader, kNoMemoryForLoad, {},
              [&] { t.image.loadTable.emplace_back(t.reader.token()); });
  // The token after the name, normally the line's end, is left to the dispatcher.
  t.reader.readToken();
}

void cmdPrint(Translation& t) {
  DriverImage& image = t.image;
  if (image.printDefined) abortTranslation(t.reader, {Fault::Duplicate, ": PRINT duplicated"});
  image.printDefined = true;
  image.header.printOn.reset();
  image.header.printOff.reset();
  t.reader.skipLine();
  // ON and OFF, each at most once while it holds a sequence.
  while (const HeaderField* field = findHeaderField("PRINT", t.reader.token())) {
    SequenceSlot& sequence = image.header.**field->sequence();
    if (sequence)
      abortTranslation(t.reader, {Fault::Duplicate, ": PRINT %s duplicated"}, {field->keyword});
    sequence = readSequence(t.reader);
  }
}

void cmdInitial(Translation& t) {
  t.reader.readToken();
  int font = findFont(t.image, t.reader.token());
  if (font < 0)
    abortTranslation(t.reader, {Fault::Undefined, ": No font '%s' declared as initial"},
                     {t.reader.token()});
  t.image.header.initialFont = static_cast<std::uint8_t>(font);
  t.reader.skipLine();
}

}  // namespace prn
