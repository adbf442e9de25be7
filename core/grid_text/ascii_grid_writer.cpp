#include "ascii_grid_writer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "ascii_grid_text.h"
#include "large_memory.h"
#include "number_text.h"
#include "output_file.h"
#include "stop_request.h"

namespace tarnelo {

namespace {

// Where the formatting tasks take their samples from: 32-bit integers (the
// fast path) or doubles (floats and unsigned 32-bit samples).
template <typename Sample>
class SampleSource {
 public:
  virtual ~SampleSource() = default;
  // Samples first .. first + count - 1 of the frame, in file order, into
  // `out`. Called from several threads at once.
  virtual void Fetch(std::uint64_t first, std::size_t count, Sample* out) = 0;
  // The work is being abandoned: end any waiting inside Fetch.
  virtual void Abandon() noexcept {}
};

// The grid's lines lie one after the other, as in the raw file.
template <typename Sample>
class GridSource : public SampleSource<Sample> {
 public:
  explicit GridSource(const SampleGrid<Sample>& grid) : grid_(grid) {}

  void Fetch(std::uint64_t first, std::size_t count, Sample* out) override {
    std::memcpy(out, grid_.Samples() + first, count * sizeof(Sample));
  }

 private:
  const SampleGrid<Sample>& grid_;
};

template <typename Sample>
class RawFileSource : public SampleSource<Sample> {
 public:
  explicit RawFileSource(RawSampleReader& reader) : reader_(reader) {}
  void Fetch(std::uint64_t first, std::size_t count, Sample* out) override {
    reader_.Read(first, count, out);
  }
  void Abandon() noexcept override { reader_.Abandon(); }

