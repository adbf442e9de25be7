// Archives read through the core's own path. The fuzz input's first byte
// picks the archive's name and whose reading of its members to follow (the
// batch converter's or the desktop program's); the rest is written as the
// archive, which is described, and each DEM member, and a few other members
// named directly, is described as a loose file would be and read whole
// where its description gives the frame and type. Whatever the bytes, every
// failure is a ConversionError naming the archive; nothing crashes, hangs,
// leaks or throws anything else, and every sample read lies within its type.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "archive_contents.h"
#include "archive_reader.h"
#include "errors.h"
#include "file_lookup.h"
#include "member_path.h"
#include "raw_description.h"
#include "raw_samples.h"

namespace {

namespace fs = std::filesystem;

// The names an input's archive goes by, and what lies beside it on disk. A
// compressed single file's member is named after it, and its side files lie
// beside it, so those names reach the tile, header and frame-size readers.
struct Layout {
  const char* Name;
  const char* BesideName;  // nullptr: nothing beside
  const char* BesideText;
};
constexpr Layout kLayouts[] = {
    {"in.zip", nullptr, nullptr},
    {"in.tar", nullptr, nullptr},
    {"in.tgz", nullptr, nullptr},
    {"in.gz", nullptr, nullptr},
    {"dem_m2.raw.gz", "dem_m2.txt", "2\r\n3\r\n"},
    {"dem.bil.gz", "dem.hdr", "NROWS 2\nNCOLS 3\nNBITS 16\nPIXELTYPE SIGNEDINT\nBYTEORDER M\n"},
    {"N45E006.hgt.gz", nullptr, nullptr},
    {"in.tar.gz", nullptr, nullptr},
};
constexpr std::size_t kLayoutCount = sizeof kLayouts / sizeof kLayouts[0];

// Bounds that keep each input to a moment: an archive of many members is
// described member by member, each opening it afresh.
constexpr std::size_t kMostDems = 4;
constexpr std::size_t kMostNamedDirectly = 2;
// Frames above this are described but not read: the fuzz input is a few
// kilobytes, so such a frame only finds out, slowly, that the member is short.
constexpr std::uint64_t kMostSamples = std::uint64_t{1} << 22;
constexpr std::uint64_t kMostBytes = std::uint64_t{1} << 25;
constexpr std::size_t kBlockSamples = 1 << 16;

fs::path base;  // this process's folder, where each input's archive is written
std::string archiveName;  // of the current input, which every message must name

// The core keeps an archive's listing while the file's size and time stay.
// Every file written here gets a time of its own, so no listing outlives its
// file, however fast the inputs follow each other.
std::int64_t stamps = 0;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

// A failure the core reports must be a ConversionError that names the
// archive; anything else escapes to libFuzzer as a finding.
template <typename Work>
void Expect(Work work) {
  try {
    work();
  } catch (const tarnelo::ConversionError& error) {
    const std::string message = error.what();
    if (message.find(archiveName) == std::string::npos) {
      Fail("an error that does not name archive \"" + archiveName + "\": " + message);
    }
  }
}

void Put(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const timespec time{static_cast<time_t>(++stamps), 0};
  const timespec times[2] = {time, time};
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
    std::perror("tarnelo fuzz file time");
    std::abort();
  }
}

// An empty zip, which each archive's name holds between inputs, listed, so
// that the listing the core keeps of it is this one's: each input then
// frees as much as it allocates, and libFuzzer's leak check stays quiet
// unless something leaks.
void Settle(const std::string& archive) {
  // The end of a central directory that lists nothing.
  Put(archive, std::string("PK\x05\x06") + std::string(18, '\0'));
  try {
    tarnelo::ListArchive(archive);
  } catch (const tarnelo::ConversionError& error) {
    Fail(std::string("the empty zip does not list: ") + error.what());
  }
}

