/*
 * Measures the widened name, then fills a string of that length; `prepare` and `commitTo` refuse
 * an empty result.
 */
#include <climits>
#include <string>

#include "platform/windows/win32.h"

namespace prn::win32 {

std::wstring widePath(const std::string& path) {
  if (path.empty() || path.size() > INT_MAX) return std::wstring();
  const int size = static_cast<int>(path.size());
  // Given an explicit size, the count leaves out a terminating null.
  const int length = ::MultiByteToWideChar(CP_ACP, 0, path.data(), size, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, path.data(), size, wide.data(), length);
  return wide;
}

}  // namespace prn::win32
