// The driver-wide commands INIT, LOAD, PRINT and INITIAL.
#pragma once

#include "front/translation.h"

namespace prn {

inline constexpr std::size_t MAX_INIT_COMMANDS = 8191;
inline constexpr std::size_t MAX_LOAD_COMMANDS = 19;

void cmdInit(Translation& t);
void cmdLoad(Translation& t);
void cmdPrint(Translation& t);
// True when `word` begins a line of the PRINT block.
bool isPrintKeyword(std::string_view word);
void cmdInitial(Translation& t);

// The number of the finished font named exactly `name`, or -1.
int findFont(const DriverImage& image, std::string_view name);

}  // namespace prn
