// The frame-size file: the raw file's frame size (lines, then columns) as two
// decimal integers in a small text file beside it, named like the raw file
// with the extension ".txt".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "output_file.h"

namespace tarnelo {

struct FrameSize {
  std::int32_t Lines = 0;
  std::int32_t Columns = 0;
};

// `name` with its extension replaced by `extension` (which includes the
// period): the extension starts at the last period that follows every folder
// separator ('/', '\\') and drive colon; without one, `extension` is appended.
std::string ChangeFileExt(const std::string& name, const std::string& extension);

// The frame-size file of a raw file: its name with the extension ".txt".
std::string FrameSizeFileName(const std::string& rawName);

// Refuses negative counts before anything is allocated, read or written.
// `source` says where the counts came from, for the message.
void CheckFrameSize(FrameSize frame, const std::string& source);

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
