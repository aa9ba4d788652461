// The Windows API as the host layer uses it, and the one conversion of file names.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/text_input.h"

namespace prn::win32 {

// File names reach the programs as bytes of the ANSI code page, which is what the C runtime
// hands over in argv and the environment; every name is widened from that same code page
// here, so a name given on the command line opens the file it named.
std::wstring widePath(const std::string& path);

// Shared by every open, so that another program reading or even renaming the file meanwhile
// does not make ours fail.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Which file an open handle is: its volume and its number there. Null for a device, a pipe or
// a directory.
inline std::optional<FileIdentity> fileIdentity(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information;
  if (::GetFileType(handle) != FILE_TYPE_DISK ||
      !::GetFileInformationByHandle(handle, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return std::nullopt;
  return FileIdentity{
      information.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

}  // namespace prn::win32
