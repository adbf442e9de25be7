// Throughput of the ASCII grid writer on a 4000 x 4000 terrain-like grid in
// centimetres, against a naive fprintf("%.6f\t") writer, in the same run; and
// of the sample formatter alone, into a reused buffer, so that its speed is
// seen without the disk's.
//   build/release/bench/writer_bench
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ascii_grid_writer.h"
#include "conversion_state.h"

namespace {

constexpr std::int32_t kSide = 4000;

tarnelo::ConversionState& Terrain() {
  static tarnelo::ConversionState state = [] {
    tarnelo::ConversionState s;
    s.LineCount = s.ColumnCount = kSide;
    s.Grid = tarnelo::AllocIntGrid(kSide, kSide);
    for (std::int32_t i = 0; i < kSide; ++i)
      for (std::int32_t j = 0; j < kSide; ++j)
        (*s.Grid)[i][j] = static_cast<std::int32_t>(
            120000 + 80000 * std::sin(i * 0.003) * std::cos(j * 0.002) + (i * 7 + j * 13) % 500);
    s.ScaleDivisor = 100;
    char folder[] = "/tmp/tarnelo-bench-XXXXXX";
    s.OutputPath = std::string(mkdtemp(folder)) + "/out.asc";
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
  for (auto _ : run) s.WriteAsciiGrid(500000, 2000000, 30);
  Report(run, s.OutputPath);
}
BENCHMARK(BM_WriteAsciiGrid)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// One grid line at a time, as the writers call it; the buffer stays in cache.
void BM_FormatSamples(benchmark::State& run) {
  auto& s = Terrain();
  const auto divisor = static_cast<std::int32_t>(run.range(0));
  std::vector<char> text(static_cast<std::size_t>(kSide) * tarnelo::kMaxSampleChars);
  std::int64_t bytes = 0;
  for (auto _ : run) {
    for (std::int32_t i = 0; i < kSide; ++i) {
      char* end = tarnelo::FormatSamples(text.data(), (*s.Grid)[i], kSide, divisor);
      bytes += end - text.data();
      benchmark::DoNotOptimize(text.data());
    }
  }
  run.SetItemsProcessed(run.iterations() * std::int64_t{kSide} * kSide);
  run.SetBytesProcessed(bytes);
}
BENCHMARK(BM_FormatSamples)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_NaiveFprintfWriter(benchmark::State& run) {
  auto& s = Terrain();
  for (auto _ : run) {
    std::FILE* f = std::fopen(s.OutputPath.c_str(), "wb");
    std::fprintf(f, "ncols %d\r\nnrows %d\r\nxllcorner %f\r\nyllcorner %f\r\ncellsize %f\r\n"
                    "nodata_value -9999.9999\r\n",
                 s.ColumnCount, s.LineCount, 500000.0, 2000000.0, 30.0);
    for (std::int32_t i = 0; i < s.LineCount; ++i) {
      for (std::int32_t j = 0; j < s.ColumnCount; ++j)
        std::fprintf(f, "%.6f\t", static_cast<double>((*s.Grid)[i][j]) / s.ScaleDivisor);
      std::fputs("\r\n", f);
    }
    std::fclose(f);
  }
  Report(run, s.OutputPath);
}
BENCHMARK(BM_NaiveFprintfWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
