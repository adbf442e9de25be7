/*
 * Works out how many bytes a raw frame takes, checks files against that, and reads and decodes
 * their samples. RawSampleReader checks the frame and size when it is built; each Read then
 * fetches the file's bytes into the tail of the caller's buffer and widens them in place. Files
 * with positions are read at computed offsets, while streams go through ReadInTurn, which makes
 * concurrent callers take their turns in sample order under one mutex. Size sums use 128 bits, so
 * that oversized frames are compared and reported with their true size.
 */
#include "raw_samples.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "number_text.h"

namespace tarnelo {

void CheckFrameSize(FrameSize frame, const std::string& source) {
  // Zero is allowed on either side: such a frame has no samples and needs no bytes for them.
  if (frame.Lines >= 0 && frame.Columns >= 0) return;
  throw ConversionError("negative frame size in " + source + ": " + IntToStr(frame.Lines) +
                        " lines and " + IntToStr(frame.Columns) +
                        " columns; both counts must be 0 or more");
}


namespace {

struct TypeFacts {
  SampleType type;
  std::size_t bytes;
  bool isSigned;
  bool isFloat;
};

// FactsOf uses the enumerator's value as an index, so the rows must stand in the order of
// SampleType's values. A new type needs its row at the matching place.
constexpr TypeFacts kTypes[] = {
    {SampleType::UInt8, 1, false, false},   {SampleType::Int8, 1, true, false},
    {SampleType::UInt16, 2, false, false},  {SampleType::Int16, 2, true, false},
    {SampleType::UInt32, 4, false, false},  {SampleType::Int32, 4, true, false},
    {SampleType::Float32, 4, true, true},   {SampleType::Float64, 8, true, true},
};

const TypeFacts& FactsOf(SampleType type) { return kTypes[static_cast<std::size_t>(type)]; }

}  // namespace

std::size_t BytesPerSample(SampleType type) { return FactsOf(type).bytes; }
bool IsSigned(SampleType type) { return FactsOf(type).isSigned; }
bool IsFloat(SampleType type) { return FactsOf(type).isFloat; }
// Integers narrower than 4 bytes fit with or without a sign, but at 4 bytes just the signed type
// does, since an unsigned one reaches 2^32 - 1.
bool FitsInt32(SampleType type) {
  return !IsFloat(type) && (BytesPerSample(type) < 4 || IsSigned(type));
}
const char* SampleTypeName(SampleType type) { return WordOfValue(kSampleTypeWords, type); }

std::optional<SampleType> SampleTypeFromName(std::string_view name) {
  return ValueOfWord(kSampleTypeWords, name);
}

const char* BandLayoutName(BandLayout layout) { return WordOfValue(kBandLayoutWords, layout); }

const char* ByteOrderName(ByteOrder order) { return WordOfValue(kByteOrderWords, order); }

std::optional<ByteOrder> ByteOrderFromName(std::string_view name) {
  return ValueOfWord(kByteOrderWords, name);
}

// Rounds a value the way a file of that type would have stored it. 0.1 kept as a Float32 reads
// back as about 0.1000000015, so an unrounded 0.1 would equal none of the decoded samples.
double AsSampleOf(SampleType type, double value) {
  return type == SampleType::Float32 ? static_cast<double>(static_cast<float>(value)) : value;
}

namespace {

// Lines x columns x sample width reaches about 2^65 (8-byte samples), times
// at most 2^16 bands, and the header and band gaps add up to 2^80 more: 128
// bits hold any of them.
unsigned __int128 ExactRawBytes(FrameSize frame, RawFormat format) {
  // A negative count converted to unsigned would become a huge size, so it counts as no bytes
  // here.
  if (frame.Lines < 0 || frame.Columns < 0) return 0;
  const auto bands = static_cast<std::uint64_t>(std::max(format.Bands.Count, 1));
  const unsigned __int128 band = static_cast<unsigned __int128>(frame.Lines) *
                                 static_cast<std::uint64_t>(frame.Columns) *
                                 BytesPerSample(format.Type);
  // Gaps lie between bands, so there is one fewer than there are bands. A frame of 2 x 3 samples
  // of 4 bytes in 3 Bsq bands, with a gap of 10 and a header of 100, takes 24 * 3 + 10 * 2 + 100 =
  // 192 bytes.
  const std::uint64_t gaps = format.Bands.Layout == BandLayout::Bsq ? bands - 1 : 0;
  return band * bands + static_cast<unsigned __int128>(format.Bands.Gap) * gaps + format.Skip;
}

constexpr std::uint64_t kMostBytes = std::numeric_limits<std::uint64_t>::max();

}  // namespace

std::uint64_t RawBytes(FrameSize frame, RawFormat format) {
  const unsigned __int128 bytes = ExactRawBytes(frame, format);
  // A size past 64 bits is held at the largest value instead of wrapping to a small one that a
  // file might seem to satisfy.
  return bytes > kMostBytes ? kMostBytes : static_cast<std::uint64_t>(bytes);
}

std::string RawBytesText(FrameSize frame, RawFormat format) {
  unsigned __int128 rest = ExactRawBytes(frame, format);
  std::string digits;
  // Digits come out lowest first, hence the insertion at the front. The body runs once even for 0,
  // which gives "0" and not an empty text.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(rest % 10)));
    rest /= 10;
  } while (rest > 0);
  return digits;
}

