// AtomicOutputFile and StandardOutput on Windows (output_file_posix.cpp is
// the POSIX one, output_file.cpp what both share). Windows has no unnamed
// files, so the new content always goes to a named temporary file beside the
// target, and rename() does not replace an existing file there: MoveFileExW
// does, in one step.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "errors.h"
#include "output_file.h"
#include "windows_calls.h"

namespace tarnelo {

namespace {

// WriteFile takes a DWORD count.
constexpr std::size_t kLargestWrite = std::size_t{1} << 30;
// The longest name a folder holds on Windows' file systems, in UTF-16 units.
constexpr std::size_t kLongestName = 255;
// Moves tried again while the target is held open: 10 x 1 ms, then 10 ms each.
constexpr int kMoveAttempts = 100;

HANDLE Handle(void* handle) { return static_cast<HANDLE>(handle); }

bool IsMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

// A link's target comes as a "\\?\" path, where "/" is no separator.
const char AtomicOutputFile::kSeparator = '\\';
const char AtomicOutputFile::kSeparators[] = "/\\";

AtomicOutputFile::AtomicOutputFile(std::string target, const char* role, ReplaceOptions options)
    : target_(std::move(target)), role_(role), options_(options) {
  ResolveTarget();
  CheckName();
  CreateNamedTemporary();
}

// Opens what the name leads to, as a later open would: a symbolic link's
// target is the file replaced, and the link stays.
void AtomicOutputFile::ResolveTarget() {
  resolved_ = target_;
  const std::wstring name = WideFromUtf8(target_);
  const DWORD nameAttributes = ::GetFileAttributesW(name.c_str());
  const HANDLE file = ::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (IsMissing(error) && nameAttributes != INVALID_FILE_ATTRIBUTES &&
        (nameAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      Refuse("it is a symbolic link to a missing file");
    }
    if (!IsMissing(error)) RaiseFileError("create", role_, target_, ErrnoFromWindowsError(error));
  } else {
    const DWORD type = ::GetFileType(file);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info);
    const DWORD infoError = ::GetLastError();
    std::wstring finalName;
    if (known && nameAttributes != INVALID_FILE_ATTRIBUTES &&
        (nameAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      finalName.resize(MAX_PATH);
      DWORD length = ::GetFinalPathNameByHandleW(file, finalName.data(),
                                                 static_cast<DWORD>(finalName.size()), 0);
      if (length >= finalName.size()) {
        finalName.resize(length);
        length = ::GetFinalPathNameByHandleW(file, finalName.data(),
                                             static_cast<DWORD>(finalName.size()), 0);
      }
      finalName.resize(length < finalName.size() ? length : 0);
    }
    ::CloseHandle(file);
    if (type == FILE_TYPE_CHAR) Refuse("it is a character device, not a regular file");
    if (type == FILE_TYPE_PIPE) Refuse("it is a pipe, not a regular file");
    if (!known) RaiseFileError("replace", role_, target_, ErrnoFromWindowsError(infoError));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      Refuse("it is a folder, not a regular file");
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) Refuse("it is read-only");
    if (!finalName.empty()) resolved_ = Utf8FromWide(finalName);
    replaces_ = true;
  }
  const std::size_t slash = resolved_.find_last_of("/\\");
  folder_ = slash == std::string::npos ? "." : resolved_.substr(0, slash == 0 ? 1 : slash);
  if (folder_.size() == 2 && folder_[1] == ':') {
    folder_ += '\\';  // "C:" alone is a drive's current folder
  }
}

// The name must be one the folder can hold: found now rather than after the
// whole grid was written.
void AtomicOutputFile::CheckName() {
  if (WideFromUtf8(BaseName()).size() > kLongestName) {
    RaiseFileError("create", role_, target_, ENAMETOOLONG);
  }
  if (replaces_) return;
  // Characters Windows refuses (':', '?' and so on): ask the folder with
  // names of our own that carry every character of the target's, each a file
  // that goes when its handle does. The target's name itself is never
  // created before Commit(): another run may put its finished output there
  // at any moment.
  for (const std::string& part : NameParts()) {
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
      const HANDLE probe = ::CreateFileW(
          WideFromUtf8(NewTemporaryName(part)).c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
          CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
      if (probe != INVALID_HANDLE_VALUE) {
        ::CloseHandle(probe);
        error = ERROR_SUCCESS;
      } else {
        error = ::GetLastError();
        if (error == ERROR_ALREADY_EXISTS) error = ERROR_FILE_EXISTS;
      }
    }
    if (error != ERROR_SUCCESS) {
      RaiseFileError("create", role_, target_, ErrnoFromWindowsError(error));
    }
  }
}

void AtomicOutputFile::CreateNamedTemporary() {
  DWORD error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
    temporary_ = NewTemporaryName();
    const HANDLE file =
        ::CreateFileW(WideFromUtf8(temporary_).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      handle_ = file;
      return;
    }
    error = ::GetLastError();
  }
  temporary_.clear();
  RaiseFileError("create", role_, target_, ErrnoFromWindowsError(error));
}

