#include "platform/console.h"

#include <algorithm>

#include "platform/windows/win32.h"

namespace prn {
namespace {

bool writeAll(DWORD which, std::string_view bytes) {
  // Straight to the handle: the C runtime's text mode would put a CR before every LF.
  const HANDLE out = ::GetStdHandle(which);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) {
    // A caller that closed it leaves no handle at all, and no error of its own to name.
    if (out == nullptr) ::SetLastError(ERROR_INVALID_HANDLE);
    return bytes.empty();
  }
  while (!bytes.empty()) {
    // Older consoles refuse one large write, so the bytes go in moderate pieces.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 32 * 1024));
    DWORD written = 0;
    if (!::WriteFile(out, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

bool writeStandardOutput(std::string_view bytes) {
  return writeAll(STD_OUTPUT_HANDLE, bytes);
}

bool writeStandardError(std::string_view bytes) {
  return writeAll(STD_ERROR_HANDLE, bytes);
}

}  // namespace prn
