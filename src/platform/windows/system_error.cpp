#include "platform/system_error.h"

#include "platform/windows/win32.h"

namespace prn {

namespace {

struct PosixWords {
  DWORD error;
  const char* words;
};

// The reasons a user meets, in a POSIX host's words for them.
constexpr PosixWords kPosixWords[] = {
    {ERROR_FILE_NOT_FOUND, "No such file or directory"},
    {ERROR_PATH_NOT_FOUND, "No such file or directory"},
    {ERROR_ACCESS_DENIED, "Permission denied"},
    {ERROR_SHARING_VIOLATION, "Device or resource busy"},
    {ERROR_LOCK_VIOLATION, "Device or resource busy"},
    {ERROR_INVALID_HANDLE, "Bad file descriptor"},
    {ERROR_INVALID_NAME, "Invalid argument"},
    {ERROR_FILENAME_EXCED_RANGE, "File name too long"},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many open files"},
    {ERROR_NOT_READY, "Input/output error"},
    {ERROR_CRC, "Input/output error"},
    {ERROR_READ_FAULT, "Input/output error"},
    {ERROR_DISK_FULL, "No space left on device"},
    {ERROR_HANDLE_DISK_FULL, "No space left on device"},
    {ERROR_BROKEN_PIPE, "Broken pipe"},
    {ERROR_NO_DATA, "Broken pipe"},
};

}  // namespace

std::string systemErrorText(unsigned long code) {
  const DWORD error = static_cast<DWORD>(code);
  for (const PosixWords& entry : kPosixWords)
    if (entry.error == error) return entry.words;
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

std::string lastSystemError() {
  return systemErrorText(::GetLastError());
}

}  // namespace prn
