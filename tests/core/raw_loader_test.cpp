// Reading a raw DEM into the grid.
#include <gtest/gtest.h>

#include "conversion_state.h"
#include "errors.h"
#include "support/temp_dir.h"

namespace tarnelo {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// Writes small raw files, loads them through ConversionState and checks the grid or the error
// text. LoadRawGrid is passed only the sample width, so Load must first put the path and both
// counts into the state. The tests cover byte order and sign, surplus bytes, empty frames, and the
// refusals for short files, negative sizes, unopenable inputs and lack of memory. After a failure
// the state must hold no grid.
class RawLoader : public ::testing::Test {
 protected:
  TempDir dir;
  ConversionState state;

  void Load(const std::string& bytes, std::int32_t lines, std::int32_t columns, int width) {
    state.InputPath = dir.File("dem.raw");
    WriteBytes(state.InputPath, bytes);
    state.LineCount = lines;
    state.ColumnCount = columns;
    state.LoadRawGrid(width);
  }
  // Returns the message of the expected error. ADD_FAILURE is used since FAIL returns without a
  // value, which a function returning a string cannot do; the empty string then fails the caller's
  // comparison too.
  std::string LoadError(const std::string& bytes, std::int32_t lines, std::int32_t columns,
                        int width) {
    try {
      Load(bytes, lines, columns, width);
    } catch (const ConversionError& e) {
      EXPECT_FALSE(state.Grid) << "a failed load leaves no grid";
      EXPECT_FALSE(state.WordGrid);
      return e.what();
    }
    ADD_FAILURE() << "no error";
    return {};
  }
};

TEST_F(RawLoader, TwoByteSamplesAreUnsignedLittleEndian) {
  // The explicit length keeps the zero byte, where a plain literal would end. The low byte comes
  // first: 01 02 is 1 + 2 * 256 = 513, and 00 80 is 32768, which a signed reading would make
  // negative.
  Load(std::string("\xFF\xFF\x01\x02\x00\x80\x39\x30", 8), 2, 2, 2);
  ASSERT_TRUE(state.Grid);
  EXPECT_EQ((*state.Grid)[0][0], 65535);
  EXPECT_EQ((*state.Grid)[0][1], 513);
  EXPECT_EQ((*state.Grid)[1][0], 32768);
  EXPECT_EQ((*state.Grid)[1][1], 12345);
  EXPECT_FALSE(state.WordGrid) << "the word grid lives only during the load";
}

TEST_F(RawLoader, FourByteSamplesAreSignedLittleEndian) {
  // Every width other than 2 reads 4-byte samples (an unset width is 0).
  for (int width : {4, 0}) {
    Load(std::string("\xFF\xFF\xFF\xFF\x00\x00\x00\x80\x39\x30\x00\x00\xFF\xFF\xFF\x7F", 16), 1, 4,
         width);
    ASSERT_TRUE(state.Grid);
    EXPECT_EQ((*state.Grid)[0][0], -1);
    EXPECT_EQ((*state.Grid)[0][1], std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ((*state.Grid)[0][2], 12345);
    EXPECT_EQ((*state.Grid)[0][3], std::numeric_limits<std::int32_t>::max());
  }
}

TEST_F(RawLoader, LinesFollowOneAnotherAndExtraBytesAreIgnored) {
  Load(std::string("\x01\x00\x02\x00\x03\x00\x04\x00\x05\x00\x06\x00trailer", 19), 3, 2, 2);
  EXPECT_EQ((*state.Grid)[0][0], 1);
  EXPECT_EQ((*state.Grid)[1][0], 3);
  EXPECT_EQ((*state.Grid)[2][1], 6);
}

TEST_F(RawLoader, EmptyFramesReadNothing) {
  Load("", 0, 5, 4);
  ASSERT_TRUE(state.Grid);
  EXPECT_EQ(state.Grid->Lines(), 0u);
  Load("", 3, 0, 2);
  ASSERT_TRUE(state.Grid);
  EXPECT_EQ(state.Grid->Lines(), 3u);
}

TEST_F(RawLoader, AShortFileIsRefusedWithBothSizes) {
  EXPECT_EQ(LoadError(std::string("\x01\x02\x03", 3), 1, 2, 2),
            "raw file \"" + dir.File("dem.raw") +
                "\" is too short: it holds 3 bytes, but a frame of 1 line x 2 columns of 2-byte"
                " samples needs 4 bytes."
                " Check the frame size and the sample width.");
  const std::string empty = LoadError("", 480, 640, 4);
  EXPECT_NE(empty.find("holds 0 bytes"), std::string::npos) << empty;
  EXPECT_NE(empty.find("480 lines x 640 columns of 4-byte samples needs 1228800 bytes"), std::string::npos) << empty;
}

TEST_F(RawLoader, NegativeSizesAreRefusedBeforeTheFileIsOpened) {
  // The file does not exist, so the message shows which check came first: opening before checking
  // the counts would report a missing file instead.
  state.InputPath = dir.File("not there.raw");
  state.LineCount = -1;
  state.ColumnCount = 10;
  try {
    state.LoadRawGrid(4);
    FAIL() << "no error";
  } catch (const ConversionError& e) {
    EXPECT_NE(std::string(e.what()).find("negative frame size"), std::string::npos) << e.what();
  }
}

TEST_F(RawLoader, AnInputThatCannotBeOpenedIsReported) {
  state.InputPath = dir.File("gone_m4.raw");
  state.LineCount = state.ColumnCount = 1;
  try {
    state.LoadRawGrid(4);
    FAIL() << "no error";
  } catch (const ConversionError& e) {
    EXPECT_STREQ(e.what(),
                 ("cannot open raw file \"" + state.InputPath + "\": No such file or directory").c_str());
  }
  EXPECT_FALSE(state.Grid);
}

TEST_F(RawLoader, AGridThatDoesNotFitInMemoryIsAnError) {
  // A device has no length, so only memory limits the frame.
  const int code = testing::RunInChild([] {
    ConversionState state;
    state.InputPath = "/dev/zero";
    state.LineCount = 2;
    state.ColumnCount = 100000000;  // 400 MB a line of 4-byte samples
    testing::LimitAddressSpace(std::size_t{64} << 20);
    // Both widths must fail alike, since 2-byte samples also end up in a grid of 4-byte values.
    for (int width : {4, 2}) {
      try {
        state.LoadRawGrid(width);
        return 1;
      } catch (const ConversionError& e) {
        if (std::string(e.what()) != "not enough memory for 2 x 100000000 samples") return 2;
      }
      if (state.Grid || state.WordGrid) return 3;
    }
    return 0;
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace tarnelo
