/*
 * Turns a raw file into grid text while holding just a few blocks of samples in memory, and can
 * also scan the file for its value range. The calling thread reads blocks in file order and
 * submits each to a FormattingPipeline, whose helpers format the parts side by side. The same
 * thread then waits for the oldest block, writes its parts in order and refills it. One mutex
 * guards the queue of parts, the stop flag and each block's count of parts left. A stop asked for
 * by the progress callback throws, and so leaves before the output is committed.
 */
#include "streaming_conversion.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "ascii_grid_writer.h"
#include "file_io.h"
#include "raw_file.h"

namespace tarnelo {

namespace {

// Blocks in flight: one being written while the next ones are formatted.
constexpr std::size_t kBlocksInFlight = 3;

// Buffers that go round from reading to formatting to writing and back. From Submit until
// WaitFormatted returns, the pipeline's threads use them, so the caller must leave the block
// alone.
struct Block {
  // Left uninitialised: zeroing would touch every page once more, and each
  // first touch is a page fault; the reader fills them.
  std::unique_ptr<std::int32_t[]> samples;
  std::unique_ptr<char[]> text;       // one fixed-size region per part
  std::vector<std::size_t> lengths;   // bytes of text in each region
  std::uint64_t first = 0;            // file index of the block's first sample
  std::size_t count = 0;
  std::size_t partsLeft = 0;          // guarded by the pipeline's mutex
};

// Formats the parts of submitted blocks on helper threads; the caller lends a
// hand while it waits for a block, so no core idles.
class FormattingPipeline {
 public:
  // With no helpers the pipeline still works: WaitFormatted then formats every part on the calling
  // thread.
  FormattingPipeline(std::int32_t columns, std::int32_t divisor, std::size_t partSamples,
                     int helpers)
      : columns_(static_cast<std::uint64_t>(columns)),
        divisor_(divisor),
        partSamples_(partSamples),
        // A sample takes at most kMaxSampleChars, and may end a line.
        partCapacity_(partSamples * (kMaxSampleChars + 2)) {
    for (int i = 0; i < helpers; ++i) threads_.emplace_back([this] { Help(); });
  }

  // Drops the parts not yet begun, but a part in hand is finished before its thread joins, so the
  // blocks must still exist here.
  ~FormattingPipeline() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      queue_.clear();
    }
    work_.notify_all();
    for (auto& thread : threads_) thread.join();
  }

  // The helper threads hold `this`, so the object must stay where it is.
  FormattingPipeline(const FormattingPipeline&) = delete;
  FormattingPipeline& operator=(const FormattingPipeline&) = delete;

  // Rounded up: 10 samples in parts of 4 make 3 parts, the last of 2 samples.
  std::size_t Parts(std::size_t samples) const { return (samples + partSamples_ - 1) / partSamples_; }
  std::size_t TextCapacity(std::size_t samples) const { return Parts(samples) * partCapacity_; }
  const char* PartText(const Block& block, std::size_t part) const {
    return block.text.get() + part * partCapacity_;
  }

  // The count is set under the same lock that queues the parts, so no thread can finish a part
  // before the count includes it.
  void Submit(Block& block) {
    const std::size_t parts = Parts(block.count);
    {
      std::lock_guard lock(mutex_);
      block.partsLeft = parts;
      for (std::size_t part = 0; part < parts; ++part) queue_.emplace_back(&block, part);
    }
    work_.notify_all();
  }

  // The caller takes the oldest queued part, whichever block it belongs to. It sleeps only when
  // the queue is empty and other threads hold the remaining parts; as `done_` is signalled for any
  // block, the loop checks its own count again.
  void WaitFormatted(Block& block) {
    std::unique_lock lock(mutex_);
    while (block.partsLeft > 0) {
      if (queue_.empty()) {
        done_.wait(lock);
      } else {
        FormatNext(lock);
      }
    }
  }

