#include "fonts/font.h"

namespace prn {

// Not handled yet: the command is refused like any unknown word.
void cmdFont(Translation& t) { abortTranslation(t.reader, ": Unknown command"); }

}  // namespace prn
