// Side files read whole: what stands at their names, how they fail to read,
// their names in any letter case and their line ends.
#include <gtest/gtest.h>

#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "errors.h"
#include "neighbour_files.h"
#include "small_text_file.h"
#include "support/temp_dir.h"

namespace tarnelo {
namespace {

std::string RefusalOf(const std::string& path) {
  try {
    ReadSmallTextFile(path, "header file");
  } catch (const ConversionError& error) {
    return error.what();
  }
  return "(read)";
}

TEST(SmallTextFiles, AreReadWholeOrAreAbsent) {
  testing::TempDir dir;
  EXPECT_FALSE(ReadSmallTextFile(dir.File("none.hdr"), "header file"));
  testing::WriteBytes(dir.File("dem.hdr"), std::string("NROWS 1\0\r\n", 10));
  EXPECT_EQ(ReadSmallTextFile(dir.File("dem.hdr"), "header file"),
            std::string("NROWS 1\0\r\n", 10));
  testing::WriteBytes(dir.File("big.hdr"), std::string((1 << 20) + 1, 'x'));
  EXPECT_NE(RefusalOf(dir.File("big.hdr")).find("holds 1048577 bytes, more than a header file can"),
            std::string::npos);
}

// Anything at the name that is no regular file is named, never passed over
// as if no header were there, and never opened (a FIFO would hang).
TEST(SmallTextFiles, WhatIsNoRegularFileIsNamed) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs, devices and symbolic links are POSIX's";
#else
  testing::TempDir dir;
  ASSERT_TRUE(testing::MakeFolder(dir.File("folder.hdr")));
  ASSERT_EQ(::mkfifo(dir.File("fifo.hdr").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("nowhere.hdr", dir.File("dangling.hdr").c_str()), 0);
  ASSERT_EQ(::symlink("loop.hdr", dir.File("loop.hdr").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/null", dir.File("device.hdr").c_str()), 0);
  const struct {
    const char* name;
    const char* problem;
  } cases[] = {
      {"folder.hdr", "\" is a folder, not a text file"},
      {"fifo.hdr", "\" is a FIFO (named pipe), not a text file"},
      {"dangling.hdr", "\" is a link that leads to no file"},
      {"loop.hdr", "cannot follow header file \""},
      {"device.hdr", "\" is a device, not a text file"},
  };
  for (const auto& c : cases) {
    const std::string message = RefusalOf(dir.File(c.name));
    EXPECT_NE(message.find(c.name), std::string::npos) << message;
    EXPECT_NE(message.find(c.problem), std::string::npos) << message;
  }
#endif
}

// A file that fails as it is read (this process's memory gives EIO) is a
// refusal naming it, not an exception that ends the program.
TEST(SmallTextFiles, AReadErrorIsNamed) {
#ifdef _WIN32
  GTEST_SKIP() << "/proc is Linux's";
#else
  testing::TempDir dir;
  ASSERT_EQ(::symlink("/proc/self/mem", dir.File("mem.hdr").c_str()), 0);
  const std::string message = RefusalOf(dir.File("mem.hdr"));
  EXPECT_EQ(message.rfind("cannot read header file \"", 0), 0u) << message;
  EXPECT_NE(message.find("mem.hdr\""), std::string::npos) << message;
#endif
}

TEST(SideFiles, AreFoundInEitherLetterCase) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows finds a name in any letter case itself";
#endif
  testing::TempDir dir;
  testing::WriteBytes(dir.File("DEM.HDR"), "");
  testing::WriteBytes(dir.File("dem.BLW"), "");
  testing::WriteBytes(dir.File("site.prj"), "");
  testing::WriteBytes(dir.File("Mixed.PRJ"), "");
  const struct {
    const char* asked;
    const char* found;
  } cases[] = {
      {"DEM.hdr", "DEM.HDR"},    // the whole name in upper case
      {"dem.blw", "dem.BLW"},    // the extension alone
      {"SITE.PRJ", "site.prj"},  // all in lower case
      {"Mixed.prj", "Mixed.PRJ"},
      {"site.prj", "site.prj"},
      {"other.prj", "other.prj"},  // none there: the name asked for
  };
  for (const auto& c : cases) EXPECT_EQ(FindSideFile(dir.File(c.asked)), dir.File(c.found)) << c.asked;
}

TEST(SideFiles, EndLinesInEveryConvention) {
  const struct {
    const char* text;
    const char* unified;
  } cases[] = {
      {"a\r\nb\r\n", "a\nb\n"}, {"a\rb\r", "a\nb\n"}, {"a\nb", "a\nb"},
      {"a\r\r\nb", "a\n\nb"},   {"\r", "\n"},         {"a\n\rb", "a\n\nb"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithNewlineEnds(c.text), c.unified) << c.text;
}

}  // namespace
}  // namespace tarnelo