namespace {

// "a frame of 2 lines x 3 columns of 4-byte samples needs 24 bytes".
std::string WhatTheFrameNeeds(FrameSize frame, RawFormat format) {
  const unsigned __int128 needed = ExactRawBytes(frame, format);
  std::string header =
      format.Bands.Count > 1
          ? " in " + CountText(static_cast<std::uint64_t>(format.Bands.Count), "band")
                       : std::string();
  if (format.Skip > 0) header += " after " + CountText(format.Skip, "header byte");
  // No file holds 2^64 bytes: a frame that needs more is too large for any.
  const std::string neededText = needed > kMostBytes
                                     ? "more than " + CountText(kMostBytes, "byte")
                                     : CountText(static_cast<std::uint64_t>(needed), "byte");
  return "a frame of " + CountText(static_cast<std::uint64_t>(frame.Lines), "line") + " x " +
         CountText(static_cast<std::uint64_t>(frame.Columns), "column") + " of " +
         IntToStr(static_cast<std::int64_t>(BytesPerSample(format.Type))) + "-byte samples" +
         header + " needs " + neededText;
}

// A stream that brought no byte at all: most likely nothing was piped in.
ConversionError RawFileEmpty(const std::string& path, FrameSize frame, RawFormat format) {
  return ConversionError("raw file " + DescribeFile(path) + " is empty, but " +
                         WhatTheFrameNeeds(frame, format));
}

}  // namespace

std::optional<std::string> SurplusBytesNote(std::uint64_t fileBytes, FrameSize frame,
                                            RawFormat format) {
  const unsigned __int128 needed = ExactRawBytes(frame, format);
  // Frames without samples leave here, which keeps zero out of the divisions further down.
  if (fileBytes <= needed || frame.Lines <= 0 || frame.Columns <= 0) return std::nullopt;
  std::string note = CountText(fileBytes - static_cast<std::uint64_t>(needed), "byte") +
                     " more than the frame takes (" + WhatTheFrameNeeds(frame, format) + ")";
  // Bands separated by gaps have no simple other reading.
  if (format.Bands.Gap > 0 || fileBytes < format.Skip) return note + "; is the frame right?";
  const std::uint64_t data = fileBytes - format.Skip;
  const auto bands = static_cast<std::uint64_t>(std::max(format.Bands.Count, 1));
  const unsigned __int128 cells =
      static_cast<unsigned __int128>(frame.Lines) * static_cast<std::uint64_t>(frame.Columns) * bands;
  const unsigned __int128 line =
      static_cast<unsigned __int128>(frame.Columns) * BytesPerSample(format.Type) * bands;
  // Tries another sample width first. A 2 x 3 frame of 2-byte samples needs 12 bytes; a file of 24
  // bytes divides into 6 cells of 4 bytes, so the note suggests a different type. The width found
  // is larger than the present one, because there are surplus bytes.
  if (data % cells == 0) {
    const unsigned __int128 width = data / cells;
    if (width == 2 || width == 4 || width == 8) {
      return note + "; it fits " + IntToStr(static_cast<std::int64_t>(width)) +
             "-byte samples in this frame: is the sample type right?";
    }
  }
  // Then tries more lines of the same samples. With the same frame, 18 bytes would make cells of 3
  // bytes, which no type has, but they hold 3 lines of 6 bytes. The limit keeps the suggestion to
  // line counts that a signed 32-bit number can hold.
  if (data % line == 0 && data / line <= static_cast<unsigned __int128>(INT32_MAX)) {
    return note + "; it fits " + CountText(static_cast<std::uint64_t>(data / line), "line") +
           " of these samples: is the frame right?";
  }
  return note + "; is the frame or the sample type right?";
}

