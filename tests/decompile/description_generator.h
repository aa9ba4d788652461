// Descriptions that translate, drawn from a seed, for tests that run thousands of them.
#pragma once

#include <cstdint>
#include <string>

namespace prn::test {

// A description that translates, the same for the same seed: every command, in varying
// orders and spellings; ordinary and graphical fonts; PROPORTIONAL and RECODE tables with
// recodings within the font (carried widths, chains, codes listed twice, a second RECODE)
// and into earlier fonts; scans and passes with and without their defaults; sequences of
// mnemonics, characters, decimal codes and parameter groups; numbers at the edges of their
// fields and beyond them (stored modulo 256 or 65536); names that are "=" or a line end.
std::string generateDescription(std::uint64_t seed);

}  // namespace prn::test
