// Character codes and printer control sequences.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "front/reader.h"
#include "image/driver_image.h"

namespace prn {

// The names of the codes 0 to 32, three characters each, two-letter names padded with a blank.
inline constexpr std::string_view mnemonicTable =
    "NULSOHSTXETXEOTENQACKBELBS HT LF VT FF CR SO SI DLEDC1DC2DC3DC4NAKSYNETBCANEM SUBESCFS GS RS "
    "US SP ";
inline constexpr int kMnemonicCount = 33;

// The first byte of a three-byte parameter group.
inline constexpr std::uint8_t kParameterGroup = 255;

// The code of the mnemonic that the first three characters of `name` spell, or -1.
int lookUpMnemonic(std::string_view name);

// The current token as a character code: one character is its own code, a digit-led token its
// decimal value, anything else a mnemonic. A two-character token gets a blank appended first.
// -1 when the token is no code and `reportErrors` is false.
std::int16_t parseCharCode(Reader& reader, bool reportErrors);

// The rest of the current line as a sequence; absent when no token stands before the line's
// end. Leaves the first token of the next line current.
SequenceSlot readSequence(Reader& reader);

}  // namespace prn
