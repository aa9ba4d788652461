#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/text_input.h"
#include "platform/windows/win32.h"

namespace prn {
namespace {

class WindowsInputFile final : public RawInput {
 public:
  WindowsInputFile(HANDLE handle, bool owned) : handle_(handle), owned_(owned) {}
  WindowsInputFile(const WindowsInputFile&) = delete;
  WindowsInputFile& operator=(const WindowsInputFile&) = delete;
  ~WindowsInputFile() override {
    if (owned_) ::CloseHandle(handle_);
  }

  std::ptrdiff_t readSome(char* buffer, std::size_t size) override {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD count = 0;
    if (::ReadFile(handle_, buffer, chunk, &count, nullptr)) return count;
    // A pipe whose writer has finished has simply come to its end.
    const DWORD error = ::GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    return -1;
  }

 private:
  HANDLE handle_;
  bool owned_;
};

bool isDirectory(HANDLE handle) {
  if (::GetFileType(handle) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION information;
  return ::GetFileInformationByHandle(handle, &information) &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::unique_ptr<RawInput> openInputFile(const std::string& path) {
  const std::wstring name = win32::widePath(path);
  if (name.empty()) return nullptr;
  // Without FILE_FLAG_BACKUP_SEMANTICS Windows opens no directory, as DOS opened none.
  const HANDLE handle =
      ::CreateFileW(name.c_str(), GENERIC_READ, win32::kShareAll, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  // Checked all the same, since not every file system keeps to that rule.
  if (isDirectory(handle)) {
    ::CloseHandle(handle);
    return nullptr;
  }
  return std::make_unique<WindowsInputFile>(handle, true);
}

std::unique_ptr<RawInput> openStandardInput() {
  // ReadFile on the handle passes the bytes as they are, whatever the C runtime's mode.
  return std::make_unique<WindowsInputFile>(::GetStdHandle(STD_INPUT_HANDLE), false);
}

}  // namespace prn
