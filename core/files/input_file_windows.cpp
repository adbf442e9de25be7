// InputFile on Windows (input_file_posix.cpp is the POSIX one, input_file.cpp
// what both share): the same rules through Windows' own calls. Names are
// turned into wide names here, and the handle is read directly, so no
// text-mode translation can touch a byte.
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "errors.h"
#include "input_file.h"
#include "stop_request.h"
#include "windows_calls.h"

namespace tarnelo {

namespace {

// The core's name for standard input, on every system.
constexpr char kStandardInput[] = "/dev/stdin";

// ReadFile takes a DWORD count.
constexpr std::size_t kLargestRead = std::size_t{1} << 30;

HANDLE Handle(void* handle) { return static_cast<HANDLE>(handle); }

const char* KindOf(DWORD fileType) {
  if (fileType == FILE_TYPE_PIPE) return "a pipe";
  if (fileType == FILE_TYPE_CHAR) return "a character device";
  return "not a regular file";
}

[[noreturn]] void Stopped(const char* role, const std::string& path) {
  throw ConversionCancelled(std::string("reading ") + role + " " + DescribeFile(path) + " stopped");
}

// Waits until a pipe has something to read, or its writer has gone, looking
// now and then whether a stop was requested: a pipe may stay silent for ever,
// and a ReadFile waiting on it cannot be interrupted. Other streams (a
// console) are read as they come.
void AwaitInput(HANDLE handle, const char* role, const std::string& path) {
  if (::GetFileType(handle) != FILE_TYPE_PIPE) return;
  for (int idle = 0;; ++idle) {
    if (StopRequested()) Stopped(role, path);
    DWORD available = 0;
    // Fails once the writer has gone: ReadFile then tells the end.
    if (!::PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) return;
    if (available > 0) return;
    ::Sleep(idle < 100 ? 1 : 50);
  }
}

}  // namespace

bool NamesOpenStream(const std::string& path) { return path == kStandardInput; }

InputFile::InputFile(const std::string& path, const char* role, bool mustOpen)
    : path_(path), role_(role) {
  if (OpenMember(mustOpen)) return;
  if (NamesOpenStream(path)) {
    // The process's standard input, handed over by its caller: not ours to close.
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (input == INVALID_HANDLE_VALUE || input == nullptr) {
      openError_ = EBADF;
      if (mustOpen) RaiseOpenError();
      return;
    }
    handle_ = input;
    ownsHandle_ = false;
    LARGE_INTEGER here{};
    hasPositions_ = ::GetFileType(input) == FILE_TYPE_DISK &&
                    ::SetFilePointerEx(input, LARGE_INTEGER{}, &here, FILE_CURRENT);
    if (hasPositions_) position_ = static_cast<std::uint64_t>(here.QuadPart);
    return;
  }
  const std::wstring name = WideFromUtf8(path);
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    notRegular_ = "a folder";
    openError_ = EINVAL;
    if (mustOpen) RaiseOpenError();
    return;
  }
  // Others may go on reading, writing, renaming or removing the file, as on Linux.
  const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    openError_ = ErrnoFromWindowsError(::GetLastError());
    if (mustOpen) RaiseOpenError();
    return;
  }
  const DWORD type = ::GetFileType(handle);
  if (type != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    notRegular_ = KindOf(type);
    openError_ = EINVAL;
    if (mustOpen) RaiseOpenError();
    return;
  }
  handle_ = handle;
  hasPositions_ = true;
}

bool InputFile::IsOpen() const { return handle_ != nullptr || member_ != nullptr; }

InputFile::~InputFile() {
  if (handle_ && ownsHandle_) ::CloseHandle(Handle(handle_));
}

std::int64_t InputFile::Size() const {
  if (member_) return member_->Size();
  LARGE_INTEGER size{};
  if (::GetFileType(Handle(handle_)) != FILE_TYPE_DISK ||
      !::GetFileSizeEx(Handle(handle_), &size)) {
    return -1;
  }
  return static_cast<std::int64_t>(size.QuadPart);
}

std::size_t InputFile::Read(void* data, std::size_t count) {
  if (member_) return member_->Read(data, count);
  if (hasPositions_) {
    const std::size_t got = ReadAt(data, count, position_);
    position_ += got;
    return got;
  }
  auto* out = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < count) {
    AwaitInput(Handle(handle_), role_, path_);
    DWORD got = 0;
    const auto want = static_cast<DWORD>(std::min(count - done, kLargestRead));
    if (!::ReadFile(Handle(handle_), out + done, want, &got, nullptr)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_BROKEN_PIPE) break;  // the writer closed its end: the end of the data
      RaiseFileError("read", role_, path_, ErrnoFromWindowsError(error));
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

// A read at a given offset on a handle opened for ordinary (synchronous)
// use: each call names its own offset, so several threads may read at once.
std::size_t InputFile::ReadAt(void* data, std::size_t count, std::uint64_t offset) const {
  auto* out = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < count) {
    const std::uint64_t at = offset + done;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    const auto want = static_cast<DWORD>(std::min(count - done, kLargestRead));
    if (!::ReadFile(Handle(handle_), out + done, want, &got, &where)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_HANDLE_EOF) break;
      RaiseFileError("read", role_, path_, ErrnoFromWindowsError(error));
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

}  // namespace tarnelo
