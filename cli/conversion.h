// One input converted: its grid, and beside it the ".prj" and the frame-size
// file that complete it.
#pragma once

#include "ascii_grid_writer.h"
#include "console.h"
#include "job.h"
#include "progress.h"

namespace tarnelo::cli {

// Converts the job's raw file; returns kExitSuccess or raises the failure
// (UsageError for what the options got wrong).
int Convert(Job& job, const Console& console, const ConversionProgress& progress,
            const PipelineLayout& layout);

}  // namespace tarnelo::cli
