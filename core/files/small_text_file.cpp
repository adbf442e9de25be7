/*
 * Reads a small file into one string, from disk or out of an archive, and separately unifies line
 * ends. A disk name is looked at first without following links, then through them, then measured,
 * and only a regular file within the limit is opened. For a disk name, an empty optional means
 * that nothing stands there, while other failures throw. The text keeps its own line ends, so a
 * caller that wants them unified passes it to the second function.
 */
#include "small_text_file.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "archive_reader.h"
#include "errors.h"
#include "member_path.h"
#include "number_text.h"
#include "utf8_path.h"

namespace tarnelo {

namespace {

namespace fs = std::filesystem;

// What stands at a name that is no regular file, as a message says it.
std::string WhatItIs(fs::file_type type) {
  switch (type) {
    case fs::file_type::directory: return "a folder";
    case fs::file_type::fifo: return "a FIFO (named pipe)";
    case fs::file_type::block:
    case fs::file_type::character: return "a device";
    case fs::file_type::socket: return "a socket";
    default: return "not a regular file";
  }
}

// Far more than any header, world or projection file holds.
constexpr std::size_t kLargest = 1 << 20;

}  // namespace

std::optional<std::string> ReadSmallTextFile(const std::string& given, const char* role) {
  const std::string path = ResolvedPath(given);
  if (const auto member = SplitMemberPath(path)) {
    if (!ArchivesReadable()) throw ConversionError(ArchivesUnreadable(member->Archive));
    return ReadWholeMember(*ListArchive(member->Archive), member->Member, kLargest, role);
  }
  std::error_code error;
  const fs::path name = PathFromUtf8(path);
  const std::string named = std::string(role) + " " + DescribeFile(path);
  // Looks at the name itself, not at a link's target, so a dangling link still counts as present.
  // The type is tested before the error because a missing name may set both.
  const fs::file_status link = fs::symlink_status(name, error);
  if (link.type() == fs::file_type::not_found) return std::nullopt;
  // A name no file can have (too long, under a file) names none.
  if (error == std::errc::filename_too_long || error == std::errc::not_a_directory) {
    return std::nullopt;
  }
  if (error) throw ConversionError("cannot look at " + named + ": " + error.message());
  // Follows links this time: something does stand at the name, so not found now means a dangling
  // link, and a loop of links arrives as an error.
  const fs::file_status target = fs::status(name, error);
  if (target.type() == fs::file_type::not_found) {
    throw ConversionError(named + " is a link that leads to no file");
  }
  if (error) throw ConversionError("cannot follow " + named + ": " + error.message());
  if (target.type() != fs::file_type::regular) {
    throw ConversionError(named + " is " + WhatItIs(target.type()) + ", not a text file");
  }
  const std::uintmax_t size = fs::file_size(name, error);
  if (error) throw ConversionError("cannot read " + named + ": " + error.message());
  // Exactly 1048576 bytes still pass; 1048577 are refused before the file is opened.
  if (size > kLargest) {
    throw ConversionError(named + " holds " + CountText(size, "byte") + ", more than a " + role +
                          " can; is it one?");
  }
  // The library reports a failed read by throwing from inside the stream
  // buffer, whatever the stream's exception mask.
  std::string text;
  // Cleared so that a code left by an earlier call is not reported as the reason for this failure.
  errno = 0;
  try {
    std::ifstream in(name, std::ios::binary);
    if (!in) throw ConversionError("");
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) throw ConversionError("");
  } catch (const std::exception&) {
    // Kept before the message is built, since those calls may change errno.
    const int code = errno;
    throw ConversionError("cannot read " + named +
                          (code != 0 ? std::string(": ") + std::strerror(code) : std::string()));
  }
  return text;
}


std::string WithNewlineEnds(std::string_view text) {
  std::string unified;
  unified.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      unified += text[i];
    } else {
      unified += '\n';
      // Skips the second half of a "\r\n" pair, so "a\r\nb\rc" gives "a\nb\nc"; the bound covers a
      // "\r" that ends the text.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return unified;
}

}  // namespace tarnelo