void CheckRawFileSize(const InputFile& file, FrameSize frame, RawFormat format) {
  CheckRawSize(file.Path(), file.Size(), frame, format);
}

void CheckRawSize(const std::string& path, std::int64_t size, FrameSize frame, RawFormat format,
                  const std::string& check) {
  // A negative size passes unchecked, and for such input a shortage shows up while reading.
  // Surplus bytes are no error here; SurplusBytesNote words a remark about them.
  if (size < 0 || static_cast<std::uint64_t>(size) >= ExactRawBytes(frame, format)) return;
  throw ConversionError("raw file " + DescribeFile(path) + " is too short: it holds " +
                        CountText(static_cast<std::uint64_t>(size), "byte") + ", but " +
                        WhatTheFrameNeeds(frame, format) + ". Check " + check + ".");
}

ConversionError RawFileEnded(const std::string& path, std::int64_t line) {
  return ConversionError("raw file " + DescribeFile(path) + " ended in line " + IntToStr(line) +
                         " while it was read; was it changed meanwhile?");
}

ConversionError InfiniteSample(const std::string& path, std::uint64_t index, std::int32_t columns) {
  const auto perLine = static_cast<std::uint64_t>(std::max(columns, 1));
  const auto line = static_cast<std::int64_t>(index / perLine + 1);
  const auto column = static_cast<std::int64_t>(index % perLine + 1);
  return ConversionError("raw file " + DescribeFile(path) + " holds an infinite sample in line " +
                         IntToStr(line) + ", column " + IntToStr(column) +
                         " (counted from 1), which an ESRI ASCII grid cannot hold");
}

