/*
 * Starts a child process with its standard streams redirected, lets the caller act on it while it
 * runs, then waits and returns its exit status with what it printed. Output goes to files in a
 * temporary folder, which must outlive the child and is read only once the child has ended. The
 * Windows and POSIX branches follow the same path, and both return 127 with empty output when the
 * start fails.
 */
#include "run_program.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>

#include "support/temp_dir.h"
#ifdef _WIN32
#include "windows_calls.h"
#endif

#ifndef _WIN32
// POSIX leaves this declaration to the program; through it the child gets the test's own
// environment.
extern char** environ;
#endif

namespace tarnelo::testing {

#ifdef _WIN32

namespace {

// One argument as the C runtime splits a command line again: in quotes,
// with the backslashes before a quote doubled.
std::wstring Quoted(const std::string& argument) {
  const std::wstring wide = WideFromUtf8(argument);
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : wide) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character shows what they mean. One backslash
    // before a quote becomes 2 * 1 + 1 = 3 backslashes and the quote; one before a letter stays
    // one.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // Backslashes at the end stand before the closing quote, so they are doubled too; otherwise the
  // last would escape it and join this argument to the next.
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// The TRUE in the attributes makes the handle inheritable, without which the child could not use
// it as a standard stream.
HANDLE Inherited(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(WideFromUtf8(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

// CreateProcessW with the standard handles redirected, as posix_spawn does
// elsewhere; "/dev/null" is NUL there.
ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         const std::function<void(pid_t)>& whileRunning,
                         const ProgramStreams& streams) {
  TempDir capture;
  const std::string outPath = capture.File("out");
  const std::string errPath = capture.File("err");
  const HANDLE input = Inherited(streams.input == "/dev/null" ? "NUL" : streams.input,
                                 GENERIC_READ, OPEN_EXISTING);
  HANDLE output = INVALID_HANDLE_VALUE;
  if (streams.outputReaderGone) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE reader = nullptr;
    // With the read end closed before the child starts, its first write already meets a broken
    // pipe.
    if (CreatePipe(&reader, &output, &inherit, 0)) CloseHandle(reader);
  } else {
    output = Inherited(outPath, GENERIC_WRITE, CREATE_ALWAYS);
  }
  const HANDLE error = Inherited(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  std::wstring commandLine;
  for (const std::string& argument : arguments) {
    commandLine += (commandLine.empty() ? L"" : L" ") + Quoted(argument);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
  // constant.
  const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &process);
  for (const HANDLE handle : {input, output, error}) {
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr) CloseHandle(handle);
  }
  ProgramResult result;
  if (!started) {
    result.exitCode = 127;
    return result;
  }
  if (whileRunning) whileRunning(static_cast<pid_t>(process.dwProcessId));
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  result.exitCode = static_cast<int>(code);
  if (!streams.outputReaderGone) result.out = ReadBytes(outPath);
  result.err = ReadBytes(errPath);
  return result;
}

#else

ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         const std::function<void(pid_t)>& whileRunning,
                         const ProgramStreams& streams) {
  // Files rather than pipes: no deadlock however much either stream holds.
  TempDir capture;
  const std::string outPath = capture.File("out");
  const std::string errPath = capture.File("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, streams.input.c_str(), O_RDONLY, 0);
  int gone[2] = {-1, -1};
  if (streams.outputReaderGone && pipe(gone) == 0) {
    // Closed before the spawn, so neither process holds a read end and the child's writes fail.
    close(gone[0]);
    posix_spawn_file_actions_adddup2(&actions, gone[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (gone[1] >= 0) close(gone[1]);
  ProgramResult result;
  if (started != 0) {
    result.exitCode = 127;
    return result;
  }
  // The child is not collected until waitpid below, so its process id stays its own during the
  // callback, even if it has ended by then.
  if (whileRunning) whileRunning(child);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A signal is reported as a shell does it: SIGINT, number 2, gives 130.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (!streams.outputReaderGone) result.out = ReadBytes(outPath);
  result.err = ReadBytes(errPath);
  return result;
}

#endif

}  // namespace tarnelo::testing
