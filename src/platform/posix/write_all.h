// Writing a whole block of bytes to a file descriptor, for the console and the output file.
#pragma once

#include <cstddef>
#include <string_view>

namespace prn::posix {

// The most bytes one call writes: a file written in one call of megabytes can take ten times
// as long as the same bytes in calls of this size, which the kernel caches without stalling.
inline constexpr std::size_t kLargestWrite = 256 * 1024;

// Writes all of `bytes`, going on after short writes and interrupted calls; false when a
// write fails.
bool writeAll(int fd, std::string_view bytes);

}  // namespace prn::posix