namespace {

// The unsigned integer of a sample's size, for reversing its bytes.
template <std::size_t Bytes>
struct BitsOf;
template <> struct BitsOf<1> { using type = std::uint8_t; };
template <> struct BitsOf<2> { using type = std::uint16_t; };
template <> struct BitsOf<4> { using type = std::uint32_t; };
template <> struct BitsOf<8> { using type = std::uint64_t; };

template <typename U>
U Reversed(U value) {
  if constexpr (sizeof(U) == 1) return value;
  if constexpr (sizeof(U) == 2) return __builtin_bswap16(value);
  if constexpr (sizeof(U) == 4) return __builtin_bswap32(value);
  if constexpr (sizeof(U) == 8) return __builtin_bswap64(value);
}

// One sample of type T from its bytes in the file's byte order.
template <typename T>
T Load(const unsigned char* bytes, bool fileIsBig) {
  using U = typename BitsOf<sizeof(T)>::type;
  U bits;
  // Copied rather than cast, because the bytes need not be aligned for T. They stay in an integer
  // until any reversal is done, so a float is formed just from bytes in their final order.
  std::memcpy(&bits, bytes, sizeof bits);
  if (fileIsBig != (std::endian::native == std::endian::big)) bits = Reversed(bits);
  T value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The file's bytes of `count` samples of type T lie at the end of the storage
// of `out`; they are decoded front to back into place. A sample's bytes
// always lie at or after its decoded place (T is never wider than Out), and
// each chunk is copied aside before its places are written, so nothing is
// overwritten before it is read, and no second buffer of the whole size is
// needed.
template <typename T, typename Out>
void DecodeInPlace(Out* out, std::size_t count, bool fileIsBig) {
  // A T wider than Out would make the packed bytes start before the buffer.
  static_assert(sizeof(T) <= sizeof(Out));
  constexpr bool kAsIs = sizeof(T) == sizeof(Out) && std::is_same_v<T, Out>;
  // With equal type and byte order, the bytes were read exactly where the samples belong, so
  // nothing is left to do.
  if (kAsIs && fileIsBig == (std::endian::native == std::endian::big)) return;
  // Four 2-byte samples bound for 4-byte places fill the last 8 of 16 bytes. The first is read
  // from byte 8 and written to bytes 0 to 3; the last is read from byte 14 and written to bytes 12
  // to 15.
  const auto* raw =
      reinterpret_cast<const unsigned char*>(out) + count * sizeof(Out) - count * sizeof(T);
  constexpr std::size_t kChunk = 1024;
  unsigned char chunk[kChunk * sizeof(T)];
  for (std::size_t i = 0; i < count; i += kChunk) {
    const std::size_t n = std::min(kChunk, count - i);
    std::memcpy(chunk, raw + i * sizeof(T), n * sizeof(T));
    for (std::size_t k = 0; k < n; ++k) {
      out[i + k] = static_cast<Out>(Load<T>(chunk + k * sizeof(T), fileIsBig));
    }
  }
}

// Picks the decoder for the file's type at run time. The constexpr conditions keep pairs that lose
// values, such as Float32 into 32-bit integers, from being compiled at all; those types leave the
// switch and reach the throw.
template <typename Out>
void DecodeAs(SampleType type, Out* out, std::size_t count, bool fileIsBig) {
  switch (type) {
    case SampleType::UInt8: return DecodeInPlace<std::uint8_t>(out, count, fileIsBig);
    case SampleType::Int8: return DecodeInPlace<std::int8_t>(out, count, fileIsBig);
    case SampleType::UInt16: return DecodeInPlace<std::uint16_t>(out, count, fileIsBig);
    case SampleType::Int16: return DecodeInPlace<std::int16_t>(out, count, fileIsBig);
    case SampleType::UInt32:
      if constexpr (sizeof(Out) > 4) return DecodeInPlace<std::uint32_t>(out, count, fileIsBig);
      break;
    case SampleType::Int32: return DecodeInPlace<std::int32_t>(out, count, fileIsBig);
    case SampleType::Float32:
      if constexpr (std::is_floating_point_v<Out>) return DecodeInPlace<float>(out, count, fileIsBig);
      break;
    case SampleType::Float64:
      if constexpr (sizeof(Out) >= 8) return DecodeInPlace<double>(out, count, fileIsBig);
      break;
  }
  throw std::logic_error("samples of this type do not fit 32-bit integers");
}

// Negative counts are refused before the file is even opened.
const std::string& WithFrameChecked(const std::string& path, FrameSize frame) {
  CheckFrameSize(frame, "the frame size for raw file " + DescribeFile(path));
  return path;
}

}  // namespace

// Runs the frame check inside the initialiser of `file_`, since the constructor's body would come
// after the file was opened. The size check follows before any sample is read.
RawSampleReader::RawSampleReader(const std::string& path, FrameSize frame, RawFormat format)
    : file_(WithFrameChecked(path, frame), "raw file"), frame_(frame), format_(format) {
  CheckRawFileSize(file_, frame_, format_);
  // A file read in order passes over its header at once.
  if (!file_.HasPositions()) {
    char discard[4096];
    while (position_ < format_.Skip) {
      // A header of 10,000 bytes is passed in reads of 4096, 4096 and 1808 bytes.
      const std::size_t want =
          static_cast<std::size_t>(std::min<std::uint64_t>(sizeof discard, format_.Skip - position_));
      const std::size_t got = file_.Read(discard, want);
      position_ += got;
      // Tested before the shortfall, so that a stream with no bytes is reported as empty and not
      // as cut off within its header.
      if (position_ == 0) throw RawFileEmpty(file_.Path(), frame_, format_);
      if (got < want) {
        throw ConversionError("raw file " + DescribeFile(file_.Path()) + " ended within its " +
                              CountText(format_.Skip, "header byte"));
      }
    }
  }
}

void RawSampleReader::Read(std::uint64_t first, std::size_t count, std::int32_t* out) {
  ReadDecoded(first, count, out);
}

void RawSampleReader::Read(std::uint64_t first, std::size_t count, double* out) {
  ReadDecoded(first, count, out);
}

// Fetches `count` samples from sample `first` on and decodes them to the front of `out`, which
// must have room for `count` values of type Out. During the call that room also holds the
// undecoded bytes, so after a failure its contents are not usable samples.
template <typename Out>
void RawSampleReader::ReadDecoded(std::uint64_t first, std::size_t count, Out* out) {
  const std::size_t width = BytesPerSample(format_.Type);
  const std::size_t bytes = count * width;
  const std::uint64_t offset = format_.Skip + first * width;
  // The raw bytes go to the very end of the buffer, where DecodeInPlace expects them.
  auto* raw = reinterpret_cast<unsigned char*>(out) + count * sizeof(Out) - bytes;
  const auto fetch = [&](const ReadAtFunction& readAt) {
    return format_.Bands.Count > 1 ? ReadBand(raw, first, count, readAt)
                                   : readAt(raw, bytes, offset);
  };
  // Both ways share `fetch` and differ in the function that gets the bytes. A stream's mutex is
  // held just for the fetch, so several callers can decode at the same time.
  const std::size_t got =
      file_.HasPositions()
          ? fetch([this](void* data, std::size_t n, std::uint64_t at) { return file_.ReadAt(data, n, at); })
          : ReadInTurn(first, count, fetch);
  // A reader that was stopped gives 0 bytes and so lands here too, which ends a waiting Read with
  // an exception.
  if (got != bytes) {
    // Only a stream read in order can be empty here: a file's size was checked.
    if (!file_.HasPositions() && offset == 0 && got == 0) {
      throw RawFileEmpty(file_.Path(), frame_, format_);
    }
    // Counts whole samples only; a sample cut in the middle was not reached.
    const std::uint64_t reached = first + got / width;
    const auto columns = static_cast<std::uint64_t>(frame_.Columns);
    throw RawFileEnded(file_.Path(), static_cast<std::int64_t>(columns > 0 ? reached / columns : 0));
  }
  DecodeAs(format_.Type, out, count, format_.Order == ByteOrder::Big);
}

// Picks one band's samples out of a file of several and packs them without holes at `raw`. Returns
// the bytes kept, and a short count ends the work, so that ReadDecoded can tell how far the file
// went. Within a call the offsets only rise, which lets the same code serve streams.
std::size_t RawSampleReader::ReadBand(unsigned char* raw, std::uint64_t first, std::size_t count,
                                      const ReadAtFunction& readAt) {
  const std::uint64_t width = BytesPerSample(format_.Type);
  const auto bands = static_cast<std::uint64_t>(format_.Bands.Count);
  const auto band = static_cast<std::uint64_t>(format_.Bands.Index);
  const auto columns = static_cast<std::uint64_t>(frame_.Columns);
  const std::uint64_t lineBytes = columns * width;
  switch (format_.Bands.Layout) {
    case BandLayout::Bsq: {
      const std::uint64_t bandBytes = static_cast<std::uint64_t>(frame_.Lines) * lineBytes;
      // A band lies in one stretch, so one read will do. With bands of 16 bytes, a gap of 10 and
      // 2-byte samples, sample 3 of band 1 lies 1 * (16 + 10) + 3 * 2 = 32 bytes after the header.
      return readAt(raw, count * width,
                    format_.Skip + band * (bandBytes + format_.Bands.Gap) + first * width);
    }
    case BandLayout::Bil: {
      // Each line holds the line of every band in turn.
      std::size_t got = 0;
      for (std::uint64_t s = first; s < first + count;) {
        const std::uint64_t line = s / columns;
        const std::uint64_t column = s % columns;
        const auto n = static_cast<std::size_t>(std::min(columns - column, first + count - s));
        const std::size_t want = n * width;
        const std::size_t read =
            readAt(raw + got, want, format_.Skip + (line * bands + band) * lineBytes + column * width);
        got += read;
        if (read != want) break;
        s += n;
      }
      return got;
    }
    case BandLayout::Bip: {
      // Each sample of every band in turn: read a stretch, keep one in `bands`.
      const std::uint64_t stride = bands * width;
      // Keeps the side buffer near 1 MiB however many samples are asked for, yet takes at least
      // one sample per pass when a single stride is larger than that.
      const std::size_t perPass = static_cast<std::size_t>(std::max<std::uint64_t>(1, (1 << 20) / stride));
      std::vector<unsigned char> stretch;
      std::size_t got = 0;
      for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(perPass, count - done);
        // Stops at the end of the last wanted sample. A full stride from there would run into the
        // next pixel, and at the end of the file past its last byte, making a good read look
        // short.
        const std::size_t want = static_cast<std::size_t>((n - 1) * stride + width);
        stretch.resize(want);
        const std::size_t read =
            readAt(stretch.data(), want, format_.Skip + (first + done) * stride + band * width);
        // After a short read, just the samples whose whole stride arrived are kept.
        const std::size_t whole = read == want ? n : static_cast<std::size_t>(read / stride);
        for (std::size_t k = 0; k < whole; ++k) {
          std::memcpy(raw + got + k * width, stretch.data() + k * stride, width);
        }
        got += whole * width;
        if (whole != n) break;
        done += n;
      }
      return got;
    }
  }
  return 0;
}