 private:
  void Help() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      FormatNext(lock);
    }
  }

  // Takes the oldest part, formats it unlocked, and reports it done.
  void FormatNext(std::unique_lock<std::mutex>& lock) {
    // Copies the pair, since pop_front destroys the queue's element.
    const auto [block, part] = queue_.front();
    queue_.pop_front();
    lock.unlock();
    Format(*block, part);
    lock.lock();
    if (--block->partsLeft == 0) done_.notify_all();
  }

  // Runs without the lock: each part writes to its own region of `text` and its own element of
  // `lengths`.
  void Format(Block& block, std::size_t part) const {
    const std::size_t start = part * partSamples_;
    std::size_t left = std::min(partSamples_, block.count - start);
    const std::int32_t* samples = block.samples.get() + start;
    std::uint64_t position = block.first + start;
    char* const begin = block.text.get() + part * partCapacity_;
    char* out = begin;
    while (left > 0) {
      // Parts need not start or end with a line, so the place in the line comes from the file
      // index. With 10 columns, a part of 8 samples from index 27 writes 3, a line end, then 5;
      // the next part goes on from 35.
      const std::uint64_t lineLeft = columns_ - position % columns_;
      const std::size_t run = static_cast<std::size_t>(std::min<std::uint64_t>(lineLeft, left));
      out = FormatSamples(out, samples, run, divisor_);
      samples += run;
      position += run;
      left -= run;
      if (position % columns_ == 0) out = FormatLineEnd(out);
    }
    block.lengths[part] = static_cast<std::size_t>(out - begin);
  }

  const std::uint64_t columns_;
  const std::int32_t divisor_;
  const std::size_t partSamples_;
  const std::size_t partCapacity_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::deque<std::pair<Block*, std::size_t>> queue_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

int HelperCount(const StreamingLayout& layout) {
  // A negative count means choose here: 8 cores give 3 helpers, while one core, or an unknown
  // number (reported as 0), gives none.
  if (layout.Helpers >= 0) return layout.Helpers;
  const unsigned cores = std::thread::hardware_concurrency();
  // Beyond a few threads the disk, not the formatting, sets the pace.
  return cores > 1 ? static_cast<int>(std::min(cores - 1, 3u)) : 0;
}

// An empty callback never stops the run. Called after each block, the last included, so even a
// finished conversion can be stopped before its commit.
void Report(const ConversionProgress& progress, std::uint64_t done, std::uint64_t total,
            const ConversionParameters& parameters) {
  if (progress && !progress(done, total)) {
    throw ConversionCancelled("conversion of raw file " + DescribeFile(parameters.InputPath) +
                              " stopped; output file " + DescribeFile(parameters.OutputPath) +
                              " not written");
  }
}

// Lines of no samples: the document is the header and one line end per line.
void WriteEmptyLines(AtomicOutputFile& file, const ConversionParameters& parameters,
                     const ConversionProgress& progress) {
  // 100000 lines go out as 65536 and then 34464, at two bytes a line end.
  constexpr std::uint64_t kLinesAtATime = 1 << 16;
  std::string lineEnds;
  for (std::uint64_t i = 0; i < kLinesAtATime; ++i) lineEnds += "\r\n";
  const auto total = static_cast<std::uint64_t>(parameters.Frame.Lines);
  for (std::uint64_t done = 0; done < total;) {
    const std::uint64_t lines = std::min(kLinesAtATime, total - done);
    file.Write(lineEnds.data(), static_cast<std::size_t>(lines * 2));
    done += lines;
    Report(progress, done, total, parameters);
  }
}

}  // namespace

