// The limits of the description language and of the driver it gives, in one place: the
// translator enforces them, and the tools that explain or write descriptions state them.
#pragma once

#include <cstddef>

namespace prn {

// Characters a word keeps; the rest of a longer word is dropped.
inline constexpr std::size_t kMaxWord = 79;
// Bytes of one printer control sequence.
inline constexpr std::size_t kMaxSequence = 255;

// How many of each command a description may give.
inline constexpr std::size_t kMaxInitCommands = 8191;
inline constexpr std::size_t kMaxLoadCommands = 19;
inline constexpr std::size_t kMaxFonts = 50;
inline constexpr std::size_t kMaxAssignments = 49;
// The room the assignment table is given: one more than the command accepts.
inline constexpr std::size_t kAssignmentTableSize = 50;

// Characters of an assignment's name.
inline constexpr std::size_t kMaxAssignmentName = 20;
// The largest value of a SCAN or PASS parameter.
inline constexpr int kMaxParameterValue = 254;
// An assignment's font slots, F0 to F7.
inline constexpr std::size_t kAssignmentSlots = 8;

}  // namespace prn
