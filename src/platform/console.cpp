/*
 * Rewrites control bytes as a backslash and octal digits, and copies all others unchanged.
 */
#include "platform/console.h"

#include <algorithm>

namespace prn {

std::string shownEscaped(unsigned char byte) {
  std::string shown = "\\";
  // Leading zeros are dropped: 0x7F gives \177, 0x1B gives \33, and 0 still gives \0 from the last
  // digit.
  if (byte >= 0100) shown += static_cast<char>('0' + (byte >> 6));
  if (byte >= 010) shown += static_cast<char>('0' + ((byte >> 3) & 7));
  shown += static_cast<char>('0' + (byte & 7));
  return shown;
}

std::string withControlsShown(std::string_view bytes) {
  const auto escaped = [](char c) { return isShownEscaped(static_cast<unsigned char>(c)); };
  auto next = std::find_if(bytes.begin(), bytes.end(), escaped);
  // Text with nothing to escape is copied whole, without the loop.
  if (next == bytes.end()) return std::string(bytes);
  std::string shown(bytes.begin(), next);
  shown.reserve(bytes.size() + 16);
  for (; next != bytes.end(); ++next) {
    if (escaped(*next))
      shown += shownEscaped(static_cast<unsigned char>(*next));
    else
      shown += *next;
  }
  return shown;
}

}  // namespace prn