// The smallest and largest finite value a sample of the type decodes to;
// none for f64, whose every finite value is one.
std::optional<std::pair<double, double>> TypeRange(tarnelo::SampleType type) {
  using tarnelo::SampleType;
  switch (type) {
    case SampleType::UInt8: return std::pair{0.0, 255.0};
    case SampleType::Int8: return std::pair{-128.0, 127.0};
    case SampleType::UInt16: return std::pair{0.0, 65535.0};
    case SampleType::Int16: return std::pair{-32768.0, 32767.0};
    case SampleType::UInt32: return std::pair{0.0, 4294967295.0};
    case SampleType::Int32: return std::pair{-2147483648.0, 2147483647.0};
    case SampleType::Float32:
      return std::pair{-double{std::numeric_limits<float>::max()},
                       double{std::numeric_limits<float>::max()}};
    case SampleType::Float64: return std::nullopt;
  }
  return std::nullopt;
}

// Reads every sample of the described raw file front to back, as the
// converters do, and checks each lies within its type (floats may also be
// NaN or infinite: their grid refuses those, not the reader).
template <typename Out>
void ReadAll(const std::string& path, const tarnelo::RawDescription& d) {
  const tarnelo::FrameSize frame = d.Frame->Value;
  const tarnelo::RawFormat format = d.Raw();
  tarnelo::RawSampleReader reader(path, frame, format);
  const auto total = static_cast<std::uint64_t>(frame.Lines) * static_cast<std::uint64_t>(frame.Columns);
  std::vector<Out> samples(static_cast<std::size_t>(std::min<std::uint64_t>(total, kBlockSamples)));
  const auto range = TypeRange(format.Type);
  for (std::uint64_t done = 0; done < total;) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(samples.size(), total - done));
    reader.Read(done, count, samples.data());
    for (std::size_t i = 0; range && i < count; ++i) {
      const double v = static_cast<double>(samples[i]);
      if (std::isfinite(v) && (v < range->first || v > range->second)) {
        Fail("sample " + std::to_string(done + i) + " of " + path + " is " + std::to_string(v) +
             ", outside its type " + tarnelo::SampleTypeName(format.Type));
      }
    }
    done += count;
  }
}

void ReadSamples(const std::string& path, tarnelo::RawDescription d) {
  if (!d.Frame || !d.Type) return;
  // Of several bands the last, which a stream reaches past all the others.
  if (d.BandUnpicked()) d.Bands.Value.Index = d.Bands.Value.Count - 1;
  const tarnelo::FrameSize frame = d.Frame->Value;
  if (frame.Lines < 0 || frame.Columns < 0) Fail("a negative frame described for " + path);
  const auto total = static_cast<std::uint64_t>(frame.Lines) * static_cast<std::uint64_t>(frame.Columns);
  if (total > kMostSamples || tarnelo::RawBytes(frame, d.Raw()) > kMostBytes) return;
  if (tarnelo::FitsInt32(d.Type->Value)) {
    ReadAll<std::int32_t>(path, d);
  } else {
    ReadAll<double>(path, d);
  }
}

// Who describes the members: the batch converter (a first look, then the
// frame-size file) or the desktop program (the type its Open filter's when
// the file does not tell it). Each opens the archive afresh for every side
// file it looks for, so an input is described by one of them only.
enum class Reader { CommandLine, Desktop };

