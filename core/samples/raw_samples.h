// The raw DEM file: a header of a given length to pass over (none by
// default), then the lines one after the other, each a line of samples of one
// type (integers of 1 to 4 bytes, floats of 4 or 8) in one byte order. Every
// reader of raw samples goes through RawSampleReader, which decodes them to
// signed 32 bits for a type that FitsInt32() and to double for any type.
#pragma once

#include <condition_variable>
#include <functional>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "enum_words.h"
#include "errors.h"
#include "input_file.h"
#include "progress.h"

namespace tarnelo {

// A raster's frame: its lines and the samples in each.
struct FrameSize {
  std::int32_t Lines = 0;
  std::int32_t Columns = 0;
};

// Refuses negative counts before anything is allocated, read or written.
// `source` says where the counts came from, for the message.
void CheckFrameSize(FrameSize frame, const std::string& source);

// The kinds of sample a raw file can hold: integers two's complement,
// floats IEEE 754.
enum class SampleType { UInt8, Int8, UInt16, Int16, UInt32, Int32, Float32, Float64 };
inline constexpr EnumWords<SampleType, 8> kSampleTypeWords = {{
    {SampleType::UInt8, "u8"},   {SampleType::Int8, "i8"},     {SampleType::UInt16, "u16"},
    {SampleType::Int16, "i16"},  {SampleType::UInt32, "u32"},  {SampleType::Int32, "i32"},
    {SampleType::Float32, "f32"}, {SampleType::Float64, "f64"},
}};

enum class ByteOrder { Little, Big };
inline constexpr EnumWords<ByteOrder, 2> kByteOrderWords = {{
    {ByteOrder::Little, "little"}, {ByteOrder::Big, "big"}}};
// The order of samples that nothing describes: that of the machines most raw
// files come from.
inline constexpr ByteOrder kDefaultByteOrder = ByteOrder::Little;

std::size_t BytesPerSample(SampleType type);
bool IsSigned(SampleType type);
bool IsFloat(SampleType type);
// Every value of the type is a signed 32-bit integer, so it can take the
// integer path (the desktop program's grid, the fast formatting).
bool FitsInt32(SampleType type);
// "u8", "i8", "u16", "i16", "u32", "i32", "f32", "f64".
const char* SampleTypeName(SampleType type);
std::optional<SampleType> SampleTypeFromName(std::string_view name);
const char* ByteOrderName(ByteOrder order);  // "little", "big"
std::optional<ByteOrder> ByteOrderFromName(std::string_view name);

// How a file of several bands lays them out: band interleaved by line (each
// line of every band in turn), by pixel (each sample of every band in turn),
// or band sequential (each band whole in turn).
enum class BandLayout { Bil, Bip, Bsq };
inline constexpr EnumWords<BandLayout, 3> kBandLayoutWords = {{
    {BandLayout::Bil, "BIL"}, {BandLayout::Bip, "BIP"}, {BandLayout::Bsq, "BSQ"}}};
const char* BandLayoutName(BandLayout layout);  // "BIL", "BIP", "BSQ"

// The band read from a file of one band or several.
struct BandChoice {
  std::int32_t Count = 1;
  std::int32_t Index = 0;  // from 0
  BandLayout Layout = BandLayout::Bsq;
  std::uint64_t Gap = 0;  // bytes between bands laid out one after the other
};

// How the samples lie in the raw file: their type, their byte order, how
// many bytes (a header) come before the first one, and for a file of several
// bands, their layout and which one is read.
struct RawFormat {
  RawFormat(SampleType type = SampleType::Int32, ByteOrder order = kDefaultByteOrder,
            std::uint64_t skip = 0)
      : Type(type), Order(order), Skip(skip) {}
  SampleType Type;
  ByteOrder Order;
  std::uint64_t Skip;
  BandChoice Bands;
};

// `value` as a sample of `type` holds it: rounded to the nearest float for
// f32, so that a typed no-data value matches the samples it means.
double AsSampleOf(SampleType type, double value);

// Bytes the raw file must hold at least, header and every band included; 0
// for a negative frame. A frame of 8-byte samples, or a header, can take the
// size past 2^64: it saturates at the largest 64-bit count, which no file
// reaches.
std::uint64_t RawBytes(FrameSize frame, RawFormat format);
// The same count in decimal, exact even past 2^64.
std::string RawBytesText(FrameSize frame, RawFormat format);

// Refuses, before anything is read, a raw file shorter than the frame needs;
// the message names the file, both sizes and what to check. A file without a
// fixed size (a pipe) is let through and checked as it is read.
void CheckRawFileSize(const InputFile& file, FrameSize frame, RawFormat format);
// The same for the file `path` of `size` bytes, with what to check named
// ("samples, lines ... in header file "dem.hdr"").
void CheckRawSize(const std::string& path, std::int64_t size, FrameSize frame, RawFormat format,
                  const std::string& check = "the frame size and the sample width");

// What a raw file of `fileBytes` holds beyond what the frame and type need:
// nothing when it holds no more; else "12 bytes more than the frame takes
// (a frame of ... needs ...)", and what the size would fit instead (another sample width, more
// lines), which tells the likely mistake. Such a file converts as described:
// trailing bytes are left unread.
std::optional<std::string> SurplusBytesNote(std::uint64_t fileBytes, FrameSize frame,
                                            RawFormat format);

// The raw file gave out before the frame was read, though its size sufficed.
ConversionError RawFileEnded(const std::string& path, std::int64_t line);

// The raw file holds an infinite sample, the `index`-th of a frame of
// `columns` (from 0), which no grid can show.
ConversionError InfiniteSample(const std::string& path, std::uint64_t index, std::int32_t columns);

class RawSampleReader {
 public:
  // Opens and size-checks the raw file; a negative frame is refused before
  // the file is opened.
  RawSampleReader(const std::string& path, FrameSize frame, RawFormat format);

