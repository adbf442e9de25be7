// The Windows build reads no archive: libarchive is not built for MinGW in
// Debian, so an archive given to this build is named with what to do.
#include "archive_reader.h"
#include "errors.h"

namespace tarnelo {

bool ArchivesReadable() { return false; }

std::string ArchivesUnreadable(const std::string& path) {
  return "archive " + DescribeFile(path) +
         ": this build of the program reads no archives; unpack it and give the DEM inside";
}

std::shared_ptr<const ArchiveListing> ListArchive(const std::string& path) {
  throw ConversionError(ArchivesUnreadable(path));
}

std::uint64_t MeasureMember(const ArchiveListing& archive, const ArchiveMember&, std::uint64_t) {
  throw ConversionError(ArchivesUnreadable(archive.Path));
}

struct ArchiveMemberStream::Library {};

ArchiveMemberStream::ArchiveMemberStream(const ArchiveListing& archive, const ArchiveMember&) {
  throw ConversionError(ArchivesUnreadable(archive.Path));
}

ArchiveMemberStream::~ArchiveMemberStream() = default;

std::size_t ArchiveMemberStream::Read(void*, std::size_t) { return 0; }

void ArchiveMemberStream::Finish(std::uint64_t) {}

std::optional<std::string> ReadWholeMember(const ArchiveListing& archive, const std::string&,
                                           std::size_t, const char*) {
  throw ConversionError(ArchivesUnreadable(archive.Path));
}

}  // namespace tarnelo
