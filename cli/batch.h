// Several inputs at once: files converted on a few threads under one
// progress bar, a line for each failure and a summary at the end.
#pragma once

#include <vector>

#include "ascii_grid_writer.h"
#include "console.h"
#include "job.h"
#include "options.h"

namespace tarnelo::cli {

// Converts every job; kExitFailure when any failed or was not done.
int RunBatch(std::vector<Job>& jobs, const Options& options, const Console& console,
             const PipelineLayout& layout);

}  // namespace tarnelo::cli