  // Samples first .. first + count - 1 of the file (lines one after the
  // other), decoded into `out`: to signed 32 bits for a type that
  // FitsInt32(), to double for any type. Several threads may read at once:
  // each read has its own position. A file that can only be read front to
  // back (a pipe) is read in order, each call waiting for the one before it.
  void Read(std::uint64_t first, std::size_t count, std::int32_t* out);
  void Read(std::uint64_t first, std::size_t count, double* out);

  // Ends the waiting of calls queued on a file read in order: they fail.
  void Abandon() noexcept;

  // Size of the raw file in bytes; -1 when it has none (a pipe).
  std::int64_t FileSize() const { return file_.Size(); }
  const std::string& Path() const { return file_.Path(); }
  // False for a file read front to back only (a pipe, a member of an
  // archive): its samples are read in order.
  bool HasPositions() const { return file_.HasPositions(); }

 private:
  template <typename Out>
  void ReadDecoded(std::uint64_t first, std::size_t count, Out* out);
  // Reads `bytes` at `offset`: at any offset in a file with positions, only
  // forward in a stream.
  using ReadAtFunction = std::function<std::size_t(void*, std::size_t, std::uint64_t)>;
  // Samples first .. first + count - 1 of a stream, fetched in their turn
  // (after the samples before them), by `fetch` through a forward reader.
  std::size_t ReadInTurn(std::uint64_t first, std::size_t count,
                         const std::function<std::size_t(const ReadAtFunction&)>& fetch);
  // One band's samples of a file of several, packed into `raw`; the bytes got.
  std::size_t ReadBand(unsigned char* raw, std::uint64_t first, std::size_t count,
                       const ReadAtFunction& readAt);

  InputFile file_;
  FrameSize frame_;
  RawFormat format_;
  // For files read in order: where the next read starts.
  std::mutex turnMutex_;
  std::condition_variable turn_;
  std::uint64_t position_ = 0;    // the stream's bytes read
  std::uint64_t nextSample_ = 0;  // the first sample of the next turn
  bool stopped_ = false;
};

// What a raw file holds, read through once.
struct SampleStatistics {
  std::uint64_t NoData = 0;  // NaN samples, and those equal to the no-data sample
  // Smallest and largest of the other samples; none when there are none.
  std::optional<double> Minimum;
  std::optional<double> Maximum;
};

// The statistics of the raw file's samples; `noData`, when given, is taken
// in the samples' own type (as a float for f32). A short file is refused as
// by the conversion.
SampleStatistics ScanRawFile(const std::string& path, FrameSize frame, RawFormat format,
                             std::optional<double> noData = std::nullopt,
                             const ConversionProgress& progress = {});

}  // namespace tarnelo
