/*
 * Reads little-endian samples of 2 or 4 bytes front to back from a raw file and hands them out as
 * signed 32-bit integers. Constructing a reader checks the frame, opens the file and compares its
 * size with what the frame needs, in that order. Read then goes on where the previous call
 * stopped, and its running count of samples serves to name the line in which a file gives out.
 */
#include "raw_file.h"

#include <bit>

#include "conversion_state.h"
#include "number_text.h"

namespace tarnelo {

namespace {

std::string CountText(std::uint64_t count, const char* unit) {
  return IntToStr(static_cast<std::int64_t>(count)) + " " + unit + (count == 1 ? "" : "s");
}

std::uint32_t FromLittleEndian(std::uint32_t u) {
  if constexpr (std::endian::native == std::endian::big) {
    // Reverses the four bytes: 0x11223344 becomes 0x44332211.
    return (u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24);
  } else {
    return u;
  }
}

std::uint16_t FromLittleEndian(std::uint16_t u) {
  if constexpr (std::endian::native == std::endian::big) {
    return static_cast<std::uint16_t>((u >> 8) | (u << 8));
  } else {
    return u;
  }
}

}  // namespace

void CheckRawFileSize(const InputFile& file, FrameSize frame, int sampleBytes) {
  ConversionParameters shape;
  shape.Frame = frame;
  shape.SampleBytes = sampleBytes;
  const std::uint64_t needed = shape.RawBytes();
  const std::int64_t size = file.Size();
  // A longer file passes: 100 lines of 200 columns at 2 bytes need 40000 bytes, so 39999 is
  // refused and 40001 accepted.
  if (size < 0 || static_cast<std::uint64_t>(size) >= needed) return;
  throw ConversionError("raw file " + DescribeFile(file.Path()) + " is too short: it holds " +
                        CountText(static_cast<std::uint64_t>(size), "byte") + ", but a frame of " +
                        CountText(static_cast<std::uint64_t>(frame.Lines), "line") + " x " +
                        CountText(static_cast<std::uint64_t>(frame.Columns), "column") + " of " +
                        IntToStr(sampleBytes) + "-byte samples needs " + CountText(needed, "byte") +
                        ". Check the frame size and the sample width.");
}

ConversionError RawFileEnded(const std::string& path, std::int64_t line) {
  return ConversionError("raw file " + DescribeFile(path) + " ended in line " + IntToStr(line) +
                         " while it was read; was it changed meanwhile?");
}

namespace {

// Negative counts are refused before the file is even opened.
const std::string& WithFrameChecked(const std::string& path, FrameSize frame) {
  CheckFrameSize(frame.Lines, frame.Columns, "the frame size for raw file " + DescribeFile(path));
  return path;
}

}  // namespace

// A sample width other than 2 is taken as 4, and the size check uses the width so settled.
RawSampleReader::RawSampleReader(const std::string& path, FrameSize frame, int sampleBytes)
    : file_(WithFrameChecked(path, frame), "raw file"),
      frame_(frame),
      sampleBytes_(sampleBytes == 2 ? 2 : 4) {
  CheckRawFileSize(file_, frame_, sampleBytes_);
}

void RawSampleReader::Read(std::int32_t* out, std::size_t count) {
  const std::size_t bytes = count * static_cast<std::size_t>(sampleBytes_);
  void* target = out;
  if (sampleBytes_ == 2) {
    // The buffer grows but never shrinks, so blocks of equal size allocate once.
    if (words_.size() < count) words_.resize(count);
    target = words_.data();
  }
  const std::size_t got = file_.Read(target, bytes);
  if (got != bytes) {
    const std::uint64_t reached = samplesRead_ + got / static_cast<std::size_t>(sampleBytes_);
    throw RawFileEnded(file_.Path(), static_cast<std::int64_t>(
                                         frame_.Columns > 0 ? reached / frame_.Columns : 0));
  }
  if (sampleBytes_ == 2) {
    // Widening from an unsigned type keeps 0xFFFF as 65535, not -1.
    for (std::size_t i = 0; i < count; ++i) out[i] = FromLittleEndian(words_[i]);
  } else if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = 0; i < count; ++i) {
      out[i] = static_cast<std::int32_t>(FromLittleEndian(static_cast<std::uint32_t>(out[i])));
    }
  }
  samplesRead_ += count;
}

}  // namespace tarnelo