// Serves streams, which can be read only forwards. Calls may come from several threads, but their
// ranges must join up from sample 0 without holes or overlaps, because each waits for the one that
// ends where it begins.
std::size_t RawSampleReader::ReadInTurn(std::uint64_t first, std::size_t count,
                                        const std::function<std::size_t(const ReadAtFunction&)>& fetch) {
  std::unique_lock lock(turnMutex_);
  // A call for samples 100 to 199 sleeps until the call for 0 to 99 has moved `nextSample_` to
  // 100. `stopped_` is part of the condition, so that no caller waits for a turn that will not
  // come.
  turn_.wait(lock, [&] { return stopped_ || nextSample_ == first; });
  if (stopped_) return 0;
  // Front to back: what lies before `offset` (other bands, a gap) is read
  // past; nothing before the position can be read again.
  const auto readOn = [this](void* data, std::size_t bytes, std::uint64_t offset) -> std::size_t {
    // The position only grows, so an offset behind it means a wrong order of calls, not a bad
    // file.
    if (offset < position_) throw std::logic_error("a stream read backwards");
    char discard[4096];
    while (position_ < offset) {
      const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof discard, offset - position_));
      const std::size_t got = file_.Read(discard, want);
      position_ += got;
      // The stream ended before the wanted bytes began; 0 reports that none of them came.
      if (got < want) return 0;
    }
    const std::size_t got = file_.Read(data, bytes);
    position_ += got;
    return got;
  };
  std::size_t got = 0;
  const std::uint64_t width = BytesPerSample(format_.Type);
  const std::uint64_t total =
      static_cast<std::uint64_t>(frame_.Lines) * static_cast<std::uint64_t>(frame_.Columns);
  try {
    got = fetch(readOn);
    // A file that ended early ends every read after this one too.
    if (got != count * width) stopped_ = true;
    nextSample_ = first + count;
    // The frame read whole: a member of an archive is read to its end, when
    // little is left, to check its checksum.
    if (!stopped_ && nextSample_ == total) file_.FinishStream(position_);
  } catch (...) {
    // Later calls must not read on from an unknown place in the stream. Those already waiting are
    // woken to see the flag and return.
    stopped_ = true;
    turn_.notify_all();
    throw;
  }
  turn_.notify_all();
  return got;
}

