// The installed program itself, as a shell or a batch script runs it: exit
// codes, and standard error quiet when it is no terminal.
#include <gtest/gtest.h>

#include "support/sample_bytes.h"
#include "run_program.h"
#include "support/temp_dir.h"

namespace tarnelo::testing {
namespace {

TEST(Program, ExitCodesAndStreams) {
  TempDir dir;
  WriteBytes(dir.File("site_m4.raw"), Int32s({12345, -50, 0, 1, 2, 3}));
  WriteBytes(dir.File("site_m4.txt"), "2 3");

  auto run = RunProgram({TARNELO_CONVERT, "-u", "cm", "--cellsize", "0.5", "-o", dir.File("out"),
                         dir.File("site_m4.raw")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "") << "no progress bar when standard error is no terminal";
  EXPECT_EQ(ReadBytes(dir.File("out.asc")).substr(0, 8), "ncols 3\r");

  run = RunProgram({TARNELO_CONVERT, "-u", "cm", "--cellsize", "0", "-o", dir.File("out"),
                    dir.File("site_m4.raw")});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "tarnelo-convert: --cellsize: 0 is not above 0\n");

  run = RunProgram({TARNELO_CONVERT, "-u", "cm", "--cellsize", "1", "-o", dir.File("out"),
                    dir.File("none_m4.raw")});
  EXPECT_EQ(run.exitCode, 2) << "no frame size";
  WriteBytes(dir.File("site_m4.txt"), "3 3");
  run = RunProgram({TARNELO_CONVERT, "-u", "cm", "--cellsize", "1", "-o", dir.File("out"),
                    dir.File("site_m4.raw")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("is too short"), std::string::npos) << run.err;
  EXPECT_EQ(dir.Listing(), "out.asc site_m4.raw site_m4.txt");
}

}  // namespace
}  // namespace tarnelo::testing
