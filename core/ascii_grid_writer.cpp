#include "ascii_grid_writer.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "ascii_grid_text.h"
#include "large_memory.h"
#include "output_file.h"

namespace tarnelo {

namespace {

// Where the formatting tasks take their samples from.
class SampleSource {
 public:
  virtual ~SampleSource() = default;
  // Samples first .. first + count - 1 of the frame, in file order, into
  // `out`. Called from several threads at once.
  virtual void Fetch(std::uint64_t first, std::size_t count, std::int32_t* out) = 0;
  // The work is being abandoned: end any waiting inside Fetch.
  virtual void Abandon() noexcept {}
};

class GridSource : public SampleSource {
 public:
  GridSource(const IntGrid& grid, std::int32_t columns)
      : grid_(grid), columns_(static_cast<std::uint64_t>(columns)) {}

  void Fetch(std::uint64_t first, std::size_t count, std::int32_t* out) override {
    while (count > 0) {
      const std::uint64_t column = first % columns_;
      const auto run = static_cast<std::size_t>(std::min<std::uint64_t>(columns_ - column, count));
      std::memcpy(out, grid_[static_cast<std::size_t>(first / columns_)] + column,
                  run * sizeof(std::int32_t));
      out += run;
      first += run;
      count -= run;
    }
  }

 private:
  const IntGrid& grid_;
  const std::uint64_t columns_;
};

class RawFileSource : public SampleSource {
 public:
  explicit RawFileSource(RawSampleReader& reader) : reader_(reader) {}
  void Fetch(std::uint64_t first, std::size_t count, std::int32_t* out) override {
    reader_.Read(first, count, out);
  }
  void Abandon() noexcept override { reader_.Abandon(); }

 private:
  RawSampleReader& reader_;
};

// Blocks in flight: one being written while the next ones are formatted.
constexpr std::size_t kBlocksInFlight = 4;

struct Block {
  std::int32_t* samples = nullptr;
  char* text = nullptr;              // one fixed-size region per part
  std::vector<std::size_t> lengths;  // bytes of text in each region
  std::uint64_t first = 0;           // index in the frame of the block's first sample
  std::size_t count = 0;
  // Guarded by the pipeline's mutex.
  std::size_t partsLeft = 0;
  std::exception_ptr error;  // of the earliest failed part
  std::size_t errorPart = 0;
};

// Fetches and formats the parts of submitted blocks on its own threads, so
// the caller is free to write.
class FormattingPipeline {
 public:
  FormattingPipeline(SampleSource& source, std::int32_t columns, std::int32_t divisor,
                     std::size_t partSamples, int threads)
      : source_(source),
        columns_(static_cast<std::uint64_t>(columns)),
        divisor_(divisor),
        partSamples_(partSamples),
        // A sample takes at most kMaxSampleChars, and may end a line.
        partCapacity_(partSamples * (kMaxSampleChars + 2)) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  }

  ~FormattingPipeline() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      queue_.clear();
    }
    source_.Abandon();
    work_.notify_all();
    for (auto& thread : threads_) thread.join();
  }

  FormattingPipeline(const FormattingPipeline&) = delete;
  FormattingPipeline& operator=(const FormattingPipeline&) = delete;

  std::size_t Parts(std::size_t samples) const { return (samples + partSamples_ - 1) / partSamples_; }
  std::size_t TextCapacity(std::size_t samples) const { return Parts(samples) * partCapacity_; }
  const char* PartText(const Block& block, std::size_t part) const {
    return block.text + part * partCapacity_;
  }

  void Submit(Block& block) {
    const std::size_t parts = Parts(block.count);
    {
      std::lock_guard lock(mutex_);
      block.partsLeft = parts;
      block.error = nullptr;
      for (std::size_t part = 0; part < parts; ++part) queue_.emplace_back(&block, part);
    }
    work_.notify_all();
  }

  // Waits until every part of the block is formatted; raises the failure of
  // its earliest failed part.
  void WaitFormatted(Block& block) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return block.partsLeft == 0; });
    if (block.error) std::rethrow_exception(block.error);
  }

 private:
  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      const auto [block, part] = queue_.front();
      queue_.pop_front();
      lock.unlock();
      std::exception_ptr error;
      try {
        Format(*block, part);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      if (error && (!block->error || part < block->errorPart)) {
        block->error = error;
        block->errorPart = part;
      }
      if (--block->partsLeft == 0) done_.notify_all();
    }
  }

  void Format(Block& block, std::size_t part) {
    const std::size_t start = part * partSamples_;
    std::size_t left = std::min(partSamples_, block.count - start);
    std::int32_t* const samples = block.samples + start;
    std::uint64_t position = block.first + start;
    source_.Fetch(position, left, samples);
    const std::int32_t* next = samples;
    char* const begin = block.text + part * partCapacity_;
    char* out = begin;
    while (left > 0) {
      const std::uint64_t lineLeft = columns_ - position % columns_;
      const std::size_t run = static_cast<std::size_t>(std::min<std::uint64_t>(lineLeft, left));
      out = FormatSamples(out, next, run, divisor_);
      next += run;
      position += run;
      left -= run;
      if (position % columns_ == 0) out = FormatLineEnd(out);
    }
    block.lengths[part] = static_cast<std::size_t>(out - begin);
  }

  SampleSource& source_;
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

