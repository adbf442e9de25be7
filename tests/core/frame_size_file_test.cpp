// The frame-size file beside a raw DEM: its name, reading and writing.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "conversion_state.h"
#include "frame_size_file.h"
#include "errors.h"
#include "support/temp_dir.h"
#ifdef _WIN32
#include "windows_calls.h"
#endif

namespace tarnelo {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Checks how the text file beside a raw DEM is named, read and written. The naming test works on
// strings alone; the others share a fixture with a temporary folder and a ConversionState whose
// paths point into it. Reading is tested both through the state, which also stores the counts, and
// through ReadFrameSize, which returns them. ReadFrameSize by default treats a file it cannot open
// as absent, and with OnlyWhenMissing reports it, while content that gives no valid frame is an
// error in both modes.
TEST(ChangeFileExt, ReplacesTheExtensionOfTheNameOnly) {
  // Only a dot after the last slash or backslash starts an extension: "/maps.old/site" gains
  // ".txt", "a.b.raw" loses just ".raw", and "site." loses its bare dot. Both separators are
  // expected to work on every platform.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\images\\site_m4.raw", "C:\\images\\site_m4.txt"},
      {"C:\\images\\site", "C:\\images\\site.txt"},
      {"C:\\maps.old\\site", "C:\\maps.old\\site.txt"},
      {"/maps.old/site", "/maps.old/site.txt"},
      {"/home/ana/dem/site_m2.raw", "/home/ana/dem/site_m2.txt"},
      {"a.b.raw", "a.b.txt"},
      {"C:site", "C:site.txt"},
      {"site.", "site.txt"},
      {"", ".txt"},
      {"/données/modèle.raw", "/données/modèle.txt"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(ChangeFileExt(name, ".txt"), expected);
}

// Each test gets a new fixture, so no file or count carries over from another test. The raw file
// is only named, never created: these readings need nothing but the text file.
class FrameSizeFile : public ::testing::Test {
 protected:
  TempDir dir;
  ConversionState state;
  void SetUp() override {
    state.InputPath = dir.File("site_m4.raw");
    state.SidecarFileName = dir.File("site_m4.txt");
  }
  // The desktop program's reading: the frame, when its file gives one.
  bool ReadFrameSizeFile() { return state.DescribeInput(std::nullopt).Frame.has_value(); }
};

TEST_F(FrameSizeFile, ReadsTwoIntegersInAnyLayout) {
  const char* contents[] = {
      "480 640", "480\r\n640\r\n", "480\n640\n", "  480\t 640 and more text", "+480\n+640x",
      // A byte-order mark, as Windows editors write one.
      "\xEF\xBB\xBF" "480\r\n640\r\n", "\xEF\xBB\xBF 480 640", "000480 +0000640",
  };
  for (const char* content : contents) {
    WriteBytes(state.SidecarFileName, content);
    // Reset to values no content gives, so that counts left by the previous content cannot pass
    // for a fresh reading.
    state.LineCount = state.ColumnCount = -1;
    ASSERT_TRUE(ReadFrameSizeFile()) << content;
    EXPECT_EQ(state.LineCount, 480) << content;
    EXPECT_EQ(state.ColumnCount, 640) << content;
  }
}

TEST_F(FrameSizeFile, AMissingFileIsAbsentAndChangesNothing) {
  state.LineCount = 3;
  state.ColumnCount = 4;
  EXPECT_FALSE(ReadFrameSizeFile());
  EXPECT_EQ(state.LineCount, 3);
  EXPECT_EQ(state.ColumnCount, 4);
}

TEST_F(FrameSizeFile, ContentWithoutTwoIntegersIsAnErrorAndTheFileStays) {
  // Text may follow the second integer but not come before either one: "480 x640" fails here,
  // though "+480\n+640x" is read above. A sign without digits is no integer.
  const char* contents[] = {"", "480", "lines 480 640", "480 x640", "480 +", "  \r\n"};
  for (const char* content : contents) {
    WriteBytes(state.SidecarFileName, content);
    // With "480" the first count is readable, yet the 3 must survive: nothing is stored until both
    // integers are found.
    state.LineCount = 3;
    try {
      ReadFrameSizeFile();
      ADD_FAILURE() << "accepted \"" << content << '"';
    } catch (const ConversionError& e) {
      EXPECT_NE(std::string(e.what()).find(state.SidecarFileName), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("two integers"), std::string::npos) << e.what();
    }
    EXPECT_EQ(state.LineCount, 3);
    // The file is the user's own, so a refusal must neither delete nor rewrite it.
    EXPECT_EQ(ReadBytes(state.SidecarFileName), content);
  }
}

// Counts up to the 32-bit limit read as they stand; beyond it they are
// refused, never cut down to the limit.
TEST_F(FrameSizeFile, CountsBeyondTheLimitAreRefused) {
  // 2147483647 is 2^31 - 1, and 2147483648 is the first count refused. The 31-digit number
  // overflows 64 bits too, so it also catches a parser that wraps or saturates. Messages quote the
  // number as written, its plus sign included.
  const struct {
    const char* content;
    std::int32_t lines;  // when read, else 0
    std::int32_t columns;
    // Null when the content must be read.
    const char* refusal;  // after "frame-size file "<path>" gives "
  } cases[] = {
      {"2147483647 2147483647", 2147483647, 2147483647, nullptr},
      {"+0002147483647\r\n5\r\n", 2147483647, 5, nullptr},
      {"1000000000000000000000000000000\r\n5\r\n", 0, 0,
       "1000000000000000000000000000000 lines, more than the largest count, 2147483647"},
      {"5\r\n2147483648\r\n", 0, 0, "2147483648 columns, more than the largest count, 2147483647"},
      {"+99999999999 5", 0, 0, "+99999999999 lines, more than the largest count, 2147483647"},
  };
  const std::string path = dir.File("site_m4.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    WriteBytes(path, c.content);
    try {
      const std::optional<FrameSize> frame = ReadFrameSize(path);
      ASSERT_TRUE(frame);
      if (c.refusal) {
        ADD_FAILURE() << "read as " << frame->Lines << " x " << frame->Columns;
        // The expected counts are 0 in a refused case, so comparing them would only add misleading
        // failures.
        continue;
      }
      EXPECT_EQ(frame->Lines, c.lines);
      EXPECT_EQ(frame->Columns, c.columns);
    } catch (const ConversionError& e) {
      // The "?" stands in when a case meant to be read is refused: a null pointer cannot be
      // appended to a string, and the mismatch then shows the unexpected message.
      EXPECT_EQ(std::string(e.what()),
                "frame-size file \"" + path + "\" gives " + (c.refusal ? c.refusal : "?"));
    }
  }
}

TEST_F(FrameSizeFile, NegativeSizesAreRefused) {
  WriteBytes(state.SidecarFileName, "-5 10");
  EXPECT_THROW(ReadFrameSizeFile(), ConversionError);
  // Never set in this test, so this is the state's initial count, left alone by the refused
  // reading.
  EXPECT_EQ(state.LineCount, 0);

  // A new name, because site_m4.txt already exists and could not show that the refused write
  // created nothing.
  state.SidecarFileName = dir.File("typed.txt");
  state.LineCount = 10;
  // Only the second count is bad, so both must be checked before the file is created.
  state.ColumnCount = -1;
  EXPECT_THROW(state.WriteFrameSizeFile(), ConversionError);
  EXPECT_FALSE(testing::Exists(state.SidecarFileName));
}

TEST_F(FrameSizeFile, WritesLinesThenColumnsWithCrLf) {
  state.LineCount = 480;
  state.ColumnCount = 640;
  state.WriteFrameSizeFile();
  EXPECT_EQ(ReadBytes(state.SidecarFileName), "480\r\n640\r\n");
  ASSERT_EQ(ReadBytes(state.SidecarFileName).size(), 10u);

  state.LineCount = 0;
  state.ColumnCount = 7;
  state.WriteFrameSizeFile();  // replaces the earlier file
  // Six bytes replace ten, so leftovers of the longer earlier text would show here.
  EXPECT_EQ(ReadBytes(state.SidecarFileName), "0\r\n7\r\n");
  // A count of 0 is valid in both directions; only negative ones are refused.
  EXPECT_TRUE(ReadFrameSizeFile());
  EXPECT_EQ(dir.Listing(), "site_m4.txt") << "no temporary file is left";
}

TEST_F(FrameSizeFile, AFolderThatDoesNotExistIsReported) {
  state.SidecarFileName = dir.File("no such folder/site.txt");
  state.LineCount = state.ColumnCount = 1;
  try {
    state.WriteFrameSizeFile();
    FAIL() << "no error";
  } catch (const ConversionError& e) {
    EXPECT_STREQ(e.what(), ("cannot create frame-size file \"" + state.SidecarFileName +
                            "\": No such file or directory")
                               .c_str());
  }
}

TEST_F(FrameSizeFile, OnlyAMissingFileIsAbsentWhenAsked) {
#ifdef _WIN32
  // A file another program holds without sharing cannot be opened; a
  // missing file is only absent.
  WriteBytes(dir.File("loop.txt"), "1 1");
  // Share mode 0 makes every other attempt to open the file fail until this handle is closed.
  const HANDLE holder = CreateFileW(WideFromUtf8(dir.File("loop.txt")).c_str(), GENERIC_READ, 0,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const char* reason = "Permission denied";
#else
  // A link loop cannot be opened even by root; a missing file is only absent.
  ASSERT_EQ(symlink("loop.txt", dir.File("loop.txt").c_str()), 0);
  const char* reason = "Too many levels of symbolic links";
#endif
  EXPECT_FALSE(ReadFrameSize(dir.File("loop.txt"))) << "the desktop program asks instead";
  try {
    ReadFrameSize(dir.File("loop.txt"), FrameSizeFileAbsence::OnlyWhenMissing);
    ADD_FAILURE() << "no error";
  } catch (const ConversionError& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot open frame-size file \"" + dir.File("loop.txt") + "\": " + reason);
  }
#ifdef _WIN32
  // Must come before the fixture removes its folder, since Windows does not delete a file held
  // open without sharing.
  CloseHandle(holder);
#endif
  // Even in the stricter mode a file that is not there gives no frame and no error.
  EXPECT_FALSE(ReadFrameSize(dir.File("gone.txt"), FrameSizeFileAbsence::OnlyWhenMissing));
}

TEST_F(FrameSizeFile, OnlyAShortPrefixIsRead) {
  // An endless device is no frame-size file: refused unopened, not read...
#ifdef _WIN32
  const std::string device = "NUL";  // no links to devices without privileges there
#else
  const std::string device = dir.File("zero.txt");
  // Named like an ordinary text file, so only the link's target can reveal the device.
  ASSERT_EQ(symlink("/dev/zero", device.c_str()), 0);
#endif
  EXPECT_FALSE(ReadFrameSize(device)) << "the desktop program asks instead";
  try {
    ReadFrameSize(device, FrameSizeFileAbsence::OnlyWhenMissing);
    ADD_FAILURE() << "no error";
  } catch (const ConversionError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot read frame-size file \"" + device +
                                         "\": it is a character device, not a regular file");
  }
  // ...and whatever follows the two integers is never read.
  WriteBytes(dir.File("long.txt"), "480\r\n640\r\n" + std::string(1 << 20, 'x'));
  const auto frame = ReadFrameSize(dir.File("long.txt"));
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->Lines, 480);
  EXPECT_EQ(frame->Columns, 640);
  // Integers that begin beyond the prefix are not found.
  WriteBytes(dir.File("late.txt"), std::string(kFrameSizePrefixBytes, ' ') + "480 640");
  // The first digit stands just past the prefix. The file opens normally, so this is an error of
  // content and is thrown even in the default mode.
  EXPECT_THROW(ReadFrameSize(dir.File("late.txt")), ConversionError);
}

}  // namespace
}  // namespace tarnelo
