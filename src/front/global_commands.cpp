#include "front/global_commands.h"

#include "front/observer.h"
#include "front/sequences.h"

namespace prn {

void cmdInit(Translation& t) {
  if (t.image.initCount() == MAX_INIT_COMMANDS) abortTranslation(t.reader, ": Too many INIT's");
  t.image.initTable.push_back(readSequence(t.reader));
}

void cmdLoad(Translation& t) {
  if (t.image.loadCount() == MAX_LOAD_COMMANDS) abortTranslation(t.reader, ": Too many LOAD's");
  t.reader.readToken();
  observeLoadName(t.reader);
  t.image.loadTable.emplace_back(t.reader.token());
  // The token after the name, normally the line's end, is left to the dispatcher.
  t.reader.readToken();
}

bool isPrintKeyword(std::string_view word) {
  return word == "ON" || word == "OFF";
}

void cmdPrint(Translation& t) {
  DriverImage& image = t.image;
  if (image.printDefined) abortTranslation(t.reader, ": PRINT duplicated");
  image.printDefined = true;
  image.header.printOn.reset();
  image.header.printOff.reset();
  t.reader.skipLine();
  for (;;) {
    if (t.reader.tokenIs("ON")) {
      if (image.header.printOn) abortTranslation(t.reader, ": PRINT ON duplicated");
      image.header.printOn = readSequence(t.reader);
    } else if (t.reader.tokenIs("OFF")) {
      if (image.header.printOff) abortTranslation(t.reader, ": PRINT OFF duplicated");
      image.header.printOff = readSequence(t.reader);
    } else {
      return;
    }
  }
}

int findFont(const DriverImage& image, std::string_view name) {
  for (std::size_t i = 0; i < image.fontTable.size(); ++i)
    if (image.fontTable[i].name == name) return static_cast<int>(i);
  return -1;
}

void cmdInitial(Translation& t) {
  t.reader.readToken();
  int font = findFont(t.image, t.reader.token());
  if (font < 0)
    abortTranslation(t.reader, ": No font '%s' declared as initial", {t.reader.token()});
  t.image.header.initialFont = static_cast<std::uint8_t>(font);
  t.reader.skipLine();
}

}  // namespace prn
