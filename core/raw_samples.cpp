/*
 * Reads blocks of raw samples, 2-byte unsigned or 4-byte signed, as signed 32-bit integers, and
 * finds the range of values in a whole file. Read puts a block's bytes at the end of the caller's
 * own buffer, and DecodeInPlace spreads them out from the front. Where the file has positions a
 * block is read at its offset; where it has none, ReadInTurn makes callers wait until the blocks
 * before theirs have been taken. A short read, a failed read or Abandon ends that waiting for
 * good. ScanRawFile drives a reader from the first sample to the last.
 */
#include "raw_samples.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "number_text.h"

namespace tarnelo {

// A type without a case here takes 4 bytes, so a new type of another width needs its own.
std::size_t BytesPerSample(SampleType type) {
  switch (type) {
    case SampleType::UInt16: return 2;
    case SampleType::Int32: return 4;
  }
  return 4;
}

bool IsSigned(SampleType type) { return type != SampleType::UInt16; }

std::uint64_t RawBytes(FrameSize frame, SampleType type) {
  // Cast to unsigned, a negative count would become enormous; 0 bytes is returned instead.
  // CheckRawFileSize then passes a file of any size, so the frame itself must be checked before.
  if (frame.Lines < 0 || frame.Columns < 0) return 0;
  return static_cast<std::uint64_t>(frame.Lines) * static_cast<std::uint64_t>(frame.Columns) *
         BytesPerSample(type);
}

void CheckRawFileSize(const InputFile& file, FrameSize frame, SampleType type) {
  const std::uint64_t needed = RawBytes(frame, type);
  const std::int64_t size = file.Size();
  if (size < 0 || static_cast<std::uint64_t>(size) >= needed) return;
  throw ConversionError("raw file " + DescribeFile(file.Path()) + " is too short: it holds " +
                        CountText(static_cast<std::uint64_t>(size), "byte") + ", but a frame of " +
                        CountText(static_cast<std::uint64_t>(frame.Lines), "line") + " x " +
                        CountText(static_cast<std::uint64_t>(frame.Columns), "column") + " of " +
                        IntToStr(static_cast<std::int64_t>(BytesPerSample(type))) +
                        "-byte samples needs " + CountText(needed, "byte") +
                        ". Check the frame size and the sample width.");
}

ConversionError RawFileEnded(const std::string& path, std::int64_t line) {
  return ConversionError("raw file " + DescribeFile(path) + " ended in line " + IntToStr(line) +
                         " while it was read; was it changed meanwhile?");
}

// Widens `range` to take in the block: 5 to 9 with samples 3 and 7 becomes 3 to 9. An unset range
// starts from the first sample, so `count` must then be at least 1.
void IncludeInRange(std::optional<ValueRange>& range, const std::int32_t* samples,
                    std::size_t count) {
  if (!range) range = ValueRange{samples[0], samples[0]};
  // Values, not positions, so the loop vectorises.
  std::int32_t low = range->Minimum;
  std::int32_t high = range->Maximum;
  for (std::size_t i = 0; i < count; ++i) {
    low = std::min(low, samples[i]);
    high = std::max(high, samples[i]);
  }
  range = ValueRange{low, high};
}

namespace {

template <typename T>
T FromLittleEndian(T value) {
  if constexpr (std::endian::native == std::endian::big) {
    if constexpr (sizeof(T) == 2) return static_cast<T>(__builtin_bswap16(static_cast<std::uint16_t>(value)));
    if constexpr (sizeof(T) == 4) return static_cast<T>(__builtin_bswap32(static_cast<std::uint32_t>(value)));
  }
  return value;
}

// The file's bytes of `count` samples of type T lie at the end of the storage
// of `out`; they are decoded front to back into place. A narrower sample's
// bytes always lie at or after its decoded place, and each chunk is copied
// aside before its places are written, so nothing is overwritten before it
// is read, and no second buffer of the whole size is needed.
template <typename T>
void DecodeInPlace(std::int32_t* out, std::size_t count) {
  if constexpr (sizeof(T) == sizeof(std::int32_t) && std::endian::native == std::endian::little) {
    (void)out;
    (void)count;
  } else {
    // Two thousand and forty-eight 2-byte samples start at byte 4096 of 8192. The first chunk is
    // written to bytes 0 to 4095, short of the second chunk's source at 6144.
    const auto* raw =
        reinterpret_cast<const unsigned char*>(out) + count * sizeof(std::int32_t) - count * sizeof(T);
    constexpr std::size_t kChunk = 1024;
    T chunk[kChunk];
    for (std::size_t i = 0; i < count; i += kChunk) {
      const std::size_t n = std::min(kChunk, count - i);
      std::memcpy(chunk, raw + i * sizeof(T), n * sizeof(T));
      for (std::size_t k = 0; k < n; ++k) out[i + k] = static_cast<std::int32_t>(FromLittleEndian(chunk[k]));
    }
  }
}

// Negative counts are refused before the file is even opened.
const std::string& WithFrameChecked(const std::string& path, FrameSize frame) {
  CheckFrameSize(frame, "the frame size for raw file " + DescribeFile(path));
  return path;
}

}  // namespace

RawSampleReader::RawSampleReader(const std::string& path, FrameSize frame, SampleType type)
    : file_(WithFrameChecked(path, frame), "raw file"), frame_(frame), type_(type) {
  CheckRawFileSize(file_, frame_, type_);
}

// `out` needs room for `count` 32-bit integers whatever the sample width, because it also holds
// the undecoded bytes. `first` counts samples from the start of the frame, not bytes.
void RawSampleReader::Read(std::uint64_t first, std::size_t count, std::int32_t* out) {
  const std::size_t width = BytesPerSample(type_);
  const std::size_t bytes = count * width;
  const std::uint64_t offset = first * width;
  // Four 2-byte samples fill the last 8 of the buffer's 16 bytes.
  void* raw = reinterpret_cast<char*>(out) + count * sizeof(std::int32_t) - bytes;
  const std::size_t got =
      file_.HasPositions() ? file_.ReadAt(raw, bytes, offset) : ReadInTurn(raw, bytes, offset);
  if (got != bytes) {
    // Starts from this block's own position, so the line named is right even when blocks are read
    // out of order.
    const std::uint64_t reached = first + got / width;
    const auto columns = static_cast<std::uint64_t>(frame_.Columns);
    throw RawFileEnded(file_.Path(), static_cast<std::int64_t>(columns > 0 ? reached / columns : 0));
  }
  // There is no default: a type without a case would leave `out` undecoded.
  switch (type_) {
    case SampleType::UInt16: DecodeInPlace<std::uint16_t>(out, count); break;
    case SampleType::Int32: DecodeInPlace<std::int32_t>(out, count); break;
  }
}

// The lock is held during the read itself, so one caller at a time uses the file. Blocks must
// follow each other without gaps: a caller whose offset is never reached waits until the reader is
// stopped.
std::size_t RawSampleReader::ReadInTurn(void* data, std::size_t bytes, std::uint64_t offset) {
  std::unique_lock lock(turnMutex_);
  turn_.wait(lock, [&] { return stopped_ || position_ == offset; });
  // Checked before the position counts, so nothing is read after a stop. For a block that is not
  // empty, Read turns the 0 into RawFileEnded.
  if (stopped_) return 0;
  std::size_t got = 0;
  try {
    got = file_.Read(data, bytes);
  } catch (...) {
    // Without this the callers waiting for later offsets would never wake, as position_ no longer
    // moves.
    stopped_ = true;
    turn_.notify_all();
    throw;
  }
  position_ += got;
  // A file that ended early ends every read after this one too.
  if (got != bytes) stopped_ = true;
  // Wakes all waiters, since only the one whose offset matches can go on and notify_one might pick
  // another.
  turn_.notify_all();
  return got;
}

// Releases callers waiting in ReadInTurn when the blocks before theirs will not be read. It waits
// for a read in progress, which holds the same mutex.
void RawSampleReader::Abandon() noexcept {
  {
    std::lock_guard lock(turnMutex_);
    stopped_ = true;
  }
  turn_.notify_all();
}

std::optional<ValueRange> ScanRawFile(const std::string& path, FrameSize frame, SampleType type,
                                      const ConversionProgress& progress) {
  RawSampleReader reader(path, frame, type);
  const std::uint64_t total =
      static_cast<std::uint64_t>(frame.Lines) * static_cast<std::uint64_t>(frame.Columns);
  // Comes after the reader is built, so a missing file is still reported for an empty frame. It
  // also keeps IncludeInRange from seeing an empty block.
  if (total == 0) return std::nullopt;
  constexpr std::uint64_t kBlockSamples = std::uint64_t{1} << 16;
  std::vector<std::int32_t> samples(static_cast<std::size_t>(std::min(total, kBlockSamples)));
  std::optional<ValueRange> range;
  for (std::uint64_t done = 0; done < total;) {
    // The last block takes what remains: 150000 samples are read as 65536, 65536 and 18928.
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(samples.size(), total - done));
    reader.Read(done, count, samples.data());
    IncludeInRange(range, samples.data(), count);
    done += count;
    ReportProgress(progress, done, total, "reading raw file " + DescribeFile(path) + " stopped");
  }
  return range;
}

}  // namespace tarnelo
