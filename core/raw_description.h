// What a raw file is, resolved once for both front ends: its frame, sample
// type, byte order, header bytes and no-data sample, each with where it came
// from. The user's word (an option, a dialog) counts first; then what lies
// beside the file (its frame-size file) and its name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frame_size_file.h"
#include "raw_samples.h"

namespace tarnelo {

// Where a fact about a raw file came from.
enum class FactSource {
  Default,        // nothing said otherwise
  Option,         // the command line
  Dialog,         // the desktop program's dialogs (the Open filter among them)
  FrameSizeFile,  // the ".txt" beside the raw file
  FileName,       // an ending of the file's name
};

// "default", "option", "dialog", "frame-size file", "file name".
const char* FactSourceName(FactSource source);

template <typename T>
struct Fact {
  T Value{};
  FactSource Source = FactSource::Default;
};

// What the user said of a raw file; whatever is left unset is looked for
// beside the file.
struct RawFileRequest {
  FactSource Speaker = FactSource::Option;  // who said it: Option or Dialog
  std::optional<FrameSize> Frame;
  // False: a first look that reads nothing beside the file (the frame stays
  // unknown unless given).
  bool FrameFromFile = true;
  std::optional<SampleType> Type;
  // The desktop program takes the type from its Open filter, never from the
  // name; the command line lets the name tell it.
  bool TypeFromName = true;
  std::optional<ByteOrder> Order;
  std::optional<std::uint64_t> Skip;
  std::optional<double> NoData;  // the sample value that means no data
};

struct RawDescription {
  std::string Path;
  std::string FrameSizePath;  // FrameSizeFileName(Path)
  std::optional<Fact<FrameSize>> Frame;   // none: ask, or give up
  std::optional<Fact<SampleType>> Type;   // none: ask, or give up
  Fact<ByteOrder> Order{ByteOrder::Little};
  Fact<std::uint64_t> Skip{0};
  std::optional<Fact<double>> NoData;

  // The format to read the samples in; needs Type.
  RawFormat Raw() const { return RawFormat(Type->Value, Order.Value, Skip.Value); }
};

// Resolves the description of the raw file `path` from `given` and what lies
// beside it. A frame-size file counts as absent as `absence` says (the
// desktop program asks for the frame when one cannot be opened; the command
// line names the reason unless it is missing); one that is there but does
// not begin with two counts is an error. Streams (standard input, "/dev/fd/N")
// have nothing beside them.
RawDescription DescribeRawFile(const std::string& path, const RawFileRequest& given,
                               FrameSizeFileAbsence absence);

}  // namespace tarnelo
