// Archives and compressed files read as streams, never unpacked to disk:
// zip, tar (plain or compressed), a single file compressed with gzip, bzip2,
// xz or zstd, and the other archives libarchive reads. A member is found by
// its place in the archive and read front to back; what it holds is read no
// further than its stored size says, and every failure names the archive
// and the member. The library's calls are in archive_reader_posix.cpp; the
// Windows build reads no archive and says so (archive_reader_windows.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarnelo {

// What a file's first bytes (up to 512, or all of a shorter file) show it
// to be, when it is an archive or a compressed file: "zip", "gzip", "tar",
// "bzip2", "xz", "7z", "zstd"; nothing for any other file.
std::optional<std::string_view> ArchiveFormatOf(std::string_view start);
inline constexpr std::size_t kArchiveSignatureBytes = 512;
// The same for the regular file `path` on disk, by its first bytes; nothing
// for any other file, or one that cannot be read.
std::optional<std::string_view> ArchiveFormatOfFile(const std::string& path);

// Whether this build reads archives at all.
bool ArchivesReadable();
// Why it does not: the message for an archive given to a build without them.
std::string ArchivesUnreadable(const std::string& path);

enum class MemberKind { File, Folder, Link, Other };

struct ArchiveMember {
  // The member's name as a path inside the archive: '/' between folders,
  // without a leading "./".
  std::string Name;
  std::int64_t Size = -1;  // bytes; -1 when the archive does not say
  MemberKind Kind = MemberKind::File;
  bool Encrypted = false;
  std::size_t Index = 0;  // its place among the archive's entries, from 0
};

struct ArchiveListing {
  std::string Path;    // the archive
  std::string Format;  // "zip", "tar", "gzip", ... as ArchiveFormatOf names it
  // A compressed file and no archive ("N45E006.hgt.gz"): its one member is
  // the file itself, named like it without the compression's ending, and
  // the files beside it lie beside the compressed file.
  bool SingleFile = false;
  std::vector<ArchiveMember> Members;  // in the archive's order

  // The member of that name (the last one, when two share it, as unpacking
  // would leave it); none when there is none.
  const ArchiveMember* Find(std::string_view name) const;
  std::unordered_map<std::string, std::size_t> ByName;  // name -> index in Members
};

// The members of the archive `path`, read once and kept while the file stays
// the same. A name with "..", an absolute name, or an archive that does not
// read raise ConversionError naming the archive (and the member).
std::shared_ptr<const ArchiveListing> ListArchive(const std::string& path);

// The size of `member` when the archive does not store it (a compressed
// single file of a format without a size): counted by reading at most
// `limit` + 1 bytes; `limit` + 1 when it holds more.
std::uint64_t MeasureMember(const ArchiveListing& archive, const ArchiveMember& member,
                            std::uint64_t limit);

// One member of an archive, read front to back.
class ArchiveMemberStream {
 public:
  // Opens the archive and goes to `member`. An encrypted member, or one that
  // is no file, is refused here.
  ArchiveMemberStream(const ArchiveListing& archive, const ArchiveMember& member);
  ~ArchiveMemberStream();
  ArchiveMemberStream(const ArchiveMemberStream&) = delete;
  ArchiveMemberStream& operator=(const ArchiveMemberStream&) = delete;

  // Up to `count` bytes; fewer only at the member's end. Corrupt data, a
  // checksum that does not match and a member that holds more than its
  // stored size raise ConversionError naming the archive and the member.
  std::size_t Read(void* data, std::size_t count);
  // Reads what is left of the member, when that is at most `limit` bytes,
  // so that its checksum is checked; a member holding more than its stored
  // size is refused.
  void Finish(std::uint64_t limit);
  std::int64_t Size() const { return size_; }
  // "member "L32/N46E006.hgt" of archive "L32.zip"", for messages.
  const std::string& Named() const { return named_; }

 private:
  struct Library;
  std::unique_ptr<Library> library_;
  std::string named_;
  std::int64_t size_ = -1;
  std::uint64_t position_ = 0;
  bool ended_ = false;
};

// The member `name` of `archive`, whole, at most `limit` bytes: nothing when
// there is no such member; one larger is refused, naming it as its `role`.
std::optional<std::string> ReadWholeMember(const ArchiveListing& archive, const std::string& name,
                                           std::size_t limit, const char* role);

}  // namespace tarnelo
