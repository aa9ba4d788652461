#include "platform/system_error.h"

#include "platform/windows/win32.h"

namespace prn {

std::string lastSystemError() {
  const DWORD error = ::GetLastError();
  char* text = nullptr;
  const auto format = [&](DWORD language) {
    return ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, language, reinterpret_cast<char*>(&text), 0, nullptr);
  };
  // English where the system has it, so that the words do not change with the user's language.
  DWORD length = format(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  if (length == 0) length = format(MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT));
  if (length == 0 || text == nullptr) return "error " + std::to_string(error);
  std::string message(text, length);
  ::LocalFree(text);
  // The system's sentences end in a full stop and a line end, which a tool's message has not.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  return message;
}

}  // namespace prn
