#include "device/blocks.h"

namespace prn {

// Not handled yet: the commands are refused like any unknown word.
void cmdGraphics(Translation& t) { abortTranslation(t.reader, ": Unknown command"); }
void cmdHorizontal(Translation& t) { abortTranslation(t.reader, ": Unknown command"); }
void cmdVertical(Translation& t) { abortTranslation(t.reader, ": Unknown command"); }
void cmdUnderline(Translation& t) { abortTranslation(t.reader, ": Unknown command"); }

}  // namespace prn
