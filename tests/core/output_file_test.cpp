#include "output_file.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <io.h>
#else
#ifdef __linux__
#include <sys/inotify.h>
#endif
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "errors.h"
#include "stop_request.h"
#include "support/temp_dir.h"

namespace tarnelo {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Both ways of making the temporary file: unnamed, and named where the file
// system has no unnamed ones.
class ReplacingAFile : public ::testing::TestWithParam<bool> {
 protected:
  ReplaceOptions Options() const {
    ReplaceOptions options;
    options.NamedTemporary = GetParam();
    return options;
  }
  void Replace(const std::string& target, const std::string& content) {
    AtomicOutputFile file(target, "output file", Options());
    file.Write(content.data(), content.size());
    file.Commit();
  }
#ifndef _WIN32
  static unsigned ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  }
#endif
  TempDir dir;
};

// Any name in UTF-8, and an existing file replaced in one step (Windows'
// rename() would refuse to).
TEST_P(ReplacingAFile, ReplacesAnExistingFileOfAnyName) {
  for (const std::string name : {"Höhe.asc", "高程 ñ.asc", "plain.asc"}) {
    SCOPED_TRACE(name);
    Replace(dir.File(name), "first, and longer than the second");
    Replace(dir.File(name), "second");
    EXPECT_EQ(ReadBytes(dir.File(name)), "second");
  }
  EXPECT_EQ(dir.Listing(), "Höhe.asc plain.asc 高程 ñ.asc");
}

