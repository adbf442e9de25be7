// Reads a headerless raw DEM: LineCount lines of ColumnCount little-endian
// samples, 2-byte unsigned or 4-byte signed.
#include <bit>
#include <cstring>

#include "conversion_state.h"
#include "errors.h"
#include "file_io.h"
#include "number_text.h"
#include "raw_file.h"

namespace tarnelo {

namespace {

// The file is little-endian whatever the host is.
void LittleEndianToHost(std::int32_t* samples, std::size_t count) {
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = 0; i < count; ++i) {
      const auto u = static_cast<std::uint32_t>(samples[i]);
      samples[i] = static_cast<std::int32_t>((u >> 24) | ((u >> 8) & 0xFF00u) |
                                             ((u << 8) & 0xFF0000u) | (u << 24));
    }
  } else {
    (void)samples;
    (void)count;
  }
}

// The shifts work on a promoted int, and the cast drops what lies above 16 bits: 0x1234 gives
// 0x123412, then 0x3412.
std::uint16_t LittleEndianToHost(std::uint16_t sample) {
  if constexpr (std::endian::native == std::endian::big) {
    return static_cast<std::uint16_t>((sample >> 8) | (sample << 8));
  } else {
    return sample;
  }
}

// A short read counts as the end of the file; `line` counts from 0 and only serves the message.
void ReadLine(InputFile& file, void* row, std::size_t bytes, std::int32_t line) {
  if (file.Read(row, bytes) != bytes) throw RawFileEnded(file.Path(), line);
}

}  // namespace

// Loads the whole file into Grid, a line per read. 2-byte samples pass through WordGrid and are
// widened afterwards; 4-byte samples are read straight into their final rows and put into host
// order there.
void ConversionState::LoadRawGrid(int width) {
  const int sampleBytes = width == 2 ? 2 : 4;
  CheckFrameSize(LineCount, ColumnCount, "the frame size for raw file " + DescribeFile(InputPath));
  InputFile file(InputPath, "raw file");

  // Widened before multiplying, so a long line cannot overflow an int. The frame check above must
  // come first, since a negative ColumnCount would turn into a huge length here.
  const std::uint64_t lineBytes = static_cast<std::uint64_t>(ColumnCount) * sampleBytes;
  // Done before the grids are allocated, so a file that is too short costs no memory.
  CheckRawFileSize(file, FrameSize{LineCount, ColumnCount}, sampleBytes);

  const auto outOfMemory = [&] {
    return ConversionError("not enough memory for " + IntToStr(LineCount) + " x " +
                           IntToStr(ColumnCount) + " samples");
  };
  // Built aside and handed over only when complete: a failed load leaves no grid.
  std::unique_ptr<IntGrid> grid;
  if (sampleBytes == 2) {
    // Both grids exist at once during this branch, so it needs 6 bytes a sample at its peak,
    // against 4 in the other branch.
    WordGrid = AllocWordGrid(ColumnCount, LineCount);
    if (!WordGrid) throw outOfMemory();
    grid = AllocIntGrid(ColumnCount, LineCount);
    if (!grid) {
      // WordGrid is a member, so leaving by an exception does not release it; each way out of this
      // branch after its allocation has to free it.
      FreeWordGrid(WordGrid);
      throw outOfMemory();
    }
    try {
      for (std::int32_t i = 0; i < LineCount; ++i) ReadLine(file, (*WordGrid)[i], lineBytes, i);
    } catch (...) {
      FreeWordGrid(WordGrid);
      // Rethrown unchanged, so the caller still learns the line or the read error.
      throw;
    }
    for (std::int32_t i = 0; i < LineCount; ++i) {
      const std::uint16_t* words = (*WordGrid)[i];
      std::int32_t* samples = (*grid)[i];
      for (std::int32_t j = 0; j < ColumnCount; ++j) samples[j] = LittleEndianToHost(words[j]);
    }
    FreeWordGrid(WordGrid);
  } else {
    grid = AllocIntGrid(ColumnCount, LineCount);
    if (!grid) throw outOfMemory();
    for (std::int32_t i = 0; i < LineCount; ++i) {
      ReadLine(file, (*grid)[i], lineBytes, i);
      LittleEndianToHost((*grid)[i], static_cast<std::size_t>(ColumnCount));
    }
  }
  Grid = std::move(grid);
}

}  // namespace tarnelo
