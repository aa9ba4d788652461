#include "fonts/assignment.h"

namespace prn {

// Not handled yet: the command is refused like any unknown word.
void cmdAssignment(Translation& t) { abortTranslation(t.reader, ": Unknown command"); }

}  // namespace prn
