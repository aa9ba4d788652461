#include "platform/output_file.h"

#include <algorithm>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system_error.h"
#include "platform/windows/win32.h"

namespace prn {
namespace {

using Outcome = OutputFile::Outcome;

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

// Opens an existing file for writing (and reading, when `access` asks for it) without
// truncating or changing it.
HANDLE openExistingForWriting(const std::wstring& path, DWORD access = GENERIC_WRITE) {
  const HANDLE handle = ::CreateFileW(path.c_str(), access, win32::kShareAll, nullptr,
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

// The full form of a name; the name itself when Windows cannot give one.
std::wstring fullPath(const std::wstring& name) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return name;
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);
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

// Puts the thread's last error back as it was at construction, around a clean-up after a
// failure whose reason is still to be told.
class KeptError {
 public:
  KeptError() : error_(::GetLastError()) {}
  KeptError(const KeptError&) = delete;
  KeptError& operator=(const KeptError&) = delete;
  ~KeptError() { ::SetLastError(error_); }

 private:
  DWORD error_;
};

// What the console handler needs: the temporary name to remove, and a lock that the main
// thread holds while it renames or writes in place. The handler runs on a thread of its own
// and reaches nothing but static storage, so this is the one piece of state outside the run's
// objects.
struct PendingRemoval {
  SRWLOCK lock;
  wchar_t name[32768];
  bool armed;
};
PendingRemoval pendingRemoval = {SRWLOCK_INIT, {}, false};

// Waits for a rename or an in-place write under way, and then keeps the lock, so that the main
// thread changes nothing more before the process ends.
BOOL WINAPI removeTemporaryOnInterrupt(DWORD) {
  ::AcquireSRWLockExclusive(&pendingRemoval.lock);
  if (pendingRemoval.armed) ::DeleteFileW(pendingRemoval.name);
  return FALSE;  // on to the system's handler, which ends the process
}

class HeldInterrupts {
 public:
  HeldInterrupts() { ::AcquireSRWLockExclusive(&pendingRemoval.lock); }
  HeldInterrupts(const HeldInterrupts&) = delete;
  HeldInterrupts& operator=(const HeldInterrupts&) = delete;
  ~HeldInterrupts() { release(); }
  void release() {
    if (!held_) return;
    ::ReleaseSRWLockExclusive(&pendingRemoval.lock);
    held_ = false;
  }

 private:
  bool held_ = true;
};

// For its lifetime a console interrupt (Ctrl-C, Ctrl-Break, closing the window) removes the
// temporary file before the process ends, and waits for an in-place write to finish.
class InterruptCleanup {
 public:
  InterruptCleanup() : registered_(::SetConsoleCtrlHandler(removeTemporaryOnInterrupt, TRUE)) {}
  InterruptCleanup(const InterruptCleanup&) = delete;
  InterruptCleanup& operator=(const InterruptCleanup&) = delete;
  ~InterruptCleanup() {
    const KeptError kept;
    if (exists_) remove();
    if (registered_) ::SetConsoleCtrlHandler(removeTemporaryOnInterrupt, FALSE);
  }

  // A new empty file beside `target` under a fresh name, open for writing.
  HANDLE create(const std::wstring& target) {
    const std::size_t start = baseNameStart(target);
    // Keep the temporary name within the 255 characters of a name even for a long target name.
    const std::wstring prefix = target.substr(0, start) + L"." + target.substr(start, 200) + L"." +
                                std::to_wstring(::GetCurrentProcessId()) + L".";
    for (int attempt = 0; attempt != 1000; ++attempt) {
      const std::wstring name = prefix + std::to_wstring(attempt) + L".tmp";
      if (name.size() >= std::size(pendingRemoval.name)) break;
      HeldInterrupts held;
      // Shared for deletion, so that the handler can remove it while it is being written.
      const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle != INVALID_HANDLE_VALUE) {
        name_ = name;
        std::wmemcpy(pendingRemoval.name, name.c_str(), name.size() + 1);
        pendingRemoval.armed = true;
        exists_ = true;
        return handle;
      }
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    return INVALID_HANDLE_VALUE;
  }

  const std::wstring& name() const { return name_; }

  // Moves the file over `target`. An existing target is replaced by ReplaceFileW, which keeps
  // its attributes and security descriptor. True when the file is no longer temporary.
  bool moveOver(const std::wstring& target, bool existing) {
    HeldInterrupts held;
    bool moved;
    if (!existing) {
      // Not over a file that another run made meanwhile: that one is replaced under its lock.
      moved = ::MoveFileExW(name_.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    } else {
      // Full names, which wine's ReplaceFileW needs (it takes a bare name for a directory).
      moved = ::ReplaceFileW(fullPath(target).c_str(), fullPath(name_).c_str(), nullptr, 0, nullptr,
                             nullptr);
      // Documented: the old file may then be gone with the new one still under its temporary
      // name, which is then all there is to move into place.
      if (!moved && ::GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
          ::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES)
        moved = ::MoveFileExW(name_.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    }
    if (moved) {
      pendingRemoval.armed = false;
      exists_ = false;
    }
    return moved;
  }

  void remove() {
    const KeptError kept;
    HeldInterrupts held;
    ::SetFileAttributesW(name_.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(name_.c_str());
    pendingRemoval.armed = false;
    exists_ = false;
  }

 private:
  bool registered_;
  std::wstring name_;
  bool exists_ = false;
};

// How the replacement by a new file went: done, failed with the target untouched, not
// possible for this user, so that the existing file must be written in place, or overtaken by
// another run that created the target first.
enum class Way { Done, Failed, InPlace, Overtaken };

// Writes the bytes to a new file beside `target` and moves it over `target` in one step, so
// that the target holds either its old bytes or all of the new ones. `keptAttributes` is
// present when the target exists.
Way replaceByNewFile(const std::wstring& target, std::optional<DWORD> keptAttributes,
                     std::string_view bytes) {
  if (baseNameStart(target) == target.size()) return Way::Failed;
  InterruptCleanup temporary;
  const HANDLE handle = temporary.create(target);
  // A directory that takes no new file may still hold a file that takes new bytes.
  if (handle == INVALID_HANDLE_VALUE) return keptAttributes ? Way::InPlace : Way::Failed;
  bool ok = writeAll(handle, bytes) && ::FlushFileBuffers(handle);
  // Closing is where some network file systems report a failed write, so its result counts.
  if (!::CloseHandle(handle)) ok = false;
  if (ok && keptAttributes && *keptAttributes != 0)
    ok = ::SetFileAttributesW(temporary.name().c_str(), *keptAttributes);
  if (!ok) return Way::Failed;  // the temporary file goes with `temporary`
  if (temporary.moveOver(target, keptAttributes.has_value())) return Way::Done;
  const DWORD error = ::GetLastError();
  if (!keptAttributes && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS))
    return Way::Overtaken;
  // The replacement moves the old file away before it moves the new one in, and another run
  // found the name free meanwhile and made the driver there: that one is now to be replaced.
  if (keptAttributes && error == ERROR_UNABLE_TO_MOVE_REPLACEMENT) return Way::Overtaken;
  // A file this user may write but not replace, or one held open by a program that lets
  // others write it but not rename it.
  const bool refused = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
                       error == ERROR_UNABLE_TO_REMOVE_REPLACED;
  return keptAttributes && refused ? Way::InPlace : Way::Failed;
}

// How far space for the new bytes could be set aside before the old ones are overwritten.
enum class Reservation { Reserved, Unsupported, Refused };

Reservation reserve(HANDLE handle, std::size_t size) {
  LARGE_INTEGER current;
  if (!::GetFileSizeEx(handle, &current)) return Reservation::Refused;
  // An allocation below the file's length would cut it, and the space up to it is there.
  if (static_cast<ULONGLONG>(current.QuadPart) >= size) return Reservation::Reserved;
  FILE_ALLOCATION_INFO allocation;
  allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
  if (::SetFileInformationByHandle(handle, FileAllocationInfo, &allocation, sizeof allocation))
    return Reservation::Reserved;
  const DWORD error = ::GetLastError();
  // These say that the file system cannot reserve space, not that it has none.
  if (error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
      error == ERROR_INVALID_FUNCTION || error == ERROR_CALL_NOT_IMPLEMENTED)
    return Reservation::Unsupported;
  return Reservation::Refused;
}

// Writes the bytes into the existing file `handle` itself: space first, then the bytes from
// the start, then the length, with console interrupts held off until the file holds them all.
Outcome overwrite(HANDLE handle, std::string_view bytes) {
  InterruptCleanup cleanup;
  HeldInterrupts held;
  const Reservation reservation = reserve(handle, bytes.size());
  bool written = false;
  if (reservation != Reservation::Refused) {
    LARGE_INTEGER start{}, end{};
    end.QuadPart = static_cast<LONGLONG>(bytes.size());
    written = ::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) && writeAll(handle, bytes) &&
              ::SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle);
  }
  held.release();
  if (written) written = ::FlushFileBuffers(handle);
  if (written) return Outcome::Written;
  return reservation == Reservation::Unsupported ? Outcome::FailedUnreserved : Outcome::Failed;
}

// The byte every run that writes a driver locks, far beyond the end of any driver: a lock on
// Windows keeps other handles from the bytes it covers, and the driver's own must stay free
// for its readers.
constexpr DWORD kLockedByteHigh = 0x40000000;

// The existing target, open and locked against every other run that writes it, under any of
// its names, for as long as the object lives. A run that moves a new file over the name leaves
// the lock on the old one, so a run that was waiting for it finds the name leading elsewhere
// and locks that instead.
class LockedTarget {
 public:
  enum class State { Locked, Moved, Failed };

  explicit LockedTarget(const std::wstring& target) {
    handle_ = openExistingForWriting(target, GENERIC_READ | GENERIC_WRITE);
    if (handle_ == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED)
      handle_ = openExistingForWriting(target);
    if (handle_ == INVALID_HANDLE_VALUE) {
      state_ = ::GetLastError() == ERROR_FILE_NOT_FOUND ? State::Moved : State::Failed;
      return;
    }
    OVERLAPPED at{};
    at.OffsetHigh = kLockedByteHigh;
    // A file system that keeps no locks is written as it always was.
    ::LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at);
    const std::optional<FileIdentity> held = win32::fileIdentity(handle_);
    const HANDLE named = ::CreateFileW(target.c_str(), 0, win32::kShareAll, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE) {
      state_ = State::Moved;
      return;
    }
    const std::optional<FileIdentity> current = win32::fileIdentity(named);
    ::CloseHandle(named);
    if (!held) return;
    state_ = held == current ? State::Locked : State::Moved;
  }
  LockedTarget(const LockedTarget&) = delete;
  LockedTarget& operator=(const LockedTarget&) = delete;
  ~LockedTarget() {
    if (handle_ != INVALID_HANDLE_VALUE) close();
  }

  State state() const { return state_; }
  HANDLE handle() const { return handle_; }

  // Closes the file, which releases the lock; false when the close reports a failed write.
  bool close() {
    const KeptError kept;
    const bool closed = ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  State state_ = State::Failed;
};

Outcome writeInPlace(LockedTarget& locked, std::string_view bytes) {
  Outcome outcome = overwrite(locked.handle(), bytes);
  if (!locked.close() && outcome == Outcome::Written) outcome = Outcome::Failed;
  return outcome;
}

// Replaces the existing file `target` under its lock: null when the name has come to lead to
// another file meanwhile, which is then to be locked and replaced in its turn.
std::optional<Outcome> replaceExisting(const std::wstring& target, std::string_view bytes) {
  LockedTarget locked(target);
  if (locked.state() == LockedTarget::State::Moved) return std::nullopt;
  if (locked.state() == LockedTarget::State::Failed) return Outcome::Failed;
  BY_HANDLE_FILE_INFORMATION information;
  if (!::GetFileInformationByHandle(locked.handle(), &information)) return Outcome::Failed;
  // A new file would leave the other names of a hard-linked one with the old bytes.
  if (information.nNumberOfLinks > 1) return writeInPlace(locked, bytes);
  switch (replaceByNewFile(target, information.dwFileAttributes & kKeptAttributes, bytes)) {
    case Way::Done:
      return Outcome::Written;
    case Way::InPlace:
      return writeInPlace(locked, bytes);
    case Way::Overtaken:
      return std::nullopt;
    case Way::Failed:
      break;
  }
  return Outcome::Failed;
}

Outcome commitTo(const std::wstring& name, std::string_view bytes) {
  if (name.empty() || endsWithSeparator(name)) return Outcome::Failed;
  // Each time round, another run has just replaced the driver or made it: this one looks again.
  for (;;) {
    const HANDLE handle = openExistingForWriting(name);
    if (handle == INVALID_HANDLE_VALUE) {
      if (::GetLastError() != ERROR_FILE_NOT_FOUND) return Outcome::Failed;
      const Way way = replaceByNewFile(name, std::nullopt, bytes);
      if (way == Way::Overtaken) continue;
      return way == Way::Done ? Outcome::Written : Outcome::Failed;
    }
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
      // A device or a pipe has no directory entry to replace: it is written directly.
      const bool written = writeAll(handle, bytes);
      const KeptError kept;
      const bool closed = ::CloseHandle(handle);
      return written && closed ? Outcome::Written : Outcome::Failed;
    }
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = ::GetFileInformationByHandle(handle, &information);
    const std::wstring target = replacedName(name, handle);
    ::CloseHandle(handle);
    if (!known || target.empty() || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      return Outcome::Failed;
    if (const std::optional<Outcome> outcome = replaceExisting(target, bytes)) return *outcome;
  }
}

}  // namespace

std::optional<OutputFile> OutputFile::prepare(const std::string& path, const RawInput* source) {
  const std::wstring name = win32::widePath(path);
  if (name.empty() || endsWithSeparator(name)) return std::nullopt;
  const HANDLE handle = openExistingForWriting(name);
  if (handle != INVALID_HANDLE_VALUE) {
    // A regular file that opens for writing, or a device such as NUL or a pipe; but not the
    // description itself, under whatever name, which the replacement would lose.
    const std::optional<FileIdentity> identity = win32::fileIdentity(handle);
    ::CloseHandle(handle);
    const std::optional<FileIdentity> sourceIdentity =
        source != nullptr ? source->identity() : std::nullopt;
    if (identity && sourceIdentity && *identity == *sourceIdentity) return std::nullopt;
    return OutputFile(path);
  }
  // Anything else (read-only, a directory, in use without sharing, a missing directory, a bad
  // name) is refused; only a file that is not there yet may still be created.
  if (::GetLastError() != ERROR_FILE_NOT_FOUND) return std::nullopt;
  if (!canCreateIn(directoryOf(name))) return std::nullopt;
  return OutputFile(path);
}

// The pieces are gathered into one block, which every way of writing below takes whole.
Outcome OutputFile::commit(const FileContent& content, std::string* reason) const {
  const std::string bytes = wholeContent(content);
  ::SetLastError(ERROR_SUCCESS);
  const Outcome outcome = commitTo(win32::widePath(path_), bytes);
  const DWORD error = ::GetLastError();
  if (outcome != Outcome::Written && reason != nullptr && error != ERROR_SUCCESS)
    *reason = systemErrorText(error);
  return outcome;
}

}  // namespace prn
