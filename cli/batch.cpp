#include "batch.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <exception>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "conversion.h"
#include "errors.h"
#include "progress_bar.h"

namespace tarnelo::cli {

namespace {

// Samples a file in flight writes at a time, at least, however many files
// share the cores.
constexpr std::size_t kSmallestBlock = 4096;

// Several inputs at once: jobs on a few threads, one progress bar for all
// samples, one line for each failure and a summary at the end.
class Batch {
 public:
  Batch(std::vector<Job>& jobs, const Options& options, const Console& console,
        const PipelineLayout& layout)
      : jobs_(jobs),
        console_(console),
        bar_(console.Err, console.ErrIsTerminal && !options.quiet, console.ProgressDelay) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    workers_ = options.jobs ? *options.jobs : static_cast<int>(cores);
    workers_ = std::min<int>(workers_, static_cast<int>(jobs.size()));
    layout_ = layout;
    // The cores are shared between the files in flight.
    if (layout_.Threads == 0) layout_.Threads = std::max(1, static_cast<int>(cores) / workers_);
    // More files than cores wait on the disks more than they format: their
    // blocks shrink so that the buffers of all of them stay about those of
    // one file per core, however large -j is.
    if (static_cast<unsigned>(workers_) > cores) {
      const std::size_t share = layout_.BlockSamples * cores / static_cast<unsigned>(workers_);
      layout_.BlockSamples = std::max(std::bit_floor(std::max<std::size_t>(share, 1)),
                                      std::min<std::size_t>(layout_.BlockSamples, kSmallestBlock));
      layout_.PartSamples = std::min(layout_.PartSamples, layout_.BlockSamples);
    }
    // The bar counts samples: the descriptions are completed now (a file
    // whose frame-size file fails here fails with its message in its turn).
    for (Job& job : jobs) {
      ResolveRaw(job);
      const std::uint64_t samples =
          job.raw.Frame ? static_cast<std::uint64_t>(std::max(0, job.raw.Frame->Value.Lines)) *
                              static_cast<std::uint64_t>(std::max(0, job.raw.Frame->Value.Columns))
                        : 0;
      samples_.push_back(std::max<std::uint64_t>(1, samples));
      total_ += samples_.back();
    }
  }

  int Run() {
    std::vector<std::thread> workers;
    for (int i = 0; i < workers_; ++i) workers.emplace_back([this] { Work(); });
    for (auto& worker : workers) worker.join();
    std::lock_guard lock(consoleMutex_);
    bar_.Clear();
    console_.Err << kProgram << ": " << converted_ << " converted, " << failed_ << " failed"
                 << (stopped_ > 0 ? ", " + std::to_string(stopped_) + " not done" : std::string())
                 << "\n";
    return failed_ + stopped_ > 0 ? kExitFailure : kExitSuccess;
  }

 private:
  std::vector<std::uint64_t> samples_;  // each job's share of the bar

  void Work() {
    for (;;) {
      const std::size_t index = next_.fetch_add(1);
      if (index >= jobs_.size()) return;
      Job& job = jobs_[index];
      if (console_.Interrupted && console_.Interrupted()) {
        ++stopped_;
        continue;
      }
      std::uint64_t reported = 0;
      const std::uint64_t share = samples_[index];
      const ConversionProgress progress = [&](std::uint64_t done, std::uint64_t total) {
        if (console_.Interrupted && console_.Interrupted()) return false;
        const std::uint64_t now = total > 0 ? done * share / total : share;
        Advance(now - reported);
        reported = now;
        return true;
      };
      // What Convert says besides its result (the re-centred corner, a
      // warning) is passed on whole, under the batch's lock.
      std::ostringstream said;
      try {
        Convert(job, Console{said, said}, progress, layout_);
        ++converted_;
        Pass(said.str());
      } catch (const ConversionCancelled& error) {
        ++stopped_;
        Pass(said.str() + kProgram + ": " + error.what() + "\n");
      } catch (const std::exception& error) {
        ++failed_;
        Pass(said.str() + kProgram + ": " + error.what() + "\n");
      }
      Advance(share - std::min(reported, share));
    }
  }

  void Advance(std::uint64_t samples) {
    std::lock_guard lock(consoleMutex_);
    done_ += samples;
    bar_.Update(std::min(done_, total_), total_);
  }

  void Pass(const std::string& lines) {
    if (lines.empty()) return;
    std::lock_guard lock(consoleMutex_);
    bar_.Clear();
    console_.Err << lines;
  }

  std::vector<Job>& jobs_;
  const Console& console_;
  PipelineLayout layout_;
  int workers_ = 1;
  std::mutex consoleMutex_;
  ProgressBar bar_;
  std::uint64_t total_ = 0;
  std::uint64_t done_ = 0;
  std::atomic<std::size_t> next_{0};
  std::atomic<int> converted_{0};
  std::atomic<int> failed_{0};
  std::atomic<int> stopped_{0};
};

}  // namespace

int RunBatch(std::vector<Job>& jobs, const Options& options, const Console& console,
             const PipelineLayout& layout) {
  return Batch(jobs, options, console, layout).Run();
}

}  // namespace tarnelo::cli
