// Likely frame sizes of a raw file whose frame-size file is lost, found from
// the data itself: terrain changes little from one sample to the one below
// it, so the right column count makes each line match the next. The same
// measure ranks the sample types of a file whose frame is known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "raw_samples.h"

namespace tarnelo {

struct FrameSuggestion {
  FrameSize Frame;
  SampleType Type;
  ByteOrder Order;
  // Lower is likelier: the mean difference between a sample and the one
  // below it plus that between a sample and the one beside it, over twice
  // the mean difference of two unrelated samples. About 1 for noise, which is
  // what a wrong type makes of terrain; far below 1 for the right frame of
  // terrain. Frames only a few columns wide score somewhat worse.
  double Score;
  // The usual void marker of the type found most often among the samples
  // read (see FindVoidMarker): the conversion must be told of it, or the
  // voids become elevations.
  std::optional<double> NoData;
};

// The `count` likeliest frames of at least 2 lines and 2 columns, likeliest
// first, for the given sample type or, without one, for every type of 2 or
// more bytes whose width divides the file's size after the header; in the
// given byte order or, without one, in both. Only a bounded sample of the
// file is read, windows spread over it, whatever its size. NaN, infinite and
// huge samples (1e30 and beyond) are ignored, and so are the usual void
// markers of integer DEMs (-32768 and -9999, and the lowest 32-bit integer),
// in signed and unsigned readings alike.
//
// Readings that line up without being terrain are left out: floats of
// absurd typical magnitude (integers read as floats, or floats in the wrong
// byte order, mostly are); 4-byte integers where the bytes read as typical
// floats, unless they line up far better; of a signed and an unsigned
// reading of the same width, the one whose neighbours differ more (the other
// wraps around where the terrain crosses 0, or half the type's range), or
// the unsigned one when they read the same, voids aside; big-endian samples
// that read the same as little-endian; and, where the 2-byte reading shows
// 2-byte samples (each as alike to the next as to the one after, as terrain
// is and as the two halves of a wider sample are not), the wider readings
// of the same bytes, which would pair its samples and can line up nearly as
// well. One-byte types are only taken when given. Equal scores go to the
// narrower type, signed before unsigned, integers before floats,
// little-endian before big, then to the squarer frame.
//
// Nothing for a pipe, a file too small for any frame, or samples all equal;
// a ConversionError when the file cannot be opened or read.
std::vector<FrameSuggestion> SuggestFrameSizes(const std::string& path,
                                               std::optional<SampleType> type,
                                               std::optional<ByteOrder> order, std::uint64_t skip,
                                               std::size_t count = 3);

// The `count` likeliest sample types and byte orders of a file whose frame
// is known, likeliest first, scored and sifted as above: every type whose
// samples fill the frame exactly after the header (one-byte types too), in
// the given byte order or in both. Nothing for a pipe, a frame below 2 lines
// or 2 columns, a size no type fills exactly, or samples all equal.
std::vector<FrameSuggestion> SuggestSampleTypes(const std::string& path, FrameSize frame,
                                                std::optional<ByteOrder> order,
                                                std::uint64_t skip, std::size_t count = 3);

// The usual void marker of the format's type found most often in a bounded
// sample of the file's `frame` (the windows the suggestions read): -32768 or
// -9999 of 16-bit integers; -9999, -32768 or the lowest value of 32-bit
// ones; -9999, -32768 or the lowest float of floats (and the lowest double
// of doubles). Nothing for other types, for a pipe, or when none is found;
// a ConversionError when the file cannot be opened or read, or is too short
// for the frame.
std::optional<double> FindVoidMarker(const std::string& path, FrameSize frame,
                                     const RawFormat& format);

}  // namespace tarnelo
