// The installed program itself, as a shell or a batch script runs it: exit
// codes, and standard error quiet when it is no terminal.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <csignal>
#include <future>
#include <thread>

#include "errors.h"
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
  // A missing raw file is the fault to name, whether or not its frame is known.
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("cannot open raw file"), std::string::npos) << run.err;
  WriteBytes(dir.File("site_m4.txt"), "3 3");
  run = RunProgram({TARNELO_CONVERT, "-u", "cm", "--cellsize", "1", "-o", dir.File("out"),
                    dir.File("site_m4.raw")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("is too short"), std::string::npos) << run.err;
  EXPECT_EQ(dir.Listing(), "out.asc site_m4.raw site_m4.txt");
}

// Arguments reach the program whole, in UTF-8 whatever the system's code
// page (Windows hands main() its own), and the grid's bytes are the same.
TEST(Program, NamesBeyondAscii) {
  TempDir dir;
  WriteBytes(dir.File("Höhe 高程_m4.raw"), Int32s({12345, -50, 0, 1, 2, 3}));
  WriteBytes(dir.File("Höhe 高程_m4.txt"), "2 3");
  WriteBytes(dir.File("site_m4.raw"), Int32s({12345, -50, 0, 1, 2, 3}));
  WriteBytes(dir.File("site_m4.txt"), "2 3");
  const auto run = RunProgram({TARNELO_CONVERT, "-u", "cm", "--cellsize", "0.5", "-o",
                               dir.File("Höhe ü ñ"), dir.File("Höhe 高程_m4.raw")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(RunProgram({TARNELO_CONVERT, "-u", "cm", "--cellsize", "0.5", "-o", dir.File("site"),
                        dir.File("site_m4.raw")})
                .exitCode,
            0);
  EXPECT_EQ(ReadBytes(dir.File("Höhe ü ñ.asc")), ReadBytes(dir.File("site.asc")));
}

// A signal during a run whose raw file stays silent (a pipe fed half-way):
// the run ends at once with the shell's status for the signal, and nothing
// of its output is left, not even when the process is killed outright.
TEST(Program, StopSignalsEndTheRunWithTheirStatusAndLeaveNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX signals and FIFOs; Windows sends Ctrl-C through a console, which a "
                  "test without one cannot";
#else
  // Down a pipe there is no output file to name.
  const std::pair<int, bool> cases[] = {
      {SIGINT, false}, {SIGTERM, false}, {SIGKILL, false}, {SIGINT, true}};
  for (const auto& [signal, toStandardOutput] : cases) {
    SCOPED_TRACE(signal);
    SCOPED_TRACE(toStandardOutput);
    TempDir dir;
    const std::string fifo = dir.File("feed");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    WriteBytes(dir.File("out.asc"), "an earlier result");
    // The program's standard input opens only once a writer is there, and
    // the program starts only after that: the feeding needs its own thread.
    std::promise<void> fed, done;
    std::thread feeder([&] {
      const int feed = open(fifo.c_str(), O_WRONLY);
      const std::string half = Int32s(std::vector<std::int32_t>(5000, 7));
      const bool written = feed >= 0 && write(feed, half.data(), half.size()) ==
                                            static_cast<ssize_t>(half.size());
      // Stopped only once it has read what there is: by then its handlers
      // are in place, however slowly a loaded machine started it.
      for (int waited = 0; written && waited < 3000; ++waited) {
        int pending = 0;
        if (ioctl(feed, FIONREAD, &pending) != 0 || pending == 0) break;
        usleep(10000);
      }
      fed.set_value();
      done.get_future().wait();
      if (feed >= 0) close(feed);
      EXPECT_TRUE(written);
    });
    const auto run = RunProgram(
        {TARNELO_CONVERT, "-u", "cm", "--cellsize", "1", "--lines", "100", "--columns", "100",
         "-t", "i32", "-o", toStandardOutput ? std::string("-") : dir.File("out"), "-"},
        [&](pid_t child) {
          fed.get_future().wait();
          usleep(200000);  // let it read and wait for more
          kill(child, signal);
          usleep(500000);
          done.set_value();
        },
        {fifo});
    feeder.join();
    EXPECT_EQ(run.exitCode, 128 + signal) << run.err;
    if (signal != SIGKILL) {
      // The reader or the writer tells of the stop, whichever sees it first.
      EXPECT_NE(run.err.find("stopped"), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find("output file \"\""), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadBytes(dir.File("out.asc")), "an earlier result");
    EXPECT_EQ(dir.Listing(), "feed out.asc") << "no temporary file, no frame-size file";
  }
#endif
}

#ifndef _WIN32
// Waits until `child` has ended, without collecting it; false if it has not
// ended within `seconds`, and then it is killed.
bool EndsWithin(pid_t child, int seconds) {
  for (int waited = 0; waited < seconds * 20; ++waited) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == child) {
      return true;
    }
    usleep(50000);
  }
  kill(child, SIGKILL);
  return false;
}
#endif

// An output name the folder cannot hold is refused before anything is read:
// here the raw samples would never come.
TEST(Program, AnImpossibleOutputNameIsRefusedBeforeAnyWork) {
  TempDir dir;
#ifdef _WIN32
  // No FIFOs there: standard input ends at once, so a refusal that came
  // only after reading would complain of the samples instead.
  const std::string name = dir.File(std::string(300, 'n'));
  const auto run = RunProgram({TARNELO_CONVERT, "-u", "cm", "--cellsize", "1", "--lines", "100",
                               "--columns", "100", "-t", "i32", "-o", name, "-"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "tarnelo-convert: cannot create output file \"" + name +
                         ".asc\": " + SystemReason(ENAMETOOLONG) + "\n");
  EXPECT_EQ(dir.Listing(), "");
#else
  const std::string fifo = dir.File("feed");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::promise<void> done;
  std::thread feeder([&] {
    const int feed = open(fifo.c_str(), O_WRONLY);
    done.get_future().wait();
    if (feed >= 0) close(feed);
  });
  const std::string name = dir.File(std::string(300, 'n'));
  const auto run = RunProgram(
      {TARNELO_CONVERT, "-u", "cm", "--cellsize", "1", "--lines", "100", "--columns", "100", "-t",
       "i32", "-o", name, "-"},
      [&](pid_t child) {
        EXPECT_TRUE(EndsWithin(child, 30)) << "it waited for the samples";
        done.set_value();
      },
      {fifo});
  feeder.join();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "tarnelo-convert: cannot create output file \"" + name +
                         ".asc\": File name too long\n");
  EXPECT_EQ(dir.Listing(), "feed");
#endif
}

// Pipes: the grid to standard output is the file's bytes; the raw file from
// standard input, a redirected file or a pipe, gives the same grid; a reader
// that goes away ends the run with one message and status 1.
TEST(Program, PipesInAndOut) {
  TempDir dir;
  std::vector<std::int32_t> samples;
  for (std::int32_t k = 0; k < 300 * 200; ++k) samples.push_back(k * 37 % 100000 - 50000);
  WriteBytes(dir.File("dem_m4.raw"), Int32s(samples));
  const std::vector<std::string> common = {"-u", "cm", "--cellsize", "30", "--lines", "300",
                                           "--columns", "200"};
  const auto with = [&](std::initializer_list<std::string> more) {
    std::vector<std::string> arguments = {TARNELO_CONVERT};
    arguments.insert(arguments.end(), common.begin(), common.end());
    arguments.insert(arguments.end(), more);
    return arguments;
  };
  auto run = RunProgram(with({"-o", dir.File("file"), dir.File("dem_m4.raw")}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string file = ReadBytes(dir.File("file.asc"));

  run = RunProgram(with({"-o", "-", dir.File("dem_m4.raw")}));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, file) << "standard output holds the grid byte for byte";

  run = RunProgram(with({"-t", "i32", "-o", "-", "-"}), {}, {dir.File("dem_m4.raw")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, file) << "from a redirected file";

#ifndef _WIN32
  // Windows has no FIFOs; PipeFeed's tests read a pipe there.
  const std::string fifo = dir.File("feed");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread feeder([&] { WriteBytes(fifo, Int32s(samples)); });
  run = RunProgram(with({"-t", "i32", "-o", dir.File("piped"), "-"}), {}, {fifo});
  feeder.join();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadBytes(dir.File("piped.asc")), file) << "from a pipe";
#endif

  run = RunProgram(with({"-o", "-", dir.File("dem_m4.raw")}), {}, {"/dev/null", true});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "tarnelo-convert: cannot write the grid to standard output: Broken pipe\n");
  // The first run wrote the file's frame-size file; standard input has none.
#ifdef _WIN32
  EXPECT_EQ(dir.Listing(), "dem_m4.raw dem_m4.txt file.asc");
#else
  EXPECT_EQ(dir.Listing(), "dem_m4.raw dem_m4.txt feed file.asc piped.asc");
#endif
}

}  // namespace
}  // namespace tarnelo::testing
