#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/system_error.h"
#include "platform/text_input.h"
#include "platform/windows/win32.h"

namespace prn {
namespace {

bool isMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

class WindowsInput final : public RawInput {
 public:
  WindowsInput(HANDLE handle, bool owned)
      : handle_(handle), owned_(owned), identity_(win32::fileIdentity(handle)) {}
  WindowsInput(const WindowsInput&) = delete;
  WindowsInput& operator=(const WindowsInput&) = delete;
  ~WindowsInput() override {
    if (owned_) ::CloseHandle(handle_);
  }

  std::ptrdiff_t readSome(char* buffer, std::size_t size) override {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD count = 0;
    if (::ReadFile(handle_, buffer, chunk, &count, nullptr)) return count;
    // A pipe whose writer has finished has simply come to its end.
    const DWORD error = ::GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    error_ = error;
    return -1;
  }

  std::string failureReason() const override { return error_ ? systemErrorText(error_) : ""; }
  std::optional<FileIdentity> identity() const override { return identity_; }

 private:
  HANDLE handle_;
  bool owned_;
  std::optional<FileIdentity> identity_;
  DWORD error_ = 0;
};

bool isDirectory(HANDLE handle) {
  if (::GetFileType(handle) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION information;
  return ::GetFileInformationByHandle(handle, &information) &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::unique_ptr<RawInput> openInputFile(const std::string& path, OpenFailure& failure) {
  const std::wstring name = win32::widePath(path);
  if (name.empty()) {
    failure = {false, "No such file or directory"};
    return nullptr;
  }
  // Without FILE_FLAG_BACKUP_SEMANTICS Windows opens no directory, as DOS opened none.
  const HANDLE handle =
      ::CreateFileW(name.c_str(), GENERIC_READ, win32::kShareAll, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // A directory is refused as denied access; say what it is.
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      failure = {true, "Is a directory"};
    else
      failure = {!isMissing(error), isMissing(error) ? std::string("No such file or directory")
                                                     : systemErrorText(error)};
    return nullptr;
  }
  // Checked all the same, since not every file system keeps to that rule.
  if (isDirectory(handle)) {
    ::CloseHandle(handle);
    failure = {true, "Is a directory"};
    return nullptr;
  }
  return std::make_unique<WindowsInput>(handle, true);
}

std::unique_ptr<RawInput> openStandardInput() {
  // Read as bytes through the handle, so no text mode of the C runtime changes them.
  return std::make_unique<WindowsInput>(::GetStdHandle(STD_INPUT_HANDLE), false);
}

}  // namespace prn
