// Runs a program as a child process, without a shell, and collects what it
// printed.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace tarnelo::testing {

struct ProgramResult {
  int exitCode = -1;  // 128 + signal when a signal ended it
  std::string out;
  std::string err;
};

// Where the child's standard input comes from, and whether its standard
// output is a pipe whose reader has gone (to provoke a broken pipe).
struct ProgramStreams {
  std::string input = "/dev/null";
  bool outputReaderGone = false;
};

// `arguments[0]` is looked up in PATH when it holds no slash. On Windows the
// child's process id stands for its pid_t. A program that
// cannot be started gives exit code 127. `whileRunning`, when given, is
// called with the child's process id once it has started.
ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         const std::function<void(pid_t)>& whileRunning = {},
                         const ProgramStreams& streams = {});

}  // namespace tarnelo::testing
