// Throughput of the ASCII grid writer on a 4000 x 4000 terrain-like grid in
// centimetres, written from memory as the desktop program does, against a
// naive fprintf("%.6f\t") writer, in the same run; and of the cell formatter
// alone, for integer and real samples, into a reused buffer, so that its
// speed is seen without the disk's.
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNELO_BUILD_BENCH=ON
//     -DTARNELO_BUILD_GUI=OFF -DTARNELO_BUILD_TESTS=OFF
//   cmake --build build/bench --target writer_bench && build/bench/bench/writer_bench
// The files go to a fresh folder under $TMPDIR (or /tmp), removed at the end.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "ascii_grid_text.h"
#include "conversion_parameters.h"
#include "conversion_state.h"

namespace {

constexpr std::int32_t kSide = 4000;
constexpr tarnelo::LengthUnit kUnit = tarnelo::LengthUnit::Centimetre;

// The folder every output goes to; set by main before any benchmark runs.
std::string outputFolder;

// A folder of its own, removed with everything in it when main returns, also
// after a failed benchmark, so repeated runs leave nothing in /tmp.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tarnelo-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "writer_bench: cannot create a folder like %s: %s\n", pattern.c_str(),
                   std::strerror(errno));
      std::exit(1);
    }
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

std::string OutputPath() { return outputFolder + "/out.asc"; }

tarnelo::ConversionState& Terrain() {
  static tarnelo::ConversionState state = [] {
    tarnelo::ConversionState s;
    s.LineCount = s.ColumnCount = kSide;
    s.Grid = tarnelo::AllocIntGrid(kSide, kSide);
    for (std::int32_t i = 0; i < kSide; ++i)
      for (std::int32_t j = 0; j < kSide; ++j)
        (*s.Grid)[i][j] = static_cast<std::int32_t>(
            120000 + 80000 * std::sin(i * 0.003) * std::cos(j * 0.002) + (i * 7 + j * 13) % 500);
    s.ScaleDivisor = kUnit;
    s.OutputPath = OutputPath();
    return s;
  }();
  return state;
}

std::int64_t FileSize(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_size : 0;
}

void Report(benchmark::State& run, const std::string& path) {
  run.SetItemsProcessed(run.iterations() * std::int64_t{kSide} * kSide);
  run.SetBytesProcessed(run.iterations() * FileSize(path));
  std::remove(path.c_str());
}

void BM_WriteAsciiGrid(benchmark::State& run) {
  auto& s = Terrain();
  tarnelo::ConversionParameters parameters = s.Parameters(tarnelo::SampleType::Int32);
  parameters.Placement = tarnelo::GridPlacement::LowerLeft(500000, 2000000, 30);
  try {
    for (auto _ : run) s.WriteAsciiGrid(parameters);
  } catch (const std::exception& error) {
    // A full disk must not end the program before the folder is removed.
    run.SkipWithError(error.what());
    return;
  }
  Report(run, parameters.OutputPath);
}
BENCHMARK(BM_WriteAsciiGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

// One grid line at a time, as the writers call it; the buffer stays in cache.
void BM_FormatIntCells(benchmark::State& run) {
  auto& s = Terrain();
  tarnelo::CellFormat format;
  format.Divisor = static_cast<std::int32_t>(run.range(0));
  std::vector<char> text(static_cast<std::size_t>(kSide) * tarnelo::CommonCellRoom(6));
  std::int64_t bytes = 0;
  for (auto _ : run) {
    for (std::int32_t i = 0; i < kSide; ++i) {
      char* end = tarnelo::FormatCells(text.data(), text.data() + text.size(), (*s.Grid)[i],
                                       kSide, format);
      bytes += end - text.data();
      benchmark::DoNotOptimize(text.data());
    }
  }
  run.SetItemsProcessed(run.iterations() * std::int64_t{kSide} * kSide);
  run.SetBytesProcessed(bytes);
}
BENCHMARK(BM_FormatIntCells)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same terrain in metres as 4-byte floats hold it, measured and formatted
// one line at a time at six decimals, as the writer does with real samples.
void BM_FormatRealCells(benchmark::State& run) {
  auto& s = Terrain();
  std::vector<double> metres(static_cast<std::size_t>(kSide) * kSide);
  for (std::int32_t i = 0; i < kSide; ++i)
    for (std::int32_t j = 0; j < kSide; ++j)
      metres[static_cast<std::size_t>(i) * kSide + j] = static_cast<float>((*s.Grid)[i][j] / 100.0);
  const tarnelo::CellFormat format;
  std::vector<char> text;
  std::int64_t bytes = 0;
  for (auto _ : run) {
    for (std::int32_t i = 0; i < kSide; ++i) {
      const double* line = metres.data() + static_cast<std::size_t>(i) * kSide;
      const tarnelo::CellsRoom room = tarnelo::MeasureCells(line, kSide, format);
      if (text.size() < room.Bytes) text.resize(room.Bytes);
      char* end = tarnelo::FormatCells(text.data(), text.data() + text.size(), line, room.Cells,
                                       format);
      bytes += end - text.data();
      benchmark::DoNotOptimize(text.data());
    }
  }
  run.SetItemsProcessed(run.iterations() * std::int64_t{kSide} * kSide);
  run.SetBytesProcessed(bytes);
}
BENCHMARK(BM_FormatRealCells)->Unit(benchmark::kMillisecond);

void BM_NaiveFprintfWriter(benchmark::State& run) {
  auto& s = Terrain();
  const double divisor = tarnelo::UnitDivisor(kUnit);
  const std::string path = OutputPath();
  for (auto _ : run) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
      run.SkipWithError(("cannot create " + path + ": " + std::strerror(errno)).c_str());
      return;
    }
    std::fprintf(f, "ncols %d\r\nnrows %d\r\nxllcorner %f\r\nyllcorner %f\r\ncellsize %f\r\n"
                    "nodata_value -9999.9999\r\n",
                 s.ColumnCount, s.LineCount, 500000.0, 2000000.0, 30.0);
    for (std::int32_t i = 0; i < s.LineCount; ++i) {
      for (std::int32_t j = 0; j < s.ColumnCount; ++j)
        std::fprintf(f, "%.6f\t", static_cast<double>((*s.Grid)[i][j]) / divisor);
      std::fputs("\r\n", f);
    }
    if (std::fclose(f) != 0) {
      run.SkipWithError(("cannot write " + path + ": " + std::strerror(errno)).c_str());
      return;
    }
  }
  Report(run, path);
}
BENCHMARK(BM_NaiveFprintfWriter)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Three seconds a benchmark unless the command line says otherwise: a
  // MinTime() on the benchmarks would override --benchmark_min_time.
  std::vector<char*> arguments(argv, argv + argc);
  std::string defaultMinTime = "--benchmark_min_time=3";
  if (std::none_of(arguments.begin(), arguments.end(), [](const char* argument) {
        return std::string_view(argument).starts_with("--benchmark_min_time");
      })) {
    arguments.insert(arguments.begin() + 1, defaultMinTime.data());
  }
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  const ScratchFolder folder;
  outputFolder = folder.Path();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
