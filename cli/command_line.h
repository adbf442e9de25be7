// tarnelo-convert's options and run, apart from main() so that tests can run
// it in-process with its output captured.
#pragma once

#include <string>
#include <vector>

#include "ascii_grid_writer.h"
#include "console.h"

namespace tarnelo::cli {

// Runs the program on `arguments` (without the program's name) and returns
// its exit code. Errors go to console.Err as one line naming the file or
// option at fault.
int RunCommandLine(const std::vector<std::string>& arguments, const Console& console,
                   const PipelineLayout& layout = {});

// Every option's names as declared ("-o", "--output", ...), for the manual
// page and the shell completion to be checked against.
std::vector<std::string> OptionNames();

}  // namespace tarnelo::cli
