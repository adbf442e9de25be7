// The ".prj" file beside a grid: its name, and the coordinate system in it as
// ESRI WKT, which GDAL reads back as the system we were given.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "errors.h"
#include "projection_choice.h"
#include "projection_file.h"
#include "support/temp_dir.h"

#ifndef _WIN32
// POSIX leaves this declaration to the program; GdalSrsInfo passes it on so that the child runs
// with our environment.
extern char** environ;
#endif

// Windows builds have no PROJ: EsriWkt refuses every system there (see
// AWindowsBuildSaysItHasNoCoordinateSystems).
#ifdef _WIN32
#define TARNELO_SKIP_WITHOUT_PROJ() \
  GTEST_SKIP() << "this build has no PROJ (there is none for MinGW): coordinate systems are refused"
#else
// An expression that does nothing, so the macro takes a semicolon on both platforms. The Windows
// form returns from the function it stands in, so it belongs in the test body itself and not in a
// helper.
#define TARNELO_SKIP_WITHOUT_PROJ() static_cast<void>(0)
#endif

namespace tarnelo {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// What GDAL writes into the ".prj" of an ASCII grid in EPSG:25830.
constexpr const char* kEtrs89Utm30 =
    "PROJCS[\"ETRS_1989_UTM_Zone_30N\",GEOGCS[\"GCS_ETRS_1989\",DATUM[\"D_ETRS_1989\","
    "SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",-3.0],PARAMETER[\"Scale_Factor\",0.9996],"
    "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";

// Serves both as input to EsriWkt and as the line expected back from gdalsrsinfo. HasLine compares
// whole lines, so the order and spacing of the terms matter.
constexpr const char* kUtm30Grs80 = "+proj=utm +zone=30 +ellps=GRS80 +units=m +no_defs";

// Only one ending is replaced, at the very end of the text: "site.asc.asc" gives "site.asc.prj". A
// folder called "maps.asc" is left alone, and "maps.asc/" simply gets ".prj" appended.
TEST(ProjectionFileName, ReplacesAFinalAscInAnyCaseAndAppendsToAnythingElse) {
  const std::pair<const char*, const char*> cases[] = {
      {"site.asc", "site.prj"},
      {"/home/ana/dem/site_m4.asc", "/home/ana/dem/site_m4.prj"},
      {"site.ASC", "site.prj"},
      {"site.aSc", "site.prj"},
      {"site.asc.asc", "site.asc.prj"},
      {"site", "site.prj"},
      {"site.txt", "site.txt.prj"},
      {"site.ascii", "site.ascii.prj"},
      {"siteasc", "siteasc.prj"},
      {"maps.asc/site", "maps.asc/site.prj"},
      {"C:\\maps.asc\\site", "C:\\maps.asc\\site.prj"},
      {"maps.asc/", "maps.asc/.prj"},
      {"/données/modèle.asc", "/données/modèle.prj"},
      {"", ".prj"},
  };
  for (const auto& [grid, expected] : cases) EXPECT_EQ(ProjectionFileName(grid), expected) << grid;
}

TEST(SameCoordinateSystem, WeighsMeaningNotWording) {
  TARNELO_SKIP_WITHOUT_PROJ();
  EXPECT_TRUE(SameCoordinateSystem("EPSG:25830", kEtrs89Utm30));
  EXPECT_TRUE(SameCoordinateSystem(EsriWkt("EPSG:4326"), "EPSG:4326"));
  // Neighbouring UTM zones on the same datum, so a comparison that looked at datum and projection
  // method but not at the parameters would fail here.
  EXPECT_FALSE(SameCoordinateSystem("EPSG:32632", "EPSG:32633"));
  // Text that names no system makes the answer false; it must not throw.
  EXPECT_FALSE(SameCoordinateSystem("EPSG:4326", "no system at all"));
  // A UTM zone in feet is another system than the same zone in metres.
  EXPECT_FALSE(SameCoordinateSystem(
      "urn:ogc:def:crs,crs:EPSG::4326,cs:EPSG::4495,coordinateOperation:EPSG::16032",
      "EPSG:32632"));
  // Differs from the pair above only in the code after "cs:". That shows the unit caused the
  // mismatch there, not the composed notation.
  EXPECT_TRUE(SameCoordinateSystem(
      "urn:ogc:def:crs,crs:EPSG::4326,cs:EPSG::4400,coordinateOperation:EPSG::16032",
      "EPSG:32632"));
}

// The system a header names against a ".prj" beside: the same system keeps
// the ".prj"'s bytes, another is overruled and named; neither is written
// over a file the run reads unless its bytes stay.
TEST(ProjectionToWrite, WeighsAProjectionFileBesideAgainstTheHeader) {
  // The steps below share `raw` and `chosen` and build on one another, so moving one changes what
  // the later ones check.
  TARNELO_SKIP_WITHOUT_PROJ();
  TempDir dir;
  RawDescription raw;
  raw.HeaderPath = dir.File("dem.hdr");
  raw.CoordinateSystem = Fact<std::string>{"EPSG:25830", FactSource::HeaderFile};
  raw.ProjectionBesidePath = dir.File("dem.prj");
  // The text is handed over in memory; "dem.prj" is not on disk yet, so this first choice cannot
  // depend on reading it.
  raw.ProjectionBesideText = kEtrs89Utm30;
  auto chosen = ProjectionToWrite(raw);
  // Stops the test here when nothing was chosen, as the lines below dereference the optional.
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->Text, kEtrs89Utm30);
  EXPECT_TRUE(chosen->Disagreement.empty());

  // A header's own text stays the text; the ".prj" beside, the same system
  // in other words, is left as it is.
  WriteBytes(dir.File("dem.prj"), kEtrs89Utm30);
  raw.ProjectionText = "urn:ogc:def:crs:EPSG::25830";
  // Changed together with ProjectionText so that the two keep naming one system.
  raw.CoordinateSystem->Value = "urn:ogc:def:crs:EPSG::25830";
  chosen = ProjectionToWrite(raw);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->Text, "urn:ogc:def:crs:EPSG::25830");
  // SamePath names the file that already says the same in other words; the next check relies on
  // it.
  EXPECT_EQ(chosen->SamePath, dir.File("dem.prj"));
  // The target is also an input and its bytes differ from Text, yet this is neither a write nor an
  // error, because SamePath is the target.
  EXPECT_FALSE(ProjectionNeedsWriting(dir.File("dem.prj"), *chosen, {dir.File("dem.prj")}));
  EXPECT_TRUE(ProjectionNeedsWriting(dir.File("other.prj"), *chosen, {dir.File("dem.prj")}));
  // With no text of the header's own, the text to write is made from CoordinateSystem through
  // EsriWkt, as the next choice shows.
  raw.ProjectionText.clear();

  // Zone 31 against the zone 30 text beside it: the header wins, and the result carries the path
  // and a message about the file it overrules.
  raw.CoordinateSystem->Value = "EPSG:25831";
  chosen = ProjectionToWrite(raw);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->Text, EsriWkt("EPSG:25831"));
  EXPECT_EQ(chosen->DisagreeingPath, dir.File("dem.prj"));
  EXPECT_EQ(chosen->Disagreement, "header file \"" + dir.File("dem.hdr") +
                                      "\" names another coordinate system than projection file \"" +
                                      dir.File("dem.prj") + "\" beside it");

  WriteBytes(dir.File("dem.prj"), kEtrs89Utm30);
  // The files this run reads. A target among them may be kept as it is but not replaced by other
  // bytes.
  const std::vector<std::string> inputs = {dir.File("dem.hdr"), dir.File("dem.prj")};
  EXPECT_TRUE(ProjectionNeedsWriting(dir.File("other.prj"), *chosen, inputs));
  try {
    // Text is now zone 31 while the file holds zone 30, and the file is an input, so the call has
    // to throw.
    ProjectionNeedsWriting(dir.File("dem.prj"), *chosen, inputs);
    ADD_FAILURE() << "an input replaced";
  } catch (const ConversionError& error) {
    EXPECT_NE(std::string(error.what()).find("would replace the input file"), std::string::npos)
        << error.what();
  }
  // The refusal must come before the file is opened for writing, or its content would already be
  // gone.
  EXPECT_EQ(ReadBytes(dir.File("dem.prj")), kEtrs89Utm30);
  // Giving Text the file's own bytes turns the same call from an error into "nothing to write",
  // although the recorded disagreement is still there: the bytes decide.
  chosen->Text = kEtrs89Utm30;
  EXPECT_FALSE(ProjectionNeedsWriting(dir.File("dem.prj"), *chosen, inputs));
  // A description that names no system gives an empty result, not an error.
  EXPECT_FALSE(ProjectionToWrite(RawDescription{}));
}

