#include "command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <new>
#include <ostream>

#include "abbreviations.h"
#include "archive_contents.h"
#include "errors.h"
#include "utf8_path.h"
#include "batch.h"
#include "conversion.h"
#include "job.h"
#include "json_text.h"
#include "options.h"
#include "progress_bar.h"
#include "raw_file_report.h"

namespace tarnelo::cli {

namespace {

// The output folder, with its parents, when missing; said unless quiet. The
// reason it cannot be made, if so.
std::optional<std::string> MakeOutputFolder(const std::string& folder, bool quiet,
                                            const Console& console) {
  std::error_code error;
  const std::filesystem::path path = PathFromUtf8(folder);
  if (std::filesystem::is_directory(path, error)) return std::nullopt;
  std::filesystem::create_directories(path, error);
  // Another run may have made it meanwhile. Asked without throwing: a name
  // the system refuses (too long, say) is a reason to tell, not a crash.
  std::error_code again;
  if (error && !std::filesystem::is_directory(path, again)) {
    return "--output-dir: cannot make folder " + Quoted(folder) + ": " + error.message();
  }
  if (!quiet) console.Err << kProgram << ": made folder " << Quoted(folder) << "\n";
  return std::nullopt;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments, const Console& console,
                   const PipelineLayout& layout) {
  CLI::App app(kDescription, kProgram);
  Options options;
  DeclareOptions(app, options);

  std::vector<Job> jobs;
  std::vector<std::string> warnings;
  try {
    const std::vector<std::string> expanded = ExpandLongOptions(arguments, OptionNames(app));
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(expanded.rbegin(), expanded.rend());
    app.parse(reversed);
    jobs = SettleJobs(options, &warnings);
  } catch (const CLI::CallForHelp&) {
    console.Out << app.help();
    return kExitSuccess;
  } catch (const CLI::CallForVersion& version) {
    console.Out << version.what() << "\n";
    return kExitSuccess;
  } catch (const CLI::ParseError& error) {
    console.Err << kProgram << ": " << error.what() << "\n";
    return kExitUsage;
  } catch (const UsageError& error) {
    console.Err << kProgram << ": " << error.what() << "\n";
    return kExitUsage;
  }

  if (!options.quiet) {
    for (const std::string& warning : warnings) console.Err << kProgram << ": " << warning << "\n";
  }
  if (!options.info && options.outputDir) {
    if (const auto failure = MakeOutputFolder(*options.outputDir, options.quiet, console)) {
      console.Err << kProgram << ": " << *failure << "\n";
      return kExitFailure;
    }
  }
  if (!options.info && jobs.size() > 1) return RunBatch(jobs, options, console, layout);

  // One input, or --info on each in turn. No progress bar over a grid that
  // goes to standard output.
  const bool toPipe = options.output && *options.output == "-";
  ProgressBar bar(console.Err, console.ErrIsTerminal && !options.quiet && !toPipe,
                  console.ProgressDelay);
  const ConversionProgress progress = [&](std::uint64_t done, std::uint64_t total) {
    if (console.Interrupted && console.Interrupted()) return false;
    bar.Update(done, total);
    return true;
  };
  int code = kExitSuccess;
  std::string archiveTold;
  for (Job& job : jobs) {
    // A consumer of --json sees every input: a failed one gets a line with
    // its error too.
    const auto fail = [&](const std::string& message, int status) {
      bar.Clear();
      console.Err << kProgram << ": " << message << "\n";
      if (options.json) {
        console.Out << JsonInput(job.parameters.InputPath) << ",\"error\":" << JsonText(message)
                    << "}\n";
      }
      code = std::max(code, status);
    };
    try {
      if (options.info && job.archiveGiven && job.archive != archiveTold) {
        archiveTold = job.archive;
        const ArchiveContents contents = DescribeArchive(job.archive);
        if (options.json) {
          TellArchiveJson(contents, console.Out);
        } else {
          TellArchive(contents, console.Out);
        }
      }
      if (options.info) {
        RawFileReport report = GatherReport(job);
        if (!options.json) {
          // Shown before the pass over the samples, which a short file fails.
          TellFacts(report, console.Out);
          console.Out.flush();
        }
        if (report.frameKnown) ScanSamples(report, progress);
        if (options.json) {
          TellJson(report, console.Out);
        } else {
          TellStatistics(report, console.Out);
        }
      } else {
        Convert(job, console, progress, layout);
      }
      bar.Clear();
    } catch (const UsageError& error) {
      fail(error.what(), kExitUsage);
    } catch (const std::bad_alloc&) {
      fail("not enough memory", kExitFailure);
    } catch (const std::exception& error) {
      fail(error.what(), kExitFailure);
    }
    if (console.Interrupted && console.Interrupted()) break;
  }
  return code;
}

}  // namespace tarnelo::cli
