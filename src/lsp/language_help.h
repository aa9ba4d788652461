// What the words of the description language mean and store, in a line or two, for an
// editor's hover.
#pragma once

#include <string>
#include <string_view>

namespace prn::lsp {

// What a command does and needs; empty for a word that is no command.
std::string commandHelp(std::string_view command);

// What a keyword of `block`'s lines does; empty for a word that is none.
std::string keywordHelp(std::string_view block, std::string_view keyword);

// The byte or bytes a word of a sequence stores, or why it stores none.
std::string sequenceWordHelp(std::string_view word);

// The code a table entry's first word names.
std::string tableCodeHelp(std::string_view word);

// What a number stores in a field of `bits` bits (8 or 16), decimal as the language reads it.
std::string numberHelp(std::string_view word, int bits);

// What a parameter word of a SCAN or PASS line stores and where (`numbered`: a word of one of
// their numbered lines, S1... or P1...); empty for a word that is none.
std::string parameterHelp(std::string_view command, bool numbered, std::string_view word);

// What a numbered line of SCAN or PASS, labelled `label`, fills.
std::string numberedLineHelp(std::string_view command, std::string_view label);

}  // namespace prn::lsp