void DescribeAndRead(const std::string& path, Reader reader) {
  Expect([&] {
    tarnelo::RawDescription d;
    if (reader == Reader::CommandLine) {
      tarnelo::RawFileRequest firstLook;
      firstLook.FrameFromFile = false;
      d = tarnelo::DescribeRawFile(path, firstLook, tarnelo::FrameSizeFileAbsence::OnlyWhenMissing);
      tarnelo::CompleteDescription(d, tarnelo::RawFileRequest{},
                                   tarnelo::FrameSizeFileAbsence::OnlyWhenMissing);
    } else {
      tarnelo::RawFileRequest given;
      given.Speaker = tarnelo::FactSource::Dialog;
      given.TypeFromName = false;
      d = tarnelo::DescribeRawFile(path, given, tarnelo::FrameSizeFileAbsence::OnAnyOpenFailure);
      if (!d.Type) d.Type = tarnelo::Fact<tarnelo::SampleType>{tarnelo::SampleType::Int16};
    }
    ReadSamples(path, d);
  });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* const shm = "/dev/shm";
  const fs::path parent = ::access(shm, W_OK) == 0 ? fs::path(shm) : fs::temp_directory_path();
  std::string pattern = (parent / "tarnelo-archive-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("tarnelo fuzz folder");
    std::abort();
  }
  base = pattern;
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(base, ignored);
  });
  for (const Layout& layout : kLayouts) {
    Settle((base / layout.Name).string());
    if (layout.BesideName) Put(base / layout.BesideName, layout.BesideText);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Layout& layout = kLayouts[data[0] % kLayoutCount];
  const Reader reader = data[0] / kLayoutCount % 2 == 0 ? Reader::CommandLine : Reader::Desktop;
  const std::string archive = (base / layout.Name).string();
  archiveName = layout.Name;
  Put(archive, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

  if (tarnelo::IsArchiveFile(archive)) {
    std::vector<std::string> dems;
    std::vector<std::string> others;
    bool listed = false;
    Expect([&] {
      const tarnelo::ArchiveContents contents = tarnelo::DescribeArchive(archive);
      listed = true;
      if (contents.DemPaths().empty()) Fail("an archive described without a DEM");
      std::unordered_map<std::string, int> named;  // how many members bear each name
      for (const tarnelo::ArchiveEntry& entry : contents.Members) ++named[entry.Name];
      for (const tarnelo::ArchiveEntry& entry : contents.Members) {
        // Every reader finds a member through its path: each must lead back
        // to it, and a DEM to a file. Of members that share a name the last
        // is read, which may be a folder where the first was a DEM: known,
        // and left to the core.
        const auto split = tarnelo::SplitMemberPath(entry.Path);
        if (!split || split->Archive != archive || split->Member != entry.Name) {
          Fail("member \"" + entry.Name + "\" is not found through its path \"" + entry.Path + "\"");
        }
        if (entry.Role == tarnelo::MemberRole::Dem && named[entry.Name] == 1 &&
            tarnelo::LookUpFile(entry.Path).Kind != tarnelo::FileKind::Regular) {
          Fail("DEM member \"" + entry.Name + "\" is no file at its path");
        }
        if (entry.Role == tarnelo::MemberRole::Dem) {
          dems.push_back(entry.Path);
        } else if (entry.Role != tarnelo::MemberRole::Folder) {
          others.push_back(entry.Path);
        }
      }
    });
    // An archive without a DEM still has members a user may name.
    if (!listed) {
      Expect([&] {
        for (const tarnelo::ArchiveMember& member : tarnelo::ListArchive(archive)->Members) {
          if (member.Kind != tarnelo::MemberKind::Folder) {
            others.push_back(tarnelo::JoinMemberPath(archive, member.Name));
          }
        }
        listed = true;
      });
    }
    for (std::size_t i = 0; i < std::min(dems.size(), kMostDems); ++i) DescribeAndRead(dems[i], reader);
    for (std::size_t i = 0; i < std::min(others.size(), kMostNamedDirectly); ++i) {
      DescribeAndRead(others[i], reader);
    }
    // A member no archive holds, or one of an archive that does not read.
    // The core lists an archive that does not read afresh at each side file
    // it looks for, at a cost that would slow every input several times over:
    // such an archive's member is described in the batch converter's reading
    // only.
    if (listed || reader == Reader::CommandLine) {
      DescribeAndRead(tarnelo::JoinMemberPath(archive, "missing_m2.raw"), reader);
    }
  }

  Settle(archive);
  return 0;
}
