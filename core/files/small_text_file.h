// Small text files read whole: header, world and projection files beside a
// raw file, a coordinate system given as a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnelo {

// The file at `path`, whole; nothing when nothing is there. Anything else
// that is no regular file (a folder, a FIFO, a device, a link that leads
// nowhere or in a loop) is refused with a ConversionError naming it as its
// `role` ("header file") and what it is; so is one larger than 1 MiB (far
// more than any such file holds), unread, and one that fails to read. A
// member of an archive (member_path.h) is read from it.
std::optional<std::string> ReadSmallTextFile(const std::string& path, const char* role);

// `text` with every line end as "\n": "\r\n" (Windows) and a lone "\r" (old
// Mac programs) end a line as "\n" does.
std::string WithNewlineEnds(std::string_view text);

}  // namespace tarnelo
