// Archives through Debian's libarchive (archive_reader_windows.cpp is the
// Windows build's, which reads none; archive_reader.cpp what both share).
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

#include "archive_reader.h"
#include "errors.h"
#include "number_text.h"

namespace tarnelo {

namespace {

// The library reads in blocks of this size from the archive.
constexpr std::size_t kBlockBytes = 1 << 16;

std::string ArchiveNamed(const std::string& path) { return "archive " + DescribeFile(path); }

std::string MemberNamed(const std::string& archive, const std::string& member) {
  return "member " + DescribeFile(member) + " of " + ArchiveNamed(archive);
}

// An open archive, closed and freed when it goes.
struct OpenArchive {
  archive* handle = nullptr;
  OpenArchive() : handle(archive_read_new()) {}
  ~OpenArchive() {
    if (handle != nullptr) archive_read_free(handle);
  }
  OpenArchive(const OpenArchive&) = delete;
  OpenArchive& operator=(const OpenArchive&) = delete;
  std::string Reason() const {
    const char* text = archive_error_string(handle);
    return text != nullptr ? text : "it does not read as an archive";
  }
};

// The compressions a single file may come in: undone once, never again on
// what they held (raw samples may begin like another compression).
bool IsCompression(std::string_view format) {
  return format == "gzip" || format == "bzip2" || format == "xz" || format == "zstd";
}

void SupportCompression(archive* a, std::string_view format) {
  if (format == "gzip") archive_read_support_filter_gzip(a);
  if (format == "bzip2") archive_read_support_filter_bzip2(a);
  if (format == "xz") archive_read_support_filter_xz(a);
  if (format == "zstd") archive_read_support_filter_zstd(a);
}

// Opens the archive `path` whose first bytes are of `format`: as a
// compressed single file (its content whatever it begins with), or as an
// archive of members, compressed or not.
void Open(OpenArchive& a, const std::string& path, std::string_view format, bool singleFile) {
  if (a.handle == nullptr) throw std::bad_alloc();
  if (singleFile) {
    SupportCompression(a.handle, format);
    archive_read_support_format_raw(a.handle);
  } else {
    archive_read_support_filter_all(a.handle);
    archive_read_support_format_all(a.handle);
    // A compressed single file ("N45E006.hgt.gz") is no archive of members.
    if (IsCompression(format)) archive_read_support_format_raw(a.handle);
  }
  if (archive_read_open_filename(a.handle, path.c_str(), kBlockBytes) != ARCHIVE_OK) {
    throw ConversionError("cannot read " + ArchiveNamed(path) + ": " + a.Reason());
  }
}

// The member's name as a path inside the archive: '/' between folders (some
// zip writers use '\'), without a leading "./".
std::string NormalName(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  while (name.rfind("./", 0) == 0) name.erase(0, 2);
  return name;
}

// A name that would lead out of the folder the archive unpacks into.
bool LeadsOutside(const std::string& name) {
  if (name.empty() || name.front() == '/') return true;
  if (name.size() >= 2 && name[1] == ':') return true;  // a drive
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

const char* EntryName(archive_entry* entry) {
  const char* utf8 = archive_entry_pathname_utf8(entry);
  return utf8 != nullptr ? utf8 : archive_entry_pathname(entry);
}

// The name a compressed single file's content goes by: its own without the
// compression's ending.
std::string SingleMemberName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (const std::string_view ending : {".gz", ".bz2", ".xz", ".zst", ".z", ".lz", ".lzma"}) {
    if (name.size() <= ending.size()) continue;
    const std::string_view tail = std::string_view(name).substr(name.size() - ending.size());
    bool same = true;
    for (std::size_t i = 0; i < ending.size(); ++i) same = same && AsciiLower(tail[i]) == ending[i];
    if (same) return name.substr(0, name.size() - ending.size());
  }
  return name;
}

// A gzip file's last four bytes: the size of what it holds, modulo 2^32.
// Reading checks it, so a file holding more or less is caught there.
std::int64_t GzipStoredSize(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  std::array<unsigned char, 4> tail{};
  struct stat info {};
  std::int64_t size = -1;
  if (::fstat(fd, &info) == 0 && info.st_size >= 18 &&
      ::pread(fd, tail.data(), tail.size(), info.st_size - 4) == 4) {
    size = static_cast<std::int64_t>(tail[0] | tail[1] << 8 | tail[2] << 16 |
                                     static_cast<std::uint32_t>(tail[3]) << 24);
  }
  ::close(fd);
  return size;
}

// A name that says a compressed file holds a tar archive.
bool NamedAsTar(const std::string& path) {
  std::string lower = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  for (char& c : lower) c = AsciiLower(c);
  for (const std::string_view ending : {".tar.gz", ".tgz", ".tar.bz2", ".tbz", ".tbz2", ".tar.xz",
                                        ".txz", ".tar.zst", ".tzst"}) {
    if (lower.size() > ending.size() && lower.compare(lower.size() - ending.size(), ending.size(), ending) == 0) {
      return true;
    }
  }
  return false;
}

ArchiveListing ReadListing(const std::string& path, std::string_view format, bool singleFile);

// A compressed file is a tar archive when its content reads as one with a
// member, or its name says so; any other content (raw samples that begin
// with zeros, or like another compression) is the file itself.
ArchiveListing ListCompressed(const std::string& path, std::string_view format) {
  try {
    ArchiveListing listing = ReadListing(path, format, false);
    if (!listing.SingleFile && (!listing.Members.empty() || NamedAsTar(path))) return listing;
  } catch (const ConversionError&) {
    if (NamedAsTar(path)) throw;
  }
  return ReadListing(path, format, true);
}

ArchiveListing ReadListing(const std::string& path, std::string_view format, bool singleFile) {
  OpenArchive a;
  Open(a, path, format, singleFile);
  ArchiveListing listing;
  listing.Path = path;
  listing.Format = std::string(format);
  listing.SingleFile = singleFile;
  archive_entry* entry = nullptr;
  for (std::size_t index = 0;; ++index) {
    const int status = archive_read_next_header(a.handle, &entry);
    if (status == ARCHIVE_EOF) break;
    if (status < ARCHIVE_WARN) {
      throw ConversionError("cannot read " + ArchiveNamed(path) + ": " + a.Reason());
    }
    if (archive_format(a.handle) == ARCHIVE_FORMAT_RAW) {
      // Raw data is a member only once a compression was undone: else the
      // archive's own structure did not read.
      if (archive_filter_code(a.handle, 0) == ARCHIVE_FILTER_NONE) {
        throw ConversionError("cannot read " + ArchiveNamed(path) + ": it begins as " +
                              std::string(format) + " data but does not read as such (damaged or cut short)");
      }
      listing.SingleFile = true;
      ArchiveMember member;
      member.Name = SingleMemberName(path);
      if (archive_filter_code(a.handle, 0) == ARCHIVE_FILTER_GZIP) member.Size = GzipStoredSize(path);
      listing.Members.push_back(member);
      break;
    }
    const char* stored = EntryName(entry);
    ArchiveMember member;
    member.Name = NormalName(stored != nullptr ? stored : "");
    member.Index = index;
    if (LeadsOutside(member.Name)) {
      throw ConversionError(ArchiveNamed(path) + " holds a member named " +
                            DescribeFile(stored != nullptr ? stored : "") +
                            ", which leads outside the folder it unpacks into; it is not read");
    }
    const mode_t type = archive_entry_filetype(entry);
    const bool link = archive_entry_hardlink(entry) != nullptr || type == AE_IFLNK;
    member.Kind = link                ? MemberKind::Link
                  : type == AE_IFDIR  ? MemberKind::Folder
                  : type == AE_IFREG  ? MemberKind::File
                                      : MemberKind::Other;
    if (member.Kind == MemberKind::Folder && !member.Name.empty() && member.Name.back() == '/') {
      member.Name.pop_back();
    }
    if (archive_entry_size_is_set(entry) != 0) member.Size = archive_entry_size(entry);
    member.Encrypted = archive_entry_is_encrypted(entry) != 0;
    listing.Members.push_back(member);
    // The next header; the data between is passed over (a seek where the
    // archive allows one).
  }
  for (std::size_t i = 0; i < listing.Members.size(); ++i) {
    listing.ByName[listing.Members[i].Name] = i;
  }
  return listing;
}

// What identifies a version of the archive: a listing is kept while it stays.
struct Stamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t changed = 0;  // nanoseconds
  bool operator==(const Stamp&) const = default;
};

std::optional<Stamp> StampOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return Stamp{info.st_dev, info.st_ino, info.st_size,
               static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

}  // namespace

bool ArchivesReadable() { return true; }

std::string ArchivesUnreadable(const std::string& path) {
  return ArchiveNamed(path) + " cannot be read";
}

std::shared_ptr<const ArchiveListing> ListArchive(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, std::pair<Stamp, std::shared_ptr<const ArchiveListing>>> kept;
  const auto stamp = StampOf(path);
  const auto format = ArchiveFormatOfFile(path);
  if (!stamp || !format) {
    throw ConversionError(ArchiveNamed(path) + " is not an archive this program reads");
  }
  std::lock_guard lock(mutex);
  const auto found = kept.find(path);
  if (found != kept.end() && found->second.first == *stamp) return found->second.second;
  auto listing = std::make_shared<const ArchiveListing>(
      IsCompression(*format) ? ListCompressed(path, *format) : ReadListing(path, *format, false));
  // A few archives at once at most: a run reads one or a handful.
  if (kept.size() >= 16) kept.clear();
  kept[path] = {*stamp, listing};
  return listing;
}

struct ArchiveMemberStream::Library {
  OpenArchive archive;
};

ArchiveMemberStream::ArchiveMemberStream(const ArchiveListing& listing, const ArchiveMember& member)
    : library_(std::make_unique<Library>()),
      named_(MemberNamed(listing.Path, member.Name)),
      size_(member.Size) {
  if (member.Encrypted) {
    throw ConversionError(named_ + " is encrypted; unpack it with its password and give the file");
  }
  if (member.Kind != MemberKind::File) {
    throw ConversionError(named_ + " is " +
                          (member.Kind == MemberKind::Link     ? "a link"
                           : member.Kind == MemberKind::Folder ? "a folder"
                                                               : "no regular file") +
                          "; only files inside an archive are read");
  }
  OpenArchive& a = library_->archive;
  Open(a, listing.Path, listing.Format, listing.SingleFile);
  archive_entry* entry = nullptr;
  for (std::size_t index = 0;; ++index) {
    const int status = archive_read_next_header(a.handle, &entry);
    if (status == ARCHIVE_EOF) {
      throw ConversionError("cannot read " + named_ + ": the archive changed while it was read");
    }
    if (status < ARCHIVE_WARN) throw ConversionError("cannot read " + named_ + ": " + a.Reason());
    if (index == member.Index) break;
  }
  if (archive_entry_is_encrypted(entry) != 0) {
    throw ConversionError(named_ + " is encrypted; unpack it with its password and give the file");
  }
}

ArchiveMemberStream::~ArchiveMemberStream() = default;

std::size_t ArchiveMemberStream::Read(void* data, std::size_t count) {
  auto* out = static_cast<char*>(data);
  // Never past the stored size: what follows it is checked, not used.
  if (size_ >= 0) {
    const auto stored = static_cast<std::uint64_t>(size_);
    count = static_cast<std::size_t>(
        std::min<std::uint64_t>(count, stored - std::min(position_, stored)));
  }
  std::size_t done = 0;
  while (done < count && !ended_) {
    const la_ssize_t got = archive_read_data(library_->archive.handle, out + done, count - done);
    if (got < 0) {
      throw ConversionError("cannot read " + named_ + ": " + library_->archive.Reason());
    }
    if (got == 0) ended_ = true;
    done += static_cast<std::size_t>(got);
  }
  position_ += done;
  if (size_ >= 0 && position_ == static_cast<std::uint64_t>(size_) && !ended_) Finish(0);
  return done;
}

void ArchiveMemberStream::Finish(std::uint64_t limit) {
  // A size the archive does not store leaves nothing to compare with.
  if (ended_ || size_ < 0) return;
  const auto stored = static_cast<std::uint64_t>(size_);
  if (stored - std::min(position_, stored) > limit) return;
  std::array<char, 1 << 14> discard{};
  std::uint64_t left = static_cast<std::uint64_t>(size_) - position_;
  while (!ended_) {
    const la_ssize_t got = archive_read_data(library_->archive.handle, discard.data(), discard.size());
    if (got < 0) {
      throw ConversionError("cannot read " + named_ + ": " + library_->archive.Reason());
    }
    if (got == 0) {
      ended_ = true;
      break;
    }
    const auto n = static_cast<std::uint64_t>(got);
    if (n > left) {
      throw ConversionError(named_ + " holds more than the " +
                            CountText(static_cast<std::uint64_t>(size_), "byte") +
                            " its archive gives for it; the archive is damaged");
    }
    left -= n;
    position_ += n;
  }
}

std::uint64_t MeasureMember(const ArchiveListing& archive, const ArchiveMember& member,
                            std::uint64_t limit) {
  ArchiveMemberStream stream(archive, member);
  std::array<char, 1 << 16> buffer{};
  std::uint64_t total = 0;
  while (total <= limit) {
    const std::size_t got = stream.Read(buffer.data(), buffer.size());
    if (got == 0) break;
    total += got;
  }
  return std::min(total, limit + 1);
}

std::optional<std::string> ReadWholeMember(const ArchiveListing& archive, const std::string& name,
                                           std::size_t limit, const char* role) {
  const ArchiveMember* member = archive.Find(name);
  if (member == nullptr) return std::nullopt;
  const std::string named = std::string(role) + " " + MemberNamed(archive.Path, name);
  if (member->Size > static_cast<std::int64_t>(limit)) {
    throw ConversionError(named + " holds " +
                          CountText(static_cast<std::uint64_t>(member->Size), "byte") +
                          ", more than a " + role + " can; is it one?");
  }
  ArchiveMemberStream stream(archive, *member);
  // As much as the archive says it holds, and one byte to see it ends there.
  const std::size_t room =
      member->Size >= 0 ? static_cast<std::size_t>(member->Size) + 1 : limit + 1;
  std::string text(room, '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const std::size_t got = stream.Read(text.data() + done, text.size() - done);
    if (got == 0) break;
    done += got;
  }
  if (done > limit) {
    throw ConversionError(named + " holds more than " + CountText(limit, "byte") +
                          ", more than a " + role + " can; is it one?");
  }
  stream.Finish(0);
  text.resize(done);
  return text;
}

}  // namespace tarnelo
