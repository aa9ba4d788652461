#include "platform/output_file.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "platform/windows/win32.h"

namespace prn {
namespace {

// The attributes a replaced file passes on to its successor, as a POSIX file keeps its mode.
// Read-only is not among them: a read-only file is refused before anything is written.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Where the file name of a Windows path begins: after its last "\" or "/", or after the ":" of
// a drive-relative name such as "C:x.drv"; 0 for a bare name. Found in the widened name, since
// in a double-byte code page a "\" byte can be the second half of a character.
std::size_t baseNameStart(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\/");
  if (separator != std::wstring::npos) return separator + 1;
  if (path.size() >= 2 && path[1] == L':') return 2;
  return 0;
}

bool endsWithSeparator(const std::wstring& path) {
  return !path.empty() && (path.back() == L'\\' || path.back() == L'/');
}

// The directory part with "." added: "." for a bare name, "C:." for "C:x", "d\." for "d\x";
// Windows reads each of these as the directory itself, the roots included.
std::wstring directoryOf(const std::wstring& path) {
  return path.substr(0, baseNameStart(path)) + L".";
}

bool isReadOnly(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information;
  return ::GetFileType(handle) == FILE_TYPE_DISK &&
         ::GetFileInformationByHandle(handle, &information) &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Opens an existing file for writing without truncating or changing it.
HANDLE openExistingForWriting(const std::wstring& path) {
  const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, win32::kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Windows writes no read-only file, whoever asks; a host that would (wine run by root) must
  // not make us replace one.
  if (handle != INVALID_HANDLE_VALUE && isReadOnly(handle)) {
    ::CloseHandle(handle);
    ::SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

// True when `directory` is one in which this user may create a file. Asking for the right to
// add a file tests the directory's access list without creating anything in it.
bool canCreateIn(const std::wstring& directory) {
  const HANDLE handle = ::CreateFileW(directory.c_str(), FILE_ADD_FILE, win32::kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  const bool isDirectory = ::GetFileInformationByHandle(handle, &information) &&
                           (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  ::CloseHandle(handle);
  return isDirectory;
}

// The name to replace for a file opened as `handle`: the file a symbolic link leads to rather
// than the link, which a move over the link's name would replace.
std::wstring replacedName(const std::wstring& name, HANDLE handle) {
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    return name;
  std::wstring target(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFinalPathNameByHandleW(handle, target.data(), static_cast<DWORD>(target.size()), 0);
    if (length == 0) return std::wstring();
    if (length < target.size()) {
      target.resize(length);
      return target;
    }
    target.resize(length);
  }
}

bool writeAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

HANDLE createTemporary(const std::wstring& target, std::wstring& name) {
  static std::atomic<unsigned> counter{0};
  const std::size_t start = baseNameStart(target);
  // Keep the temporary name within the 255 characters of a name even for a long target name.
  const std::wstring prefix = target.substr(0, start) + L"." + target.substr(start, 200) + L"." +
                              std::to_wstring(::GetCurrentProcessId()) + L".";
  for (int attempt = 0; attempt != 1000; ++attempt) {
    name = prefix + std::to_wstring(counter.fetch_add(1)) + L".tmp";
    const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return INVALID_HANDLE_VALUE;
}

// Writes the bytes to a new file beside `target` and moves it over `target` in one step, so
// that the target holds either its old bytes or all of the new ones.
bool replaceRegular(const std::wstring& target, DWORD keptAttributes, std::string_view bytes) {
  if (baseNameStart(target) == target.size()) return false;
  std::wstring temporary;
  const HANDLE handle = createTemporary(target, temporary);
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool ok = writeAll(handle, bytes) && ::FlushFileBuffers(handle);
  // Closing is where some network file systems report a failed write, so its result counts.
  if (!::CloseHandle(handle)) ok = false;
  if (ok && keptAttributes != 0) ok = ::SetFileAttributesW(temporary.c_str(), keptAttributes);
  if (ok) {
    ok = ::MoveFileExW(temporary.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  }
  if (!ok) {
    ::SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(temporary.c_str());
  }
  return ok;
}

}  // namespace

std::optional<OutputFile> OutputFile::prepare(const std::string& path) {
  const std::wstring name = win32::widePath(path);
  if (name.empty() || endsWithSeparator(name)) return std::nullopt;
  const HANDLE handle = openExistingForWriting(name);
  if (handle != INVALID_HANDLE_VALUE) {
    // A regular file that opens for writing, or a device such as NUL or a pipe.
    ::CloseHandle(handle);
    return OutputFile(path);
  }
  // Anything else (read-only, a directory, in use without sharing, a missing directory, a bad
  // name) is refused; only a file that is not there yet may still be created.
  if (::GetLastError() != ERROR_FILE_NOT_FOUND) return std::nullopt;
  if (!canCreateIn(directoryOf(name))) return std::nullopt;
  return OutputFile(path);
}

bool OutputFile::commit(std::string_view bytes) const {
  const std::wstring name = win32::widePath(path_);
  if (name.empty() || endsWithSeparator(name)) return false;
  const HANDLE handle = openExistingForWriting(name);
  if (handle == INVALID_HANDLE_VALUE) {
    return ::GetLastError() == ERROR_FILE_NOT_FOUND && replaceRegular(name, 0, bytes);
  }
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    // A device or a pipe has no directory entry to replace: it is written directly.
    const bool written = writeAll(handle, bytes);
    const bool closed = ::CloseHandle(handle);
    return written && closed;
  }
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = ::GetFileInformationByHandle(handle, &information);
  const std::wstring target = replacedName(name, handle);
  ::CloseHandle(handle);
  if (!known || target.empty() || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return false;
  return replaceRegular(target, information.dwFileAttributes & kKeptAttributes, bytes);
}

}  // namespace prn