 private:
  RawSampleReader& reader_;
};

// Blocks in flight: one being written while the next ones are formatted.
constexpr std::size_t kBlocksInFlight = 4;

template <typename Sample>
struct Block {
  Sample* samples = nullptr;
  char* text = nullptr;  // one region of fixed room for each part
  // Each part's text: in its region, or, when the part needs more room than
  // that (huge values, a long no-data text), in its own larger buffer.
  std::vector<std::string_view> parts;
  std::vector<std::vector<char>> wide;  // grown only, so reused across blocks
  std::uint64_t first = 0;  // index in the frame of the block's first sample
  std::size_t count = 0;
  // Guarded by the pipeline's mutex.
  std::size_t partsLeft = 0;
  std::exception_ptr error;  // of the earliest failed part
  std::size_t errorPart = 0;
};

// Fetches and formats the parts of submitted blocks on its own threads, so
// the caller is free to write.
template <typename Sample>
class FormattingPipeline {
 public:
  FormattingPipeline(SampleSource<Sample>& source, const ConversionParameters& parameters,
                     const CellFormat& cells, std::size_t partSamples, int threads)
      : source_(source),
        parameters_(parameters),
        cells_(cells),
        columns_(static_cast<std::uint64_t>(parameters.Frame.Columns)),
        partSamples_(partSamples),
        // Room for common cells, each of which may end a line, and the stores
        // past the last one.
        partRoom_(partSamples * (CommonCellRoom(cells.Decimals) + 2) + kStoreSlack) {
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
  std::size_t TextRoom(std::size_t samples) const { return Parts(samples) * partRoom_; }

  void Submit(Block<Sample>& block) {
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
  // its earliest failed part, or ConversionCancelled with `whatStopped` once
  // a stop is requested (the parts may wait on a silent pipe).
  void WaitFormatted(Block<Sample>& block, const std::string& whatStopped) {
    std::unique_lock lock(mutex_);
    while (!done_.wait_for(lock, std::chrono::milliseconds(100),
                           [&] { return block.partsLeft == 0; })) {
      if (StopRequested()) throw ConversionCancelled(whatStopped);
    }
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

  void Format(Block<Sample>& block, std::size_t part) {
    const std::size_t start = part * partSamples_;
    std::size_t left = std::min(partSamples_, block.count - start);
    Sample* const samples = block.samples + start;
    std::uint64_t position = block.first + start;
    source_.Fetch(position, left, samples);
    const CellsRoom cells = MeasureCells(samples, left, cells_);
    if (cells.Cells < left) {
      throw InfiniteSample(parameters_.InputPath, position + cells.Cells,
                           parameters_.Frame.Columns);
    }
    const std::uint64_t lineEnds = (position + left) / columns_ - position / columns_;
    const std::size_t room = cells.Bytes + static_cast<std::size_t>(2 * lineEnds);
    char* begin = block.text + part * partRoom_;
    if (room > partRoom_) {
      std::vector<char>& wide = block.wide[part];
      if (wide.size() < room) wide.resize(room);
      begin = wide.data();
    }
    char* const end = begin + room;
    char* out = begin;
    const Sample* next = samples;
    while (left > 0) {
      const std::uint64_t lineLeft = columns_ - position % columns_;
      const std::size_t run = static_cast<std::size_t>(std::min<std::uint64_t>(lineLeft, left));
      out = FormatCells(out, end, next, run, cells_);
      next += run;
      position += run;
      left -= run;
      if (position % columns_ == 0) out = FormatLineEnd(out);
    }
    block.parts[part] = std::string_view(begin, static_cast<std::size_t>(out - begin));
  }

  SampleSource<Sample>& source_;
  const ConversionParameters& parameters_;
  const CellFormat& cells_;
  const std::uint64_t columns_;
  const std::size_t partSamples_;
  const std::size_t partRoom_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::deque<std::pair<Block<Sample>*, std::size_t>> queue_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

// The cells as the parameters ask for them; the no-data sample in the
// samples' own type, as the path of that type sees it.
CellFormat CellFormatOf(const ConversionParameters& parameters) {
  CellFormat cells;
  cells.Divisor = UnitDivisor(parameters.Unit);
  cells.Decimals = parameters.Decimals;
  cells.NoDataText = NoDataCellText(
      parameters.NoDataValue ? TextToReal(*parameters.NoDataValue) : kDefaultNoDataValue,
      parameters.NoDataValue.value_or(kDefaultNoDataText), parameters.Decimals);
  if (parameters.NoData) {
    const double noData = AsSampleOf(parameters.Format.Type, *parameters.NoData);
    if (FitsInt32(parameters.Format.Type)) {
      cells.IntNoData = static_cast<std::int32_t>(noData);
    } else {
      cells.RealNoData = noData;
    }
  }
  return cells;
}

int ThreadCount(const PipelineLayout& layout) {
  if (layout.Threads > 0) return layout.Threads;
  const unsigned cores = std::thread::hardware_concurrency();
  // Beyond a few threads the disk, not the formatting, sets the pace.
  return static_cast<int>(std::clamp(cores, 1u, 4u));
}

// Lines of no samples: the document is the header and one line end per line.
void WriteEmptyLines(OutputSink& file, std::int32_t lines, const ConversionProgress& progress,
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
template <typename Sample>
void WriteDocument(OutputSink& file, const ConversionParameters& parameters,
                   SampleSource<Sample>& source, const ConversionProgress& progress,
                   const PipelineLayout& layout, const std::string& whatStopped) {
  const FrameSize frame = parameters.Frame;
  const CellFormat cells = CellFormatOf(parameters);
  const std::string header =
      FormatHeader(frame.Columns, frame.Lines, parameters.XllCorner(), parameters.YllCorner(),
                   parameters.CellSize(), parameters.NoDataValue.value_or(kDefaultNoDataText));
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
  // A part never exceeds its block, so its room is never reckoned for more
  // samples than there are.
  const std::size_t partSamples = std::clamp<std::size_t>(layout.PartSamples, 1, blockSamples);
  // The blocks and their memory outlive the pipeline, whose threads may still
  // hold parts of them when a failure unwinds. All blocks lie in one large
  // mapping: on a virtual machine the first touch of each small page costs
  // more than formatting the samples it holds.
  std::vector<Block<Sample>> blocks(kBlocksInFlight);
  LargeMemory memory;
  FormattingPipeline<Sample> pipeline(source, parameters, cells, partSamples, ThreadCount(layout));
  const std::size_t sampleBytes = blockSamples * sizeof(Sample);
  // Whole cache lines a block, so every block's samples stay aligned.
  const std::size_t blockBytes = (sampleBytes + pipeline.TextRoom(blockSamples) + 63) / 64 * 64;
  memory = LargeMemory(blockBytes * blocks.size());
  if (!memory) {
    throw ConversionError("not enough memory to write output file " +
                          DescribeFile(parameters.OutputPath));
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    blocks[i].samples = reinterpret_cast<Sample*>(memory.Data() + i * blockBytes);
    blocks[i].text = memory.Data() + i * blockBytes + sampleBytes;
    blocks[i].parts.resize(pipeline.Parts(blockSamples));
    blocks[i].wide.resize(pipeline.Parts(blockSamples));
  }

  std::uint64_t submitted = 0;
  std::deque<Block<Sample>*> inFlight;
  const auto submit = [&](Block<Sample>& block) {
    block.first = submitted;
    block.count = static_cast<std::size_t>(std::min<std::uint64_t>(blockSamples, total - submitted));
    submitted += block.count;
    pipeline.Submit(block);
    inFlight.push_back(&block);
  };
  for (Block<Sample>& block : blocks) {
    if (submitted < total) submit(block);
  }
  std::uint64_t written = 0;
  while (!inFlight.empty()) {
    Block<Sample>& block = *inFlight.front();
    inFlight.pop_front();
    pipeline.WaitFormatted(block, whatStopped);
    for (std::size_t part = 0; part < pipeline.Parts(block.count); ++part) {
      file.Write(block.parts[part].data(), block.parts[part].size());
    }
    written += block.count;
    ReportProgress(progress, written, total, whatStopped);
    if (submitted < total) submit(block);
  }
}

}  // namespace

namespace {

// A header readers cannot take ("-inf") is never written, whichever program
// settled its numbers.
void CheckGeoreference(const ConversionParameters& parameters) {
  if (const auto problem = GeoreferenceProblem(parameters)) {
    throw ConversionError("the grid of " + DescribeFile(parameters.InputPath) +
                          " cannot be written: " + *problem);
  }
}

template <typename Sample>
void WriteGrid(const ConversionParameters& parameters, const SampleGrid<Sample>& grid,
               const ConversionProgress& progress, const PipelineLayout& layout) {
  const FrameSize frame = parameters.Frame;
  CheckFrameSize(frame, "the frame size for output file " + DescribeFile(parameters.OutputPath));
  CheckGeoreference(parameters);
  if (grid.Lines() < static_cast<std::size_t>(frame.Lines)) {
    throw std::logic_error("WriteAsciiGrid called with a grid smaller than the frame");
  }
  GridSource<Sample> source(grid);
  AtomicOutputFile file(parameters.OutputPath, "output file",
                        ReplaceOptions{.Sync = parameters.SyncToDisk});
  WriteDocument(file, parameters, source, progress, layout,
                "writing output file " + DescribeFile(parameters.OutputPath) + " stopped");
  file.Commit();
}

}  // namespace

void WriteAsciiGrid(const ConversionParameters& parameters, const IntGrid& grid,
                    const ConversionProgress& progress, const PipelineLayout& layout) {
  WriteGrid(parameters, grid, progress, layout);
}

void WriteAsciiGrid(const ConversionParameters& parameters, const RealGrid& grid,
                    const ConversionProgress& progress, const PipelineLayout& layout) {
  WriteGrid(parameters, grid, progress, layout);
}

void ConvertRawFile(const ConversionParameters& parameters, const ConversionProgress& progress,
                    const PipelineLayout& layout) {
  CheckGeoreference(parameters);
  RawSampleReader reader(parameters.InputPath, parameters.Frame, parameters.Format);
  std::unique_ptr<OutputSink> sink;
  if (parameters.ToStandardOutput) {
    sink = std::make_unique<StandardOutput>();
  } else {
    sink = std::make_unique<AtomicOutputFile>(parameters.OutputPath, "output file",
                                              ReplaceOptions{.Sync = parameters.SyncToDisk});
  }
  OutputSink& file = *sink;
  const std::string whatStopped =
      "conversion of raw file " + DescribeFile(parameters.InputPath) + " stopped; " +
      (parameters.ToStandardOutput
           ? std::string("the grid on standard output is incomplete")
           : "output file " + DescribeFile(parameters.OutputPath) + " not written");
  if (FitsInt32(parameters.Format.Type)) {
    RawFileSource<std::int32_t> source(reader);
    WriteDocument(file, parameters, source, progress, layout, whatStopped);
  } else {
    RawFileSource<double> source(reader);
    WriteDocument(file, parameters, source, progress, layout, whatStopped);
  }
  file.Commit();
}

}  // namespace tarnelo
