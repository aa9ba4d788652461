#include "platform/console.h"

#include <algorithm>
#include <string>

#include "base/cp866.h"
#include "platform/windows/win32.h"

namespace prn {
namespace {

// Older consoles refuse one large write, so text goes in moderate pieces.
constexpr std::size_t kPiece = 16 * 1024;

bool writeBytes(HANDLE out, std::string_view bytes) {
  // Straight to the handle: the C runtime's text mode would put a CR before every LF.
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min(bytes.size(), kPiece));
    DWORD written = 0;
    if (!::WriteFile(out, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// A console is given characters, so that it shows the right letters whatever code page it
// has; its code page is left as the user set it.
bool writeCharacters(HANDLE console, std::string_view bytes) {
  const std::u16string units = cp866ToUtf16(bytes);
  const std::wstring text(units.begin(), units.end());
  std::wstring_view rest = text;
  while (!rest.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min(rest.size(), kPiece));
    DWORD written = 0;
    if (!::WriteConsoleW(console, rest.data(), chunk, &written, nullptr) || written == 0)
      return false;
    rest.remove_prefix(written);
  }
  return true;
}

HANDLE handleOf(StandardStream stream) {
  return ::GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

bool writeStandard(StandardStream stream, std::string_view bytes, ConsoleCharset charset) {
  const HANDLE out = handleOf(stream);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) {
    // A caller that closed it leaves no handle at all, and no error of its own to name.
    if (out == nullptr) ::SetLastError(ERROR_INVALID_HANDLE);
    return bytes.empty();
  }
  const bool console = isConsole(out);
  if (!showsControls(charset, console)) return writeBytes(out, bytes);
  const std::string shown = withControlsShown(bytes);
  if (console) return writeCharacters(out, shown);
  return writeBytes(out, cp866ToUtf8(shown));
}

}  // namespace

bool isTerminal(StandardStream stream) {
  const HANDLE handle = handleOf(stream);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && isConsole(handle);
}

bool writeStandardOutput(std::string_view bytes, ConsoleCharset charset) {
  return writeStandard(StandardStream::Output, bytes, charset);
}

bool writeStandardError(std::string_view bytes, ConsoleCharset charset) {
  return writeStandard(StandardStream::Error, bytes, charset);
}

}  // namespace prn