void ConvertRawFile(const ConversionParameters& parameters, const ConversionProgress& progress,
                    const StreamingLayout& layout) {
  const FrameSize frame = parameters.Frame;
  // Constructed before the output file, so that a raw file refused here leaves no output begun.
  RawSampleReader reader(parameters.InputPath, frame, parameters.SampleBytes);
  AtomicOutputFile file(parameters.OutputPath, "output file");
  const std::string header = FormatHeader(frame.Columns, frame.Lines, parameters.XllCorner,
                                          parameters.YllCorner, parameters.CellSize);
  file.Write(header.data(), header.size());

  // Widened before multiplying: 50000 lines of 50000 columns exceed 32 bits.
  const std::uint64_t total =
      static_cast<std::uint64_t>(frame.Lines) * static_cast<std::uint64_t>(frame.Columns);
  // Zero columns need their own path, as Format takes positions modulo the column count.
  if (frame.Columns == 0) {
    WriteEmptyLines(file, parameters, progress);
  } else if (total > 0) {
    // At least one sample, or the reading would never advance; at most the whole raster, so that a
    // small one takes little memory.
    const std::size_t blockSamples = static_cast<std::size_t>(
        std::min<std::uint64_t>(std::max<std::size_t>(layout.BlockSamples, 1), total));
    // A part of 0 samples would make Parts divide by zero.
    const std::size_t partSamples = std::max<std::size_t>(layout.PartSamples, 1);
    // The blocks outlive the pipeline, whose threads may still hold parts of
    // them when a failure unwinds.
    std::vector<Block> blocks(kBlocksInFlight);
    FormattingPipeline pipeline(frame.Columns, parameters.ScaleDivisor, partSamples,
                                HelperCount(layout));
    for (Block& block : blocks) {
      block.samples.reset(new std::int32_t[blockSamples]);
      block.text.reset(new char[pipeline.TextCapacity(blockSamples)]);
      // Sized once for a full block, so threads can set their elements without the vector moving.
      block.lengths.resize(pipeline.Parts(blockSamples));
    }

    std::uint64_t read = 0;
    std::deque<Block*> inFlight;
    const auto readInto = [&](Block& block) {
      block.first = read;
      block.count = static_cast<std::size_t>(std::min<std::uint64_t>(blockSamples, total - read));
      reader.Read(block.samples.get(), block.count);
      read += block.count;
      pipeline.Submit(block);
      inFlight.push_back(&block);
    };
    // Small rasters leave blocks unused; 5 samples in blocks of 2 are read as 2, 2 and 1.
    for (Block& block : blocks) {
      if (read < total) readInto(block);
    }
    std::uint64_t written = 0;
    while (!inFlight.empty()) {
      // The oldest block comes first, which keeps the output in file order however the formatting
      // was shared out.
      Block& block = *inFlight.front();
      inFlight.pop_front();
      pipeline.WaitFormatted(block);
      for (std::size_t part = 0; part < pipeline.Parts(block.count); ++part) {
        file.Write(pipeline.PartText(block, part), block.lengths[part]);
      }
      written += block.count;
      Report(progress, written, total, parameters);
      // Refilled only now that its text is written, since reading and formatting overwrite the
      // same buffers.
      if (read < total) readInto(block);
    }
  }
  file.Commit();
}

std::optional<ValueRange> ScanRawFile(const ConversionParameters& parameters,
                                      const ConversionProgress& progress) {
  const FrameSize frame = parameters.Frame;
  RawSampleReader reader(parameters.InputPath, frame, parameters.SampleBytes);
  const std::uint64_t total =
      static_cast<std::uint64_t>(frame.Lines) * static_cast<std::uint64_t>(frame.Columns);
  if (total == 0) return std::nullopt;
  std::vector<std::int32_t> samples(
      static_cast<std::size_t>(std::min<std::uint64_t>(total, StreamingLayout{}.BlockSamples)));
  std::optional<ValueRange> range;
  for (std::uint64_t done = 0; done < total;) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(samples.size(), total - done));
    reader.Read(samples.data(), count);
    const auto [low, high] = std::minmax_element(samples.data(), samples.data() + count);
    // Seeded from the first block's own values; starting from zeros would report samples of 5 to 9
    // as 0 to 9.
    if (!range) range = ValueRange{*low, *high};
    range->Minimum = std::min(range->Minimum, *low);
    range->Maximum = std::max(range->Maximum, *high);
    done += count;
    Report(progress, done, total, parameters);
  }
  return range;
}

}  // namespace tarnelo
