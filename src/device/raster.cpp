#include "device/raster.h"

namespace prn {

// Not handled yet: the commands are refused like any unknown word.
void cmdScan(Translation& t) { abortTranslation(t.reader, ": Unknown command"); }
void cmdPass(Translation& t) { abortTranslation(t.reader, ": Unknown command"); }

}  // namespace prn
