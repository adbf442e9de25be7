// The raw DEM file: no header, lines one after the other, each a line of
// little-endian samples of one type. Every reader of raw samples goes through
// RawSampleReader, which decodes them to signed 32 bits.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "errors.h"
#include "frame_size_file.h"
#include "input_file.h"
#include "progress.h"

namespace tarnelo {

// The kinds of sample a raw file can hold.
enum class SampleType {
  UInt16,  // 2 bytes, unsigned
  Int32,   // 4 bytes, signed two's complement
};

std::size_t BytesPerSample(SampleType type);
bool IsSigned(SampleType type);

// Bytes the raw file must hold at least; 0 for a negative frame.
std::uint64_t RawBytes(FrameSize frame, SampleType type);

// Refuses, before anything is read, a raw file shorter than the frame needs;
// the message names the file, both sizes and what to check. A file without a
// fixed size (a pipe) is let through and checked as it is read.
void CheckRawFileSize(const InputFile& file, FrameSize frame, SampleType type);

// The raw file gave out before the frame was read, though its size sufficed.
ConversionError RawFileEnded(const std::string& path, std::int64_t line);

struct ValueRange {
  std::int32_t Minimum;
  std::int32_t Maximum;
};

// Widens `range` (or starts it) to take in `count` > 0 samples.
void IncludeInRange(std::optional<ValueRange>& range, const std::int32_t* samples,
                    std::size_t count);

class RawSampleReader {
 public:
  // Opens and size-checks the raw file; a negative frame is refused before
  // the file is opened.
  RawSampleReader(const std::string& path, FrameSize frame, SampleType type);

  // Samples first .. first + count - 1 of the file (lines one after the
  // other), decoded to signed 32 bits, into `out`. Several threads may read
  // at once: each read has its own position. A file that can only be read
  // front to back (a pipe) is read in order, each call waiting for the one
  // before it.
  void Read(std::uint64_t first, std::size_t count, std::int32_t* out);

  // Ends the waiting of calls queued on a file read in order: they fail.
  void Abandon() noexcept;

  // Size of the raw file in bytes; -1 when it has none (a pipe).
  std::int64_t FileSize() const { return file_.Size(); }
  const std::string& Path() const { return file_.Path(); }

 private:
  std::size_t ReadInTurn(void* data, std::size_t bytes, std::uint64_t offset);

  InputFile file_;
  FrameSize frame_;
  SampleType type_;
  // For files read in order: where the next read starts.
  std::mutex turnMutex_;
  std::condition_variable turn_;
  std::uint64_t position_ = 0;
  bool stopped_ = false;
};

// Smallest and largest sample of the raw file, read through once; nothing
// when the frame holds no sample. A short file is refused as by the
// conversion.
std::optional<ValueRange> ScanRawFile(const std::string& path, FrameSize frame, SampleType type,
                                      const ConversionProgress& progress = {});

}  // namespace tarnelo