// The comparison is byte for byte, so names, number format and parameter order must come out alike
// from a code, a URN or full WKT. The TOWGS84 terms of the last notation must disappear.
TEST(EsriWkt, GivesOneTextForOneSystemInAnyNotation) {
  TARNELO_SKIP_WITHOUT_PROJ();
  const char* notations[] = {
      "EPSG:25830",
      "epsg:25830",
      "urn:ogc:def:crs:EPSG::25830",
      kEtrs89Utm30,
      // WKT2 without any EPSG code.
      "PROJCRS[\"ETRS89 / UTM zone 30N\",BASEGEOGCRS[\"ETRS89\",DATUM[\"European Terrestrial "
      "Reference System 1989\",ELLIPSOID[\"GRS 1980\",6378137,298.257222101]]],CONVERSION[\"UTM "
      "zone 30N\",METHOD[\"Transverse Mercator\"],PARAMETER[\"Latitude of natural origin\",0],"
      "PARAMETER[\"Longitude of natural origin\",-3],PARAMETER[\"Scale factor at natural "
      "origin\",0.9996],PARAMETER[\"False easting\",500000],PARAMETER[\"False northing\",0]],"
      "CS[Cartesian,2],AXIS[\"easting\",east,LENGTHUNIT[\"metre\",1]],AXIS[\"northing\",north,"
      "LENGTHUNIT[\"metre\",1]]]",
      // WKT1 with TOWGS84, which PROJ reads as a bound system.
      "PROJCS[\"ETRS89 / UTM zone 30N\",GEOGCS[\"ETRS89\",DATUM[\"European_Terrestrial_Reference_"
      "System_1989\",SPHEROID[\"GRS 1980\",6378137,298.257222101],TOWGS84[0,0,0,0,0,0,0]],"
      "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]],PROJECTION[\"Transverse_"
      "Mercator\"],PARAMETER[\"latitude_of_origin\",0],PARAMETER[\"central_meridian\",-3],"
      "PARAMETER[\"scale_factor\",0.9996],PARAMETER[\"false_easting\",500000],"
      "PARAMETER[\"false_northing\",0],UNIT[\"metre\",1]]",
  };
  for (const char* crs : notations) EXPECT_EQ(EsriWkt(crs), kEtrs89Utm30) << crs;
}

