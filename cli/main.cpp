// tarnelo-convert: raw DEM to ESRI ASCII grid from the command line.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "stop_request.h"
#ifdef _WIN32
#include "windows_calls.h"
#endif

namespace {

volatile std::sig_atomic_t stopSignal = 0;

#ifdef _WIN32

// Ctrl-C and Ctrl-Break come to a handler on a thread of their own: the
// conversion stops where it stands and removes its temporary output, and the
// run ends with the status a shell gives Ctrl-C elsewhere.
BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  stopSignal = SIGINT;
  tarnelo::RequestStop();
  return TRUE;
}

void CatchStopSignals() { ::SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

// Windows hands main() its arguments in the local code page, which cannot
// hold every file name: they are taken in UTF-16 and made UTF-8, the
// program's own encoding.
std::vector<std::string> Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(tarnelo::Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

// Binary streams, so that a grid down a pipe, and every line printed, have
// the bytes they have on Linux: no carriage returns added, no byte taken
// for the end of the file. Messages are UTF-8, as file names are; the
// console's code page is the user's again once the run ends.
class Streams {
 public:
  Streams() : codePage_(::GetConsoleOutputCP()) {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (codePage_ != 0) ::SetConsoleOutputCP(CP_UTF8);
  }
  ~Streams() {
    if (codePage_ != 0) ::SetConsoleOutputCP(codePage_);
  }
  Streams(const Streams&) = delete;
  Streams& operator=(const Streams&) = delete;

 private:
  UINT codePage_;  // 0 without a console
};

bool ErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

#else

extern "C" void OnStopSignal(int signal) {
  stopSignal = signal;
  tarnelo::RequestStop();
}

// Ctrl-C and SIGTERM stop the conversion where it stands, so the temporary
// output is removed instead of being left behind by a killed process. No
// SA_RESTART: a call blocked on a silent pipe returns at once.
void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A reader of standard output that goes away ends the run with one error
  // message and status 1, not with a silent death.
  signal(SIGPIPE, SIG_IGN);
}

std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

bool ErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

#endif

}  // namespace

int main(int argc, char** argv) {
  CatchStopSignals();
#ifdef _WIN32
  const Streams streams;
#endif
  const std::vector<std::string> arguments = Arguments(argc, argv);
  const tarnelo::cli::Console console{std::cout, std::cerr, ErrorIsTerminal(),
                                      std::chrono::milliseconds(500),
                                      [] { return tarnelo::StopRequested(); }};
  const int code = tarnelo::cli::RunCommandLine(arguments, console);
  // The shell's convention for a run ended by a signal: 128 + its number.
  // A run whose outputs all took their place before the signal came did
  // what was asked, and says so.
  if (stopSignal != 0 && code != tarnelo::cli::kExitSuccess) return 128 + stopSignal;
  return code;
}
