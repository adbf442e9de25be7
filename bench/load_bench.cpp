// What the desktop program's picture costs: loading a DEM into the grid with
// and without keeping the reduced copy it is drawn from, and drawing it.
//
//   load_bench [--benchmark_...] DEM.raw LINES COLUMNS
//
// The DEM is a 4-byte raw file (bench/compare.sh makes
// build/bench-data/int32_cm_4000_m4.raw, 4000 x 4000). Loading is timed the
// way the desktop program loads; the copy may cost a few per cent at most.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "grid.h"
#include "relief_preview.h"

namespace {

std::string dem;
tarnelo::FrameSize frame;

void Load(benchmark::State& state) {
  const bool withCopy = state.range(0) != 0;
  for (auto _ : state) {
    tarnelo::ReliefPreview preview(withCopy ? frame : tarnelo::FrameSize{});
    auto grid = tarnelo::ReadRawGrid(
        dem, frame, tarnelo::SampleType::Int32,
        withCopy ? tarnelo::LoadedSamples([&preview](std::uint64_t first, std::size_t count,
                                                     const std::int32_t* samples) {
          preview.Take(first, count, samples);
        })
                 : tarnelo::LoadedSamples());
    benchmark::DoNotOptimize(grid->Samples());
    benchmark::DoNotOptimize(preview.Empty());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(frame.Lines) * frame.Columns);
}
BENCHMARK(Load)->ArgName("copy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void Draw(benchmark::State& state) {
  auto grid = tarnelo::ReadRawGrid(dem, frame, tarnelo::SampleType::Int32);
  tarnelo::ReliefPreview preview(frame);
  preview.Take(0, static_cast<std::size_t>(frame.Lines) * static_cast<std::size_t>(frame.Columns),
               grid->Samples());
  const auto range = tarnelo::ScanValueRange(*grid, frame.Lines, frame.Columns);
  for (auto _ : state) benchmark::DoNotOptimize(tarnelo::DrawRelief(preview, *range).Pixels.data());
}
BENCHMARK(Draw)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 4) {
    std::cerr << "usage: load_bench [--benchmark_...] DEM.raw LINES COLUMNS\n";
    return 2;
  }
  dem = argv[1];
  frame = {std::atoi(argv[2]), std::atoi(argv[3])};
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
