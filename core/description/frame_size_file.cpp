#include "frame_size_file.h"

#include <cerrno>
#include <limits>
#include <string_view>

#include "errors.h"
#include "header_text.h"
#include "input_file.h"
#include "number_text.h"
#include "output_file.h"

namespace tarnelo {


namespace {

// One integer as the C library's "%d" reads it: blanks, an optional sign, at
// least one digit; `token` is the sign and digits. A number below the 32-bit
// range saturates (and is refused as negative), as the typed counts do; one
// above it is refused by the caller, which sees it in `tooLarge`.
bool ReadInteger(const std::string& text, std::size_t& pos, std::int32_t& value,
                 std::string_view& token, bool& tooLarge) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  std::size_t digits = pos;
  if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
  std::size_t end = digits;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  if (end == digits) return false;
  token = std::string_view(text).substr(pos, end - pos);
  value = TextToInt(token);
  tooLarge = text[pos] != '-' && !ParseWholeInt(token);
  pos = end;
  return true;
}

}  // namespace

std::optional<FrameSize> ReadFrameSize(const std::string& path, FrameSizeFileAbsence absence) {
  std::string text;
  {
    InputFile file(path, "frame-size file", false);
    if (!file.IsOpen()) {
      // Absent: the frame size has to be asked for. A file that is there but
      // cannot be opened says why, unless any failure counts as absence.
      if (absence == FrameSizeFileAbsence::OnlyWhenMissing && !file.IsMissing()) {
        file.RaiseOpenError();
      }
      return std::nullopt;
    }
    // The two integers never need more than a few dozen bytes; a prefix keeps
    // a huge or endless file (a link to /dev/zero) from filling the memory.
    char prefix[kFrameSizePrefixBytes];
    text.assign(prefix, file.Read(prefix, sizeof prefix));
  }
  // Windows editors put a byte-order mark before UTF-8 text.
  std::size_t pos = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  FrameSize frame;
  std::string_view lines;
  std::string_view columns;
  bool linesTooLarge = false;
  bool columnsTooLarge = false;
  if (!ReadInteger(text, pos, frame.Lines, lines, linesTooLarge) ||
      !ReadInteger(text, pos, frame.Columns, columns, columnsTooLarge)) {
    throw ConversionError("frame-size file " + DescribeFile(path) +
                          " does not begin with two integers (lines, then columns)");
  }
  if (linesTooLarge || columnsTooLarge) {
    throw ConversionError("frame-size file " + DescribeFile(path) + " gives " +
                          std::string(linesTooLarge ? lines : columns) +
                          (linesTooLarge ? " lines" : " columns") +
                          ", more than the largest count, " +
                          IntToStr(std::numeric_limits<std::int32_t>::max()));
  }
  CheckFrameSize(frame, "frame-size file " + DescribeFile(path));
  return frame;
}

void WriteFrameSize(const std::string& path, FrameSize frame, ReplaceOptions options) {
  CheckFrameSize(frame, "the frame size for " + DescribeFile(path));
  const std::string content = IntToStr(frame.Lines) + "\r\n" + IntToStr(frame.Columns) + "\r\n";
  AtomicOutputFile file(path, "frame-size file", options);
  file.Write(content.data(), content.size());
  file.Commit();
}

}  // namespace tarnelo
