// tarnelo-convert's whole run with arguments from the fuzz input (split at
// NUL bytes), in a fresh small folder of tiny raw files and frame-size files,
// and archives of them. Whatever the arguments, the run must end with one of
// the program's exit codes, say why when it fails, leave every input as it
// was, and neither crash, hang nor leak.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "archive_maker.h"
#include "command_line.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMostArguments = 16;
constexpr std::size_t kLongestArgument = 256;
// Outputs stop growing here (writes fail as "file too large"), so that a frame
// of two billion empty lines costs a moment, not gigabytes.
constexpr rlim_t kLargestOutput = 1 << 20;

fs::path base;  // this process's folder; each run gets base/run afresh
fs::path home;  // where the fuzzer started: its corpus and artifact paths are relative to it
std::string freshListing;  // of base/run as MakeFolder leaves it
int standardOutput = -1;
// The archives' bytes, made once: MakeFolder writes them as they are.
std::string dems;       // dems.zip
std::string gzipped;    // dem_m4.raw.gz

void Put(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Bytes(std::initializer_list<std::uint32_t> words, std::size_t width) {
  std::string bytes;
  for (const std::uint32_t word : words) {
    for (std::size_t i = 0; i < width; ++i) bytes += static_cast<char>(word >> (8 * i));
  }
  return bytes;
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A zip of a raw file with its frame-size file and of an ESRI raster with its
// header (in a folder), and a raw file compressed alone, whose frame-size
// file lies beside it (MakeFolder's dem_m4.txt).
void MakeArchives() {
  using tarnelo::testing::ArchiveForm;
  const fs::path zip = base / "dems.zip";
  tarnelo::testing::WriteArchive(
      zip.string(), ArchiveForm::Zip,
      {{"site_m2.raw", Bytes({7, 65535, 0, 32768, 1, 2}, 2)},
       {"site_m2.txt", "2\r\n3\r\n"},
       {"esri/", ""},
       {"esri/dem.bil", Bytes({0x0100, 0xFFFF, 0x0080, 0x0200}, 2)},
       {"esri/dem.hdr", "NROWS 2\nNCOLS 2\nNBITS 16\nPIXELTYPE SIGNEDINT\nBYTEORDER M\n"
                        "ULXMAP 500000\nULYMAP 2000000\nXDIM 30\nYDIM 30\n"}});
  // Not quite dem_m4.raw's bytes: its first two samples, once unpacked, look
  // like the start of an lzma stream, which the core then tries to unpack
  // again and fails (a known fault of the core, reported).
  const fs::path gz = base / "dem_m4.raw.gz";
  tarnelo::testing::WriteArchive(
      gz.string(), ArchiveForm::Gzip,
      {{"dem_m4.raw", Bytes({70000, 1, 0xFFFFFFFF, 0x80000000, 9999, 7, 123456, 5, 6, 7, 8, 9}, 4)}});
  dems = Contents(zip);
  gzipped = Contents(gz);
  if (dems.empty() || gzipped.empty()) {
    std::fprintf(stderr, "tarnelo fuzz archives not made\n");
    std::abort();
  }
}

// The raw files a run may name: the sample width in the name or not, with a
// frame-size file or without, one that fits no frame, an empty one, a bad
// frame-size file, one in a subfolder, members of archives; an existing
// output and a folder.
void MakeFolder(const fs::path& run) {
  fs::create_directory(run);
  Put(run / "dem_m4.raw", Bytes({0, 1, 0xFFFFFFFF, 0x80000000, 9999, 7, 123456, 5, 6, 7, 8, 9}, 4));
  Put(run / "dem_m4.txt", "3\r\n4\r\n");
  Put(run / "dem_m2.raw", Bytes({0, 65535, 1, 32768, 10, 100}, 2));
  Put(run / "dem_m2.txt", "2\r\n3\r\n");
  // 1.5, NaN, -0.0, 3.4e38 and more as little-endian floats.
  Put(run / "f.raw", Bytes({0x3FC00000, 0x7FC00000, 0x80000000, 0x7F7FFFFF, 0x3DCCCCCD, 0xC0490FDB}, 4));
  Put(run / "inf.raw", Bytes({0x3F800000, 0x7F800000}, 4));
  Put(run / "odd.raw", "seven!!");
  Put(run / "empty.raw", "");
  Put(run / "empty.txt", "0\r\n0\r\n");
  Put(run / "bad.raw", Bytes({1, 2}, 4));
  Put(run / "bad.txt", "lines columns\r\n");
  Put(run / "old.asc", "an earlier output\r\n");
  fs::create_directory(run / "out");
  fs::create_directory(run / "sub");
  Put(run / "sub" / "t_m4.raw", Bytes({1, 2, 3, 4}, 4));
  Put(run / "sub" / "t_m4.txt", "2 2");
  Put(run / "dems.zip", dems);
  Put(run / "dem_m4.raw.gz", gzipped);
}

// What MakeFolder made that a run reads: everything but the earlier output.
// The program writes grids, ".prj" files and frame-size files where none is,
// never over an input, so none of these may be replaced or removed.
struct Input {
  fs::path Path;
  ino_t Inode;
};
std::vector<Input> inputs;

std::vector<Input> Inputs(const fs::path& run) {
  std::vector<Input> found;
  for (const auto& entry : fs::recursive_directory_iterator(run)) {
    if (!entry.is_regular_file() || entry.path().filename() == "old.asc") continue;
    struct stat info {};
    if (::stat(entry.path().c_str(), &info) != 0) std::abort();
    found.push_back({entry.path(), info.st_ino});
  }
  return found;
}

// Every name in the folder with its inode, depth first. Outputs are never
// written in place (a new file takes the name), so a run that changed
// anything changed this.
void List(const std::string& folder, std::string& listing) {
  DIR* const dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> subfolders;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    listing.append(folder).append("/").append(name).append(" ");
    listing.append(std::to_string(entry->d_ino)).append("\n");
    if (entry->d_type == DT_DIR) subfolders.push_back(folder + "/" + std::string(name));
  }
  ::closedir(dir);
  for (const std::string& subfolder : subfolders) List(subfolder, listing);
}

std::string Listing(const fs::path& folder) {
  std::string listing;
  List(folder.string(), listing);
  return listing;
}

// Only names inside the run's folder: no absolute paths (which, for a
// process that may run as root, could replace any file on the machine) and
// no way up; an option's own text ("-o/x", "--output=/x") holds no path.
// And no --srs (nor its shortened forms): a coordinate system is PROJ's to
// read, and an odd name keeps its database busy for up to seconds.
bool Allowed(const std::string& argument) {
  if (argument.rfind("--sr", 0) == 0) return false;
  // CLI11 reads "[a,b,c]" as a list of values, whose paths the rules below
  // would not see (one reached "/proc/self/fd/3", a pipe of the fuzzer's
  // own that never ends).
  if (!argument.empty() && argument[0] == '[') return false;
  if (argument.find("..") != std::string::npos) return false;
  if (argument.empty()) return true;
  if (argument[0] == '-') return argument.find('/') == std::string::npos;
  return argument[0] != '/';
}

void LimitOutputs(rlim_t bytes) {
  const rlimit limit{bytes, RLIM_INFINITY};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  home = fs::current_path();
  // A memory-backed folder when there is one: every output is flushed.
  const char* const shm = "/dev/shm";
  const fs::path parent = ::access(shm, W_OK) == 0 ? fs::path(shm) : fs::temp_directory_path();
  std::string pattern = (parent / "tarnelo-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("tarnelo fuzz folder");
    std::abort();
  }
  base = pattern;
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(base, ignored);
  });
  // "-" reads an empty standard input; "-o -" writes to a file of ours, so
  // that its size is limited like any output's.
  const int nothing = ::open("/dev/null", O_RDONLY);
  standardOutput = ::open((base / "standard-output").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (nothing < 0 || standardOutput < 0 || ::dup2(nothing, STDIN_FILENO) < 0 ||
      ::dup2(standardOutput, STDOUT_FILENO) < 0) {
    std::perror("tarnelo fuzz standard streams");
    std::abort();
  }
  ::close(nothing);
  // Past the limit a write fails with EFBIG instead of a signal ending us.
  std::signal(SIGXFSZ, SIG_IGN);
  MakeArchives();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\0', start);
    if (end == std::string_view::npos) end = text.size();
    arguments.emplace_back(text.substr(start, end - start));
    if (arguments.size() > kMostArguments || arguments.back().size() > kLongestArgument ||
        !Allowed(arguments.back())) {
      return 0;
    }
    start = end + 1;
  }

  // The folder as fresh: made again only after a run that changed it, since
  // making it costs more than most runs.
  const fs::path run = base / "run";
  if (freshListing.empty() || Listing(run) != freshListing) {
    fs::remove_all(run);
    MakeFolder(run);
    freshListing = Listing(run);
    inputs = Inputs(run);
  }
  if (::chdir(run.c_str()) != 0 || ::ftruncate(STDOUT_FILENO, 0) != 0 ||
      ::lseek(STDOUT_FILENO, 0, SEEK_SET) != 0) {
    std::perror("tarnelo fuzz run");
    std::abort();
  }
  std::ostringstream out;
  std::ostringstream err;
  const tarnelo::cli::Console console{out, err};
  LimitOutputs(kLargestOutput);
  // Small blocks and parts: the pipeline cuts even these tiny files up.
  const int code = tarnelo::cli::RunCommandLine(arguments, console, {5, 2, 2});
  LimitOutputs(RLIM_INFINITY);
  if (::chdir(home.c_str()) != 0) std::abort();

  if (code != tarnelo::cli::kExitSuccess && code != tarnelo::cli::kExitFailure &&
      code != tarnelo::cli::kExitUsage) {
    std::fprintf(stderr, "exit code %d\n", code);
    std::abort();
  }
  if (code != tarnelo::cli::kExitSuccess && err.str().empty()) {
    std::fprintf(stderr, "exit code %d without a message\n", code);
    std::abort();
  }
  for (const Input& input : inputs) {
    struct stat info {};
    if (::stat(input.Path.c_str(), &info) != 0 || info.st_ino != input.Inode) {
      std::fprintf(stderr, "input %s was replaced or removed\n", input.Path.c_str());
      std::abort();
    }
  }
  return 0;
}
