// The frame-size file: the raw file's frame size (lines, then columns) as two
// decimal integers in a small text file beside it, named like the raw file
// with the extension ".txt".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

// Reads a frame-size file: nothing when it cannot be opened; an error when it
// does not begin with two integers or gives a negative size.
std::optional<FrameSize> ReadFrameSize(const std::string& path);

// Writes a frame-size file (lines, then columns, CR LF after each), replacing
// any earlier one only once it is complete.
void WriteFrameSize(const std::string& path, FrameSize frame);

}  // namespace tarnelo
