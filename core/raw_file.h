// The raw DEM file read front to back in blocks of samples, for conversions
// that must not hold the whole grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion_parameters.h"
#include "errors.h"
#include "file_io.h"

namespace tarnelo {

// Refuses, before anything is read, a raw file shorter than the frame needs;
// the message names the file, both sizes and what to check. A file without a
// fixed size (a pipe) is let through and checked as it is read.
void CheckRawFileSize(const InputFile& file, FrameSize frame, int sampleBytes);

// The raw file gave out before the frame was read, though its size sufficed.
ConversionError RawFileEnded(const std::string& path, std::int64_t line);

class RawSampleReader {
 public:
  // Opens and size-checks the raw file.
  RawSampleReader(const std::string& path, FrameSize frame, int sampleBytes);

  // The next `count` samples in file order, lines one after the other,
  // widened to signed 32 bits (2-byte samples are unsigned).
  void Read(std::int32_t* out, std::size_t count);

  // Size of the raw file in bytes; -1 when it has none (a pipe).
  std::int64_t FileSize() const { return file_.Size(); }

 private:
  InputFile file_;
  FrameSize frame_;
  int sampleBytes_;
  std::uint64_t samplesRead_ = 0;
  std::vector<std::uint16_t> words_;
};

}  // namespace tarnelo