TEST_P(ReplacingAFile, KeepsTheModeAndOwnerOfTheFileItReplaces) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no POSIX mode or owner to keep";
#else
  const mode_t mask = umask(022);
  Replace(dir.File("new.asc"), "new");
  EXPECT_EQ(ModeOf(dir.File("new.asc")), 0644u) << "a new file: the umask decides";
  for (const unsigned mode : {0600u, 0640u, 0664u, 0604u}) {
    WriteBytes(dir.File("old.asc"), "an older result that is longer");
    ASSERT_EQ(chmod(dir.File("old.asc").c_str(), mode), 0);
    Replace(dir.File("old.asc"), "new");
    EXPECT_EQ(ModeOf(dir.File("old.asc")), mode);
    EXPECT_EQ(ReadBytes(dir.File("old.asc")), "new");
  }
  umask(mask);
  if (geteuid() == 0) {
    // Only a process that may give files away can keep another user's owner.
    ASSERT_EQ(chown(dir.File("old.asc").c_str(), 65534, 65534), 0);
    Replace(dir.File("old.asc"), "newer");
    struct stat info {};
    ASSERT_EQ(stat(dir.File("old.asc").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(ReadBytes(dir.File("old.asc")), "newer");
  }
  EXPECT_EQ(dir.Listing(), "new.asc old.asc");
#endif
}

TEST_P(ReplacingAFile, FollowsASymbolicLinkAndKeepsIt) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows that a test cannot assume";
#else
  ASSERT_EQ(mkdir(dir.File("results").c_str(), 0755), 0);
  WriteBytes(dir.File("results/dem.asc"), "old");
  ASSERT_EQ(symlink("results/dem.asc", dir.File("latest.asc").c_str()), 0);
  Replace(dir.File("latest.asc"), "new");
  struct stat link {};
  ASSERT_EQ(lstat(dir.File("latest.asc").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link stays a link";
  EXPECT_EQ(ReadBytes(dir.File("results/dem.asc")), "new");
  EXPECT_EQ(dir.Listing(), "latest.asc results");
#endif
}

// Faults found when the file is set up, before any content is made; each
// leaves the folder as it was.
struct Refusal {
  const char* name;
  std::function<void(const TempDir&)> setUp;
  const char* target;
  std::string message;  // after "cannot ... output file "<target>": "
};

TEST_P(ReplacingAFile, RefusesBeforeAnyWorkAndLeavesEverythingAsItWas) {
  const Refusal refusals[] = {
      {"read-only target",
       [](const TempDir& d) {
         WriteBytes(d.File("out.asc"), "kept");
         chmod(d.File("out.asc").c_str(), 0444);  // the read-only attribute on Windows
       },
       "out.asc", "replace output file \"%\": it is read-only"},
#ifndef _WIN32
      // Windows has no FIFOs, and links need a privilege there.
      {"link to a missing file",
       [](const TempDir& d) { symlink("nowhere/out.asc", d.File("out.asc").c_str()); }, "out.asc",
       "replace output file \"%\": it is a symbolic link to a missing file"},
      {"FIFO", [](const TempDir& d) { mkfifo(d.File("out.asc").c_str(), 0600); }, "out.asc",
       "replace output file \"%\": it is a FIFO (named pipe), not a regular file"},
      {"link to a device",
       [](const TempDir& d) { symlink("/dev/null", d.File("out.asc").c_str()); }, "out.asc",
       "replace output file \"%\": it is a character device, not a regular file"},
#endif
      {"folder", [](const TempDir& d) { testing::MakeFolder(d.File("out.asc")); }, "out.asc",
       "replace output file \"%\": it is a folder, not a regular file"},
      {"name too long", [](const TempDir&) {}, nullptr,
       "create output file \"%\": " + SystemReason(ENAMETOOLONG)},
      {"missing folder", [](const TempDir&) {}, "none/out.asc",
       "create output file \"%\": No such file or directory"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    TempDir here;
    refusal.setUp(here);
    const std::string listing = here.Listing();
    const std::string target =
        here.File(refusal.target ? refusal.target : std::string(300, 'n') + ".asc");
    std::string expected = "cannot " + refusal.message;
    expected.replace(expected.find('%'), 1, target);
    try {
      AtomicOutputFile file(target, "output file", Options());
      ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
    EXPECT_EQ(here.Listing(), listing);
  }
#ifndef _WIN32
  // A folder the user may not write: seen only by a user the system does not
  // let through anyway.
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  const int code = testing::RunInChild([&] {
    if (geteuid() == 0 && setuid(65534) != 0) return 1;
    try {
      AtomicOutputFile file(dir.File("out.asc"), "output file", Options());
      return 2;
    } catch (const ConversionError& e) {
      return std::string(e.what()) ==
                     "cannot create output file \"" + dir.File("out.asc") + "\": Permission denied"
                 ? 0
                 : 3;
    }
  });
  EXPECT_EQ(code, 0) << "2: no error; 3: another message";
  EXPECT_EQ(dir.Listing(), "");
#endif
}

TEST_P(ReplacingAFile, UncommittedLeavesNothing) {
  WriteBytes(dir.File("out.asc"), "old");
  {
    AtomicOutputFile file(dir.File("out.asc"), "output file", Options());
    file.Write("new", 3);
  }
  {
    AtomicOutputFile file(dir.File("fresh.asc"), "output file", Options());
    file.Write("new", 3);
  }
  EXPECT_EQ(ReadBytes(dir.File("out.asc")), "old");
  EXPECT_EQ(dir.Listing(), "out.asc");
}

// Lets threads start together. Not std::latch: GCC 12's latch on MinGW
// (no futex there) can lose its wake-up and leave a thread waiting forever.
class StartGate {
 public:
  explicit StartGate(int count) : left_(count) {}
  void ArriveAndWait() {
    std::unique_lock lock(mutex_);
    if (--left_ == 0) {
      open_.notify_all();
      return;
    }
    open_.wait(lock, [this] { return left_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable open_;
  int left_;
};

// Writers of one new name at the same time, as parallel runs of a batch
// write them: each one finishes, and the name ends up holding one of their
// outputs, whole.
TEST_P(ReplacingAFile, ConcurrentWritersOfOneNewNameAllFinish) {
  constexpr int kWriters = 4;
  for (int round = 0; round < 20; ++round) {
    const std::string target = dir.File("t" + std::to_string(round) + ".asc");
    StartGate start(kWriters);
    std::vector<std::string> errors(kWriters);
    std::vector<std::string> outputs;
    for (int i = 0; i < kWriters; ++i) outputs.push_back(std::string(4000 + i, char('a' + i)));
    std::vector<std::thread> writers;
    for (int i = 0; i < kWriters; ++i) {
      writers.emplace_back([&, i] {
        start.ArriveAndWait();
        try {
          Replace(target, outputs[static_cast<std::size_t>(i)]);
        } catch (const ConversionError& e) {
          errors[static_cast<std::size_t>(i)] = e.what();
        }
      });
    }
    for (auto& writer : writers) writer.join();
    for (const std::string& error : errors) EXPECT_EQ(error, "") << "round " << round;
    ASSERT_TRUE(testing::Exists(target)) << "round " << round;
    const std::string kept = ReadBytes(target);
    EXPECT_NE(std::find(outputs.begin(), outputs.end(), kept), outputs.end())
        << "round " << round << ": " << kept.size() << " bytes";
  }
  std::vector<std::string> names;
  for (int round = 0; round < 20; ++round) names.push_back("t" + std::to_string(round) + ".asc");
  std::sort(names.begin(), names.end());  // as the listing is
  std::string expected;
  for (const auto& name : names) expected += (expected.empty() ? "" : " ") + name;
  EXPECT_EQ(dir.Listing(), expected) << "no temporary or probe file is left";
}

// A run that sets up the same new name while another one finishes, and then
// gives up (its input fails, say), must leave the finished output alone.
TEST_P(ReplacingAFile, AFinishedOutputSurvivesARunThatGivesUp) {
  for (int round = 0; round < 50; ++round) {
    const std::string target = dir.File("t.asc");
    std::remove(target.c_str());
    std::atomic<bool> finished{false};
    std::string error;
    std::thread givingUp([&] {
      do {
        try {
          AtomicOutputFile abandoned(target, "output file", Options());
        } catch (const ConversionError& e) {
          error = e.what();
        }
      } while (!finished.load());
    });
    Replace(target, "finished");
    finished.store(true);
    givingUp.join();
    EXPECT_EQ(error, "") << "round " << round;
    ASSERT_TRUE(testing::Exists(target)) << "round " << round;
    EXPECT_EQ(ReadBytes(target), "finished") << "round " << round;
  }
  EXPECT_EQ(dir.Listing(), "t.asc");
}

#ifdef __linux__
// What a folder saw happen to its names, through inotify.
class FolderWatch {
 public:
  explicit FolderWatch(const std::string& folder)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_GE(inotify_add_watch(fd_, folder.c_str(),
                                IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO),
              0);
  }
  ~FolderWatch() { close(fd_); }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  // Names created, removed or moved since the last call; events are queued
  // by the calls that cause them, so nothing is missed.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      if (got <= 0) return names;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0) names.emplace_back(event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int fd_;
};
#endif

// Setting up the output never creates or removes the target's own name,
// which another run may have filled meanwhile; the name is still checked,
// all of it, with names of the writer's own.
TEST_P(ReplacingAFile, SettingUpANewOutputLeavesItsNameAlone) {
#ifndef __linux__
  GTEST_SKIP() << "watches the folder with inotify";
#else
  const std::string longName = std::string(190, 'a') + "高程" + std::string(40, 'b') + "ñ.asc";
  for (const std::string& name : {std::string("t.asc"), std::string("Höhe.asc"), longName}) {
    SCOPED_TRACE(name.size());
    TempDir here;
    FolderWatch watch(here.Path());
    {
      AtomicOutputFile file(here.File(name), "output file", Options());
      file.Write("new", 3);
      const std::vector<std::string> seen = watch.Names();
      EXPECT_EQ(std::count(seen.begin(), seen.end(), name), 0);
      // The characters past the part a temporary name carries are asked about too.
      const std::string tail = name.substr(name.size() - std::min<std::size_t>(name.size(), 40));
      EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const std::string& seenName) {
        return seenName != name && seenName.find(tail) != std::string::npos;
      })) << "no name of the writer's own carries \"" << tail << '"';
      file.Commit();
    }
    EXPECT_EQ(ReadBytes(here.File(name)), "new");
    EXPECT_EQ(here.Listing(), name);
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(Ways, ReplacingAFile, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Named" : "Unnamed"; });

// A stop (Ctrl-C, a termination signal) that comes before the new file has
// the target's name keeps what was there; one that completes a run whose
// main output is in place is put in place all the same.
class StoppingACommit : public ReplacingAFile {
 protected:
  void SetUp() override { ResetStopRequest(); }
  void TearDown() override { ResetStopRequest(); }
};

TEST_P(StoppingACommit, KeepsTheOldFileUnlessTheStopIsNotHonoured) {
  const struct {
    const char* name;
    const char* old;  // the target's content before, if any
    bool honourStop;
    const char* message;  // of the stop, after "writing output file "<target>" stopped"
  } cases[] = {
      {"replacing", "old", true, "; the old file is kept"},
      {"creating", nullptr, true, "; it was not created"},
      {"replacing, stop not honoured", "old", false, nullptr},
      {"creating, stop not honoured", nullptr, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir here;
    const std::string target = here.File("out.asc");
    if (c.old) WriteBytes(target, c.old);
    ReplaceOptions options = Options();
    options.HonourStop = c.honourStop;
    AtomicOutputFile file(target, "output file", options);
    file.Write("new", 3);
    RequestStop();
    try {
      file.Commit();
      EXPECT_FALSE(c.message) << "no stop";
    } catch (const ConversionCancelled& e) {
      EXPECT_EQ(std::string(e.what()),
                "writing output file \"" + target + "\" stopped" + (c.message ? c.message : ""));
    }
    ResetStopRequest();
    const bool kept = c.message != nullptr;
    EXPECT_EQ(here.Listing(), kept && !c.old ? "" : "out.asc") << "no temporary file is left";
    if (testing::Exists(target)) {
      EXPECT_EQ(ReadBytes(target), kept ? c.old : "new");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, StoppingACommit, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Named" : "Unnamed"; });

// A named temporary file carries at most 200 bytes of the target's name, cut
// between characters, so it is a name wherever the target's is.
TEST(ReplacingAFileNamed, TheTemporaryNameCutsTheTargetsNameBetweenCharacters) {
  const struct {
    const char* name;
    std::size_t letters;  // 'a's before the rest
    const char* rest;
    const char* restCarried;
  } cases[] = {
      {"short", 0, "Höhe.asc", "Höhe.asc"},
      {"two-byte character across the cut", 199, "é.asc", ""},
      {"three-byte character across the cut", 198, "高.asc", ""},
      {"four-byte character across the cut", 197, "\xF0\x9F\x97\xBB.asc", ""},
      {"character ending at the cut", 198, "é.asc", "é"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir here;
    AtomicOutputFile file(here.File(std::string(c.letters, 'a') + c.rest), "output file",
                          ReplaceOptions{.NamedTemporary = true});
    const std::string listing = here.Listing();
    const std::string start = "." + std::string(c.letters, 'a') + c.restCarried + ".tmp-";
    EXPECT_EQ(listing.substr(0, start.size()), start);
    EXPECT_EQ(listing.size(), start.size() + 8) << listing;
  }
}

TEST(ReplacingAFileUnnamed, AKilledProcessLeavesNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no unnamed files (a killed run leaves its named temporary file) "
                  "and no fork";
#else
  TempDir dir;
  WriteBytes(dir.File("out.asc"), "old");
  const int code = testing::RunInChild([&] {
    AtomicOutputFile replacing(dir.File("out.asc"), "output file");
    AtomicOutputFile creating(dir.File("new.asc"), "output file");
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 8; ++i) {
      replacing.Write(block.data(), block.size());
      creating.Write(block.data(), block.size());
    }
    std::raise(SIGKILL);
    return 1;
  });
  EXPECT_EQ(code, 128 + SIGKILL);
  EXPECT_EQ(ReadBytes(dir.File("out.asc")), "old");
  EXPECT_EQ(dir.Listing(), "out.asc") << "no temporary file, no half file";
#endif
}

}  // namespace
}  // namespace tarnelo