TEST(EsriWkt, WritesEachKindOfSystemOnOneLine) {
  TARNELO_SKIP_WITHOUT_PROJ();
  struct Case {
    const char* crs;
    const char* begins;
    const char* holds;
  };
  const Case cases[] = {
      {"EPSG:4326",
       "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
       "298.257223563]]",
       "UNIT[\"Degree\",0.0174532925199433]]"},
      {"EPSG:32630", "PROJCS[\"WGS_1984_UTM_Zone_30N\",GEOGCS[\"GCS_WGS_1984\"",
       "PARAMETER[\"Central_Meridian\",-3.0]"},
      {"EPSG:3857", "PROJCS[\"WGS_1984_Web_Mercator_Auxiliary_Sphere\",GEOGCS[\"GCS_WGS_1984\"",
       "PROJECTION[\"Mercator_Auxiliary_Sphere\"]"},
      // Read as the system the PROJ string describes, not as an operation.
      {kUtm30Grs80, "PROJCS[\"unknown\",GEOGCS[\"GCS_unknown\"",
       "SPHEROID[\"GRS_1980\",6378137.0,298.257222101]]"},
      {"proj=longlat datum=WGS84", "GEOGCS[\"GCS_unknown\",DATUM[\"D_WGS_1984\"",
       "UNIT[\"Degree\""},
      // The grid holds heights: their datum stays.
      {"EPSG:25830+5782", "PROJCS[\"ETRS_1989_UTM_Zone_30N\"",
       "UNIT[\"Meter\",1.0]],VERTCS[\"Alicante\",VDATUM[\"Alicante\"]"},
  };
  for (const Case& c : cases) {
    const std::string wkt = EsriWkt(c.crs);
    // rfind with position 0 can match only at the start, which makes this a "begins with" test
    // that does not search the rest of the text.
    EXPECT_EQ(wkt.rfind(c.begins, 0), 0u) << c.crs << "\n" << wkt;
    EXPECT_NE(wkt.find(c.holds), std::string::npos) << c.crs << "\n" << wkt;
    EXPECT_EQ(wkt.find_first_of("\r\n"), std::string::npos) << c.crs << "\n" << wkt;
  }
}

