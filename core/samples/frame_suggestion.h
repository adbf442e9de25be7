// Likely frame sizes of a raw file whose frame-size file is lost, found from
// the data itself: terrain changes little from one sample to the one below
// it, so the right column count makes each line match the next.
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
// floats, unless they line up far better; an unsigned type whose samples read
// the same as signed, voids aside (the signed one stays); big-endian samples
// that read the same as little-endian. One-byte types are only taken when
// given. Equal scores go to the narrower type, signed before unsigned,
// integers before floats, little-endian before big, then to the squarer
// frame.
//
// Nothing for a pipe, a file too small for any frame, or samples all equal;
// a ConversionError when the file cannot be opened or read.
std::vector<FrameSuggestion> SuggestFrameSizes(const std::string& path,
                                               std::optional<SampleType> type,
                                               std::optional<ByteOrder> order, std::uint64_t skip,
                                               std::size_t count = 3);

}  // namespace tarnelo
