// SCAN and PASS: the raster description of graphics printing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/operands.h"
#include "device/letter_list.h"
#include "front/translation.h"

namespace prn {

void cmdScan(Translation& t);
void cmdPass(Translation& t);

// S1, S2... as many as the SCAN parameter says; P1, P2... as many as the passes, N.
inline constexpr NumberedLines kScanLines{'S', 'S'};
inline constexpr NumberedLines kPassLines{'P', 'N'};

// What SCAN and PASS say when their table cannot be had (takeStorage).
inline constexpr Message kNoMemoryForScans{Fault::NoMemory, ": No memory for scans"};
// Spelt so on purpose: users' scripts match this text.
inline constexpr Message kNoMemoryForPasses{Fault::NoMemory, ": No memry for pass"};

// One letter-and-value parameter: the first character of its word and its 16-bit value.
struct Parameter {
  char letter = '\0';
  std::int16_t value = 0;
};

// Reads "word = value" from the current token on, strikes the word's first letter from
// `letters`, and leaves the token after the value current. Values above 254 and negative ones
// are refused, except that a negative value of a letter in `ownSignCheck` is left to the
// caller, which has a message of its own for it.
Parameter parseParameter(Reader& reader, LetterList& letters, std::string_view ownSignCheck = {});

// Stops at the first letter still left among the first `prefix` letters of `letters`.
void requireParameters(const Reader& reader, const LetterList& letters,
                       std::size_t prefix = std::string::npos);

}  // namespace prn
