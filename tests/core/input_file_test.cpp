#include "input_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cstring>
#include <functional>
#include <string>

#include "errors.h"
#include "support/temp_dir.h"

namespace tarnelo {
namespace {

using testing::PipeFeed;
using testing::TempDir;
using testing::WriteBytes;

#ifndef _WIN32
using testing::RunInChild;

// Makes a socket file at `path`; it stays as long as the test's folder.
void MakeSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  close(fd);
}
#endif

// Whatever is not a regular file is refused at once, before anything is
// read and without waiting for a writer: a hang here ends the child by the
// alarm and fails the case.
TEST(InputFiles, OnlyRegularFilesAreReadAndNothingBlocks) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* kind;
  };
  const Case cases[] = {
#ifdef _WIN32
      // Windows has no FIFOs or sockets in folders, and links need privileges.
      {"folder", [](const std::string& p) { testing::MakeFolder(p); }, "a folder"},
      {"device", nullptr, "a character device"},
#else
      {"FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, "a FIFO (named pipe)"},
      {"link to /dev/zero", [](const std::string& p) { symlink("/dev/zero", p.c_str()); },
       "a character device"},
      {"folder", [](const std::string& p) { mkdir(p.c_str(), 0700); }, "a folder"},
      {"socket", MakeSocket, "a socket"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = c.make ? dir.File("dem.raw") : "NUL";
    if (c.make) c.make(path);
    const std::string expected =
        "cannot read raw file \"" + path + "\": it is " + c.kind + ", not a regular file";
#ifdef _WIN32
    // Opening blocks on nothing there: no child needed to catch a hang.
    try {
      InputFile file(path, "raw file");
      ADD_FAILURE() << "opened";
    } catch (const ConversionError& e) {
      EXPECT_EQ(e.what(), expected);
    }
#else
    const int code = RunInChild([&] {
      alarm(10);
      try {
        InputFile file(path, "raw file");
        return 1;
      } catch (const ConversionError& e) {
        return e.what() == expected ? 0 : 2;
      }
    });
    EXPECT_EQ(code, 0) << "1: opened; 2: another message; 142: it hung";
#endif
    InputFile quiet(path, "raw file", false);
    EXPECT_FALSE(quiet.IsOpen());
    EXPECT_FALSE(quiet.IsMissing());
  }
}

TEST(InputFiles, AStreamTheProcessHoldsIsRead) {
  PipeFeed feed("abc");
  InputFile file(feed.Path(), "raw file");
  EXPECT_FALSE(file.HasPositions());
  char text[8];
  EXPECT_EQ(std::string(text, file.Read(text, sizeof text)), "abc");
#ifdef _WIN32
  // Standard input is the one stream Windows hands over by a name of ours.
  EXPECT_TRUE(NamesOpenStream("/dev/stdin"));
  for (const char* path : {"/dev/fd/0", "/proc/self/fd/12", "dev/stdin", "-", "CON"}) {
#else
  for (const char* path : {"/dev/stdin", "/dev/fd/0", "/proc/self/fd/12"}) {
    EXPECT_TRUE(NamesOpenStream(path)) << path;
  }
  for (const char* path : {"/dev/zero", "/dev/fd/", "/dev/fd/0/x", "/proc/1/fd/0", "dev/stdin"}) {
#endif
    EXPECT_FALSE(NamesOpenStream(path)) << path;
  }
}

}  // namespace
}  // namespace tarnelo