// Lets another thread give up a stream's remaining turns. The flag is set under the mutex, so a
// waiter cannot miss it between testing its condition and falling asleep. A fetch under way holds
// that mutex and is finished first.
void RawSampleReader::Abandon() noexcept {
  {
    std::lock_guard lock(turnMutex_);
    stopped_ = true;
  }
  turn_.notify_all();
}

SampleStatistics ScanRawFile(const std::string& path, FrameSize frame, RawFormat format,
                             std::optional<double> noData, const ConversionProgress& progress) {
  RawSampleReader reader(path, frame, format);
  // Rounded once before the loop, so that the test for equality compares values of the file's own
  // precision.
  if (noData) noData = AsSampleOf(format.Type, *noData);
  const std::uint64_t total =
      static_cast<std::uint64_t>(frame.Lines) * static_cast<std::uint64_t>(frame.Columns);
  constexpr std::uint64_t kBlockSamples = std::uint64_t{1} << 16;
  // One small buffer is used again for every block, so memory does not grow with the file. 150,000
  // samples pass through as 65,536, again 65,536 and then 18,928. A frame without samples gets an
  // empty buffer and skips the loop.
  std::vector<double> samples(static_cast<std::size_t>(std::min(total, kBlockSamples)));
  SampleStatistics statistics;
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  std::uint64_t counted = 0;
  for (std::uint64_t done = 0; done < total;) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(samples.size(), total - done));
    // Blocks are asked for in rising order from 0, which is what ReadInTurn needs when the input
    // is a stream.
    reader.Read(done, count, samples.data());
    for (std::size_t i = 0; i < count; ++i) {
      const double v = samples[i];
      if (std::isnan(v) || (noData && v == *noData)) {
        ++statistics.NoData;
      } else {
        low = std::min(low, v);
        high = std::max(high, v);
        ++counted;
      }
    }
    done += count;
    ReportProgress(progress, done, total, "reading raw file " + DescribeFile(path) + " stopped");
  }
  // With no counted sample the bounds are still the starting infinities, so the minimum and
  // maximum are left as SampleStatistics set them.
  if (counted > 0) {
    statistics.Minimum = low;
    statistics.Maximum = high;
  }
  return statistics;
}

}  // namespace tarnelo