// The refusals come in stages: text that cannot be read or found, an object of another kind, a
// system without horizontal axes, and one that ESRI WKT cannot express. "EPSG:7030" is not found
// as a system, whereas the URN of the same ellipsoid is found and refused for its kind.
TEST(EsriWkt, RefusesWhatIsNoUsableSystemNamingItAndWhy) {
  TARNELO_SKIP_WITHOUT_PROJ();
  struct Case {
    const char* crs;
    const char* begins;
    const char* reason;  // PROJ's words or ours
  };
  const Case cases[] = {
      {"EPSG:999999", "unknown coordinate system \"EPSG:999999\": ", "not found"},
      // An ellipsoid's code.
      {"EPSG:7030", "unknown coordinate system \"EPSG:7030\": ", "not found"},
      {"UTM 30 please", "unknown coordinate system \"UTM 30 please\": ", "unrecognized format"},
      {"", "unknown coordinate system \"\": ", "unrecognized format"},
      {"+proj=nonsense +zone=30",
       "unknown coordinate system \"+proj=nonsense +zone=30\": ", "Unknown projection"},
      {"PROJCS[\"x\"", "unknown coordinate system \"PROJCS[\"x\"\": ", "missing"},
      {"urn:ogc:def:ellipsoid:EPSG::7030",
       "not a coordinate system \"urn:ogc:def:ellipsoid:EPSG::7030\": ", "an ellipsoid"},
      {"urn:ogc:def:datum:EPSG::6258",
       "not a coordinate system \"urn:ogc:def:datum:EPSG::6258\": ", "a datum"},
      {"urn:ogc:def:coordinateOperation:EPSG::1149",
       "not a coordinate system \"urn:ogc:def:coordinateOperation:EPSG::1149\": ",
       "a coordinate operation"},
      {"EPSG:5782", "not a horizontal coordinate system \"EPSG:5782\": ", "heights only"},
      // Geocentric.
      {"EPSG:4978", "no ESRI WKT form for coordinate system \"EPSG:4978\": ", "Geocentric"},
  };
  for (const Case& c : cases) {
    try {
      const std::string wkt = EsriWkt(c.crs);
      ADD_FAILURE() << c.crs << " gave " << wkt;
    } catch (const ConversionError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind(c.begins, 0), 0u) << message;
      // The search starts after the expected beginning, so a reason cannot be matched by the
      // user's own text quoted there.
      EXPECT_NE(message.find(c.reason, std::string(c.begins).size()), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
      // PROJ's function names mean nothing to the user.
      EXPECT_EQ(message.find("proj_"), std::string::npos) << message;
    }
  }
}