int ThreadCount(const PipelineLayout& layout) {
  if (layout.Threads > 0) return layout.Threads;
  const unsigned cores = std::thread::hardware_concurrency();
  // Beyond a few threads the disk, not the formatting, sets the pace.
  return static_cast<int>(std::clamp(cores, 1u, 4u));
}

// Lines of no samples: the document is the header and one line end per line.
void WriteEmptyLines(AtomicOutputFile& file, std::int32_t lines, const ConversionProgress& progress,
                     const std::string& whatStopped) {
  constexpr std::uint64_t kLinesAtATime = 1 << 16;
  std::string lineEnds;
  for (std::uint64_t i = 0; i < kLinesAtATime; ++i) lineEnds += "\r\n";
  const auto total = static_cast<std::uint64_t>(lines);
  for (std::uint64_t done = 0; done < total;) {
    const std::uint64_t count = std::min(kLinesAtATime, total - done);
    file.Write(lineEnds.data(), static_cast<std::size_t>(count * 2));
    done += count;
    ReportProgress(progress, done, total, whatStopped);
  }
}

// The whole document into `file`, which the caller commits.
void WriteDocument(AtomicOutputFile& file, const ConversionParameters& parameters,
                   SampleSource& source, const ConversionProgress& progress,
                   const PipelineLayout& layout, const std::string& whatStopped) {
  const FrameSize frame = parameters.Frame;
  const std::string header = FormatHeader(frame.Columns, frame.Lines, parameters.XllCorner,
                                          parameters.YllCorner, parameters.CellSize);
  file.Write(header.data(), header.size());

  const std::uint64_t total =
      static_cast<std::uint64_t>(frame.Lines) * static_cast<std::uint64_t>(frame.Columns);
  if (frame.Columns == 0) {
    WriteEmptyLines(file, frame.Lines, progress, whatStopped);
    return;
  }
  if (total == 0) return;
  const std::size_t blockSamples = static_cast<std::size_t>(
      std::min<std::uint64_t>(std::max<std::size_t>(layout.BlockSamples, 1), total));
  const std::size_t partSamples = std::max<std::size_t>(layout.PartSamples, 1);
  // The blocks outlive the pipeline, whose threads may still hold parts of
  // them when a failure unwinds.
  // All blocks in one large mapping: on a virtual machine the first touch of
  // each small page costs more than formatting the samples it holds.
  std::vector<Block> blocks(kBlocksInFlight);
  LargeMemory memory;
  FormattingPipeline pipeline(source, frame.Columns, UnitDivisor(parameters.Unit), partSamples,
                              ThreadCount(layout));
  const std::size_t sampleBytes = blockSamples * sizeof(std::int32_t);
  // Whole cache lines a block, so every block's samples stay aligned.
  const std::size_t blockBytes = (sampleBytes + pipeline.TextCapacity(blockSamples) + 63) / 64 * 64;
  memory = LargeMemory(blockBytes * blocks.size());
  if (!memory) {
    throw ConversionError("not enough memory to write output file " +
                          DescribeFile(parameters.OutputPath));
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    blocks[i].samples = reinterpret_cast<std::int32_t*>(memory.Data() + i * blockBytes);
    blocks[i].text = memory.Data() + i * blockBytes + sampleBytes;
    blocks[i].lengths.resize(pipeline.Parts(blockSamples));
  }

  std::uint64_t submitted = 0;
  std::deque<Block*> inFlight;
  const auto submit = [&](Block& block) {
    block.first = submitted;
    block.count = static_cast<std::size_t>(std::min<std::uint64_t>(blockSamples, total - submitted));
    submitted += block.count;
    pipeline.Submit(block);
    inFlight.push_back(&block);
  };
  for (Block& block : blocks) {
    if (submitted < total) submit(block);
  }
  std::uint64_t written = 0;
  while (!inFlight.empty()) {
    Block& block = *inFlight.front();
    inFlight.pop_front();
    pipeline.WaitFormatted(block);
    for (std::size_t part = 0; part < pipeline.Parts(block.count); ++part) {
      file.Write(pipeline.PartText(block, part), block.lengths[part]);
    }
    written += block.count;
    ReportProgress(progress, written, total, whatStopped);
    if (submitted < total) submit(block);
  }
}

}  // namespace

void WriteAsciiGrid(const ConversionParameters& parameters, const IntGrid& grid,
                    const ConversionProgress& progress, const PipelineLayout& layout) {
  const FrameSize frame = parameters.Frame;
  CheckFrameSize(frame, "the frame size for output file " + DescribeFile(parameters.OutputPath));
  if (grid.Lines() < static_cast<std::size_t>(frame.Lines)) {
    throw std::logic_error("WriteAsciiGrid called with a grid smaller than the frame");
  }
  GridSource source(grid, frame.Columns);
  AtomicOutputFile file(parameters.OutputPath, "output file");
  WriteDocument(file, parameters, source, progress, layout,
                "writing output file " + DescribeFile(parameters.OutputPath) + " stopped");
  file.Commit();
}

void ConvertRawFile(const ConversionParameters& parameters, const ConversionProgress& progress,
                    const PipelineLayout& layout) {
  RawSampleReader reader(parameters.InputPath, parameters.Frame, parameters.Type);
  RawFileSource source(reader);
  AtomicOutputFile file(parameters.OutputPath, "output file");
  WriteDocument(file, parameters, source, progress, layout,
                "conversion of raw file " + DescribeFile(parameters.InputPath) +
                    " stopped; output file " + DescribeFile(parameters.OutputPath) +
                    " not written");
  file.Commit();
}

}  // namespace tarnelo
