// Character codes and printer control sequences.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/mnemonics.h"
#include "front/reader.h"
#include "image/driver_image.h"

namespace prn {

// The current token as a character code: one character is its own code, a digit-led token its
// decimal value, anything else a mnemonic. A two-character token gets a blank appended first.
// -1 when the token is no code and `reportErrors` is false.
std::int16_t parseCharCode(Reader& reader, bool reportErrors);

// The rest of the current line as a sequence; absent when no token stands before the line's
// end. Leaves the first token of the next line current.
SequenceSlot readSequence(Reader& reader);

}  // namespace prn