// Sends the child's stderr to `path`.
#ifndef _WIN32
void CaptureStderr(const std::string& path) {
  // Redirecting the descriptor catches output from C code as well as from std::cerr. It replaces
  // stderr for the whole process, so it is called only inside a child.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(fd, STDERR_FILENO);
  ::close(fd);
}
#endif

// The caller prints its own message; PROJ must print nothing, not even what
// it reports whatever the log level.
TEST(EsriWkt, PrintsNothingOnStderr) {
  TARNELO_SKIP_WITHOUT_PROJ();
#ifndef _WIN32
  TempDir dir;
  // The redirection and the changed PROJ_DATA stay in the child and cannot disturb the tests that
  // follow.
  const int code = testing::RunInChild([&] {
    CaptureStderr(dir.File("stderr"));
    // Counts the refusals so that silence alone does not pass: three bad inputs and one missing
    // database make 4.
    int refused = 0;
    for (const char* crs : {"EPSG:999999", "garbage", "EPSG:4978"}) {
      try {
        EsriWkt(crs);
      } catch (const ConversionError&) {
        ++refused;
      }
    }
    ::setenv("PROJ_DATA", dir.Path().c_str(), 1);  // a folder without proj.db
    // A valid code, refused only because looking it up needs the database.
    try {
      EsriWkt("EPSG:25830");
    } catch (const ConversionError&) {
      ++refused;
    }
    return refused == 4 ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadBytes(dir.File("stderr")), "");
#endif
}

TEST(EsriWkt, NamesAMissingDatabaseAsTheReason) {
  TARNELO_SKIP_WITHOUT_PROJ();
#ifndef _WIN32
  TempDir dir;
  const int code = testing::RunInChild([&] {
    ::setenv("PROJ_DATA", dir.Path().c_str(), 1);
    try {
      EsriWkt("EPSG:25830");
    } catch (const ConversionError& e) {
      // An exit code cannot carry the message, so the child leaves it in a file that the parent
      // reads afterwards.
      WriteBytes(dir.File("message"), e.what());
      return 0;
    }
    return 1;
  });
  ASSERT_EQ(code, 0);
  const std::string message = ReadBytes(dir.File("message"));
  EXPECT_EQ(message.rfind("unknown coordinate system \"EPSG:25830\": ", 0), 0u) << message;
  EXPECT_NE(message.find("proj.db"), std::string::npos) << message;
#endif
}

// Each call has a PROJ context of its own; a shared one would mix up the
// answers or crash.
TEST(EsriWkt, GivesTheSameAnswersOnSeveralThreadsAtOnce) {
  TARNELO_SKIP_WITHOUT_PROJ();
  const std::vector<std::string> inputs = {"EPSG:25830", "EPSG:4326", kUtm30Grs80, "EPSG:999999",
                                           "EPSG:4978"};
  // Turns a refusal into its message, so failures are compared like results. An exception that
  // escaped a thread's function would end the whole program.
  const auto answer = [](const std::string& crs) {
    try {
      return EsriWkt(crs);
    } catch (const ConversionError& e) {
      return std::string(e.what());
    }
  };
  std::vector<std::string> expected;
  // The reference answers are made on one thread, before the others start.
  for (const std::string& crs : inputs) expected.push_back(answer(crs));
  // Sized before the threads start and not resized afterwards: each thread appends to its own
  // element, so no lock is needed.
  std::vector<std::vector<std::string>> answers(4);
  std::vector<std::thread> threads;
  for (auto& mine : answers) {
    // `mine` is itself a reference, so capturing it by reference reaches the element of `answers`
    // and stays valid after the loop moves on.
    threads.emplace_back([&] {
      for (int round = 0; round < 5; ++round) {
        for (const std::string& crs : inputs) mine.push_back(answer(crs));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const auto& mine : answers) {
    ASSERT_EQ(mine.size(), 5 * inputs.size());
    // Answers repeat in the order of `inputs`: with five inputs, answer 7 belongs to input 7 % 5 =
    // 2, the PROJ string.
    for (std::size_t i = 0; i < mine.size(); ++i) EXPECT_EQ(mine[i], expected[i % inputs.size()]);
  }
}

#ifndef _WIN32
// exitCode is 127 when the program could not be started and 128 plus the signal number when a
// signal ended it.
struct Report {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// gdalsrsinfo's view of a ".prj" file in the form `format`.
Report GdalSrsInfo(const TempDir& dir, const std::string& format, const std::string& prjPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Output goes to fixed names in `dir` and is truncated on each call, so calls that share a
  // folder must not overlap.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, dir.File("out").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, dir.File("err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // argv needs writable char pointers, which these strings provide; they must live until the spawn
  // call returns.
  std::string arguments[] = {"gdalsrsinfo", "-o", format, prjPath};
  char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(),
                  arguments[3].data(), nullptr};
  pid_t child = 0;
  // Searches PATH for the program and returns an error number instead of setting errno. A system
  // may also report a failed start only through the child's exit code 127, the value used below.
  const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  Report report;
  if (started != 0) {
    report.exitCode = 127;
    return report;
  }
  int status = 0;
  // A signal can interrupt the wait before the child has ended; without the retry, `status` would
  // be read unset.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  report.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  report.out = ReadBytes(dir.File("out"));
  report.err = ReadBytes(dir.File("err"));
  return report;
}


// Demands a whole line, so a code that is merely part of a longer line does not count.
bool HasLine(const std::string& text, const std::string& line) {
  std::istringstream lines(text);
  for (std::string each; std::getline(lines, each);) {
    if (each == line) return true;
  }
  return false;
}
#endif

// Our proof that GIS software reads the ".prj" back as the same system: GDAL
// finds the EPSG code again, or for a system without one the same PROJ string.
TEST(EsriWkt, GdalReadsTheSameSystemBack) {
  TARNELO_SKIP_WITHOUT_PROJ();
#ifndef _WIN32
  struct Case {
    const char* crs;
    const char* format;
    const char* line;
  };
  // Systems with a plain EPSG code are checked by that code; the last two are checked by their
  // PROJ string, where "+vunits=m" shows that the height part survived.
  const Case cases[] = {
      {"EPSG:25830", "epsg", "EPSG:25830"},
      {"EPSG:4326", "epsg", "EPSG:4326"},
      {"EPSG:32630", "epsg", "EPSG:32630"},
      {"EPSG:3857", "epsg", "EPSG:3857"},
      {kUtm30Grs80, "proj4", kUtm30Grs80},
      {"EPSG:25830+5782", "proj4", "+proj=utm +zone=30 +ellps=GRS80 +units=m +vunits=m +no_defs"},
  };
  TempDir dir;
  const std::string prj = dir.File("x.prj");
  for (const Case& c : cases) {
    WriteBytes(prj, EsriWkt(c.crs));
    const Report gdal = GdalSrsInfo(dir, c.format, prj);
    // Ends the test at the first case when the tool cannot be run, instead of failing each case
    // with an empty report.
    ASSERT_NE(gdal.exitCode, 127) << "gdalsrsinfo is missing; scripts/test installs gdal-bin";
    EXPECT_EQ(gdal.exitCode, 0) << c.crs << "\n" << gdal.err;
    EXPECT_TRUE(HasLine(gdal.out, c.line)) << c.crs << " read back as:\n" << gdal.out;
    // A mere warning fails the case too, even if the system was read back correctly.
    EXPECT_EQ(gdal.err, "") << c.crs;
  }
#endif
}

#ifdef _WIN32
// The code is a valid one, so the refusal comes from the build and not from the input. The whole
// message is compared, not just its beginning.
TEST(EsriWkt, AWindowsBuildSaysItHasNoCoordinateSystems) {
  try {
    EsriWkt("EPSG:25830");
    ADD_FAILURE() << "no error";
  } catch (const ConversionError& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot write the coordinate system \"EPSG:25830\": this build has no coordinate "
              "system support (it was made without the PROJ library)");
  }
}
#endif

}  // namespace
}  // namespace tarnelo
