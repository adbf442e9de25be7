// The frame-size file: the raw file's frame size (lines, then columns) as two
// decimal integers in a small text file beside it, named like the raw file
// with the extension ".txt".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "neighbour_files.h"
#include "output_file.h"
#include "raw_samples.h"

namespace tarnelo {

// When a frame-size file that cannot be opened counts as absent: whatever the
// reason (the desktop program then asks for the frame size), or only when it
// is missing (other reasons are errors that name the OS's reason).
enum class FrameSizeFileAbsence { OnAnyOpenFailure, OnlyWhenMissing };

// How much of a frame-size file is read: its two integers, with blanks
// around them, fit many times over.
inline constexpr std::size_t kFrameSizePrefixBytes = 256;

// Reads a frame-size file: nothing when it is absent (see above); an error
// when its first kFrameSizePrefixBytes do not begin with two integers (after
// a UTF-8 byte-order mark, if any), or it gives a negative size or one beyond
// the 32-bit range.
std::optional<FrameSize> ReadFrameSize(
    const std::string& path, FrameSizeFileAbsence absence = FrameSizeFileAbsence::OnAnyOpenFailure);

// Writes a frame-size file (lines, then columns, CR LF after each), replacing
// any earlier one only once it is complete.
void WriteFrameSize(const std::string& path, FrameSize frame, ReplaceOptions options = {});

}  // namespace tarnelo
