// IdentityOf on Windows: the volume serial number and file index of the
// file a name leads to.
#include "file_identity.h"

#include <windows.h>

#include "errors.h"
#include "windows_calls.h"

namespace tarnelo {

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  std::wstring wide;
  try {
    wide = WideFromUtf8(path);
  } catch (const ConversionError&) {
    return std::nullopt;  // no file can have a name that is not UTF-8 here
  }
  // No access asked for: only the file's facts are read, whoever holds it.
  const HANDLE handle = ::CreateFileW(wide.c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
  ::CloseHandle(handle);
  if (!known) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

}  // namespace tarnelo