bool AtomicOutputFile::IsOpen() const { return handle_ != nullptr; }

void AtomicOutputFile::Discard() noexcept {
  if (handle_) {
    ::CloseHandle(Handle(handle_));
    handle_ = nullptr;
  }
  if (!temporary_.empty()) {
    try {
      ::DeleteFileW(WideFromUtf8(temporary_).c_str());
    } catch (...) {
      // The name was made from one that converted before; it cannot fail.
    }
    temporary_.clear();
  }
}

void AtomicOutputFile::Write(const char* data, std::size_t count) {
  CheckOpen();
  while (count > 0) {
    DWORD put = 0;
    if (!::WriteFile(Handle(handle_), data, static_cast<DWORD>(std::min(count, kLargestWrite)),
                     &put, nullptr)) {
      Fail("write", ErrnoFromWindowsError(::GetLastError()));
    }
    data += put;
    count -= put;
  }
}

void AtomicOutputFile::Commit() {
  CheckOpen();
  if (options_.Sync && !::FlushFileBuffers(Handle(handle_))) {
    Fail("write", ErrnoFromWindowsError(::GetLastError()));
  }
  PutInPlace();
}

void AtomicOutputFile::PutInPlace() {
  const HANDLE file = Handle(handle_);
  handle_ = nullptr;
  if (!::CloseHandle(file)) Fail("write", ErrnoFromWindowsError(::GetLastError()));
  StopIfRequested();
  // Write-through: the call returns once the new name is on the disk, as the
  // folder's flush does on Linux.
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | (options_.Sync ? MOVEFILE_WRITE_THROUGH : 0);
  const std::wstring from = WideFromUtf8(temporary_);
  const std::wstring to = WideFromUtf8(resolved_);
  // Windows replaces no file while anyone holds it open, and another writer
  // of the same name holds it for an instant while it moves its own file
  // there: a refusal is tried again for about a second before it counts.
  for (int attempt = 0; !::MoveFileExW(from.c_str(), to.c_str(), flags); ++attempt) {
    const DWORD error = ::GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
        attempt == kMoveAttempts) {
      Fail("replace", ErrnoFromWindowsError(error));
    }
    ::Sleep(attempt < 10 ? 1 : 10);
    StopIfRequested();
  }
  temporary_.clear();
}

// Straight to the standard output handle: no C runtime text mode between.
void StandardOutput::Write(const char* data, std::size_t count) {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  while (count > 0) {
    DWORD put = 0;
    if (!::WriteFile(output, data, static_cast<DWORD>(std::min(count, kLargestWrite)), &put,
                     nullptr)) {
      throw ConversionError("cannot write the grid to standard output: " +
                            SystemReason(ErrnoFromWindowsError(::GetLastError())));
    }
    data += put;
    count -= put;
  }
}

}  // namespace tarnelo
