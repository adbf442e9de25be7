// Whole conversions, from the Open command to the written grid, and every
// way a run can end.
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QMessageBox>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "errors.h"
#include "support/sample_bytes.h"
#include "ui_fixture.h"

namespace tarnelo::ui::testing {
namespace {

using tarnelo::testing::Exists;
using tarnelo::testing::Int32s;
using tarnelo::testing::ReadBytes;
using tarnelo::testing::UInt16s;
using tarnelo::testing::WriteBytes;

// The header for the fixture's frame with the answers of Georeference: 3 columns, 2 rows, corner
// 500, 200 and cell size 30. It must stay above kCentimetres, which is built from it when the
// program starts.
const std::string kHeader =
    "ncols 3\r\nnrows 2\r\nxllcorner 500.000000\r\nyllcorner 200.000000\r\ncellsize 30.000000\r\n"
    "nodata_value -9999.9999\r\n";
// The fixture's six samples divided by 100: 12345 gives 123.45 and -50 gives -0.5. Each value is
// followed by a tab, the last of a row included, before the line end.
const std::string kCentimetres = kHeader +
                                 "123.450000\t-0.500000\t0.000000\t\r\n"
                                 "0.010000\t0.020000\t0.030000\t\r\n";

// The corner 500, 200 and cells of 30 m, then OK.
gui::ModalChain::Action Georeference() {
  return [](QWidget* form) {
    gui::Retype(form, "PixSizeEdit", "30");
    gui::Retype(form, "XMinEdit", "500");
    gui::Retype(form, "YMinEdit", "200");
    gui::Click(form, "BitBtn1");
  };
}

class Workflow : public UiTest {
 protected:
  // The base SetUp has to be called by hand, as this override replaces it; without it there would
  // be no forms and no change to the temporary folder. The raw file holds six 4-byte samples, and
  // the text file gives the lines first, then the columns: 2 by 3.
  void SetUp() override {
    UiTest::SetUp();
    WriteBytes(Path("site_m4.raw"), Int32s({12345, -50, 0, 1, 2, 3}));
    WriteBytes(Path("site_m4.txt"), "2\r\n3\r\n");
  }

  // Runs the Open command as the tool button gives it, answering `chain`.
  void Run(gui::ModalChain& chain) {
    EXPECT_TRUE(chain.Run([] { gui::Click(MainForm, "OpenSpeedButton"); }));
  }

  // Used after finished, cancelled and failed runs alike, so each of them must release the grid
  // and leave the same cursor. The ASSERT keeps a null override cursor from being dereferenced on
  // the next line; it leaves this function, not the calling test.
  void ExpectRunEnded() {
    EXPECT_FALSE(MainForm->Grid) << "the run's grid is released";
    EXPECT_EQ(Screen->Cursor(), crArrow);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
  }
};

// Whole runs, each answering the dialogs its own way, and the grid each writes.
struct RunCase {
  const char* name;
  // The input: "site_m4", the fixture's, or one written here as NAME.raw and
  // NAME.txt.
  const char* input;
  // Ignored for "site_m4", whose files SetUp has already written. A std::string rather than a C
  // string, because small binary samples contain zero bytes.
  std::string rawBytes;
  const char* frameSizeFile;
  // In these tests 1 reads 4-byte samples, 2 reads 2-byte samples, and 3 brings up the sample
  // width dialog.
  int filterIndex;
  const char* widthButton;  // the sample width dialog's answer; null: not asked
  // The unit sets the divisor: RadioButton1 leaves samples as they are, RadioButton2 divides by 10
  // and RadioButton3 by 100.
  const char* unitButton;
  bool georeferenced;       // the corner 500, 200 and cells of 30 m typed; else OK alone
  const char* shownRange;   // in the dynamic scale dialog
  // Empty where the width dialog is not asked, so a case also checks that no answer is recorded
  // without a question.
  std::optional<SampleType> widthAnswer;
  std::string written;
  // GoogleTest finds this by argument lookup and prints the case's name; otherwise a failure would
  // show the struct as raw bytes.
  friend void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }
};

// WithParamInterface rather than TestWithParam, since Workflow already derives from
// ::testing::Test and a second Test base would be ambiguous.
class Runs : public Workflow, public ::testing::WithParamInterface<RunCase> {};

TEST_P(Runs, WriteTheGridByteForByte) {
  const RunCase& c = GetParam();
  const std::string input = c.input;
  const std::string raw = Path(input + ".raw");
  if (input != "site_m4") {
    WriteBytes(raw, c.rawBytes);
    WriteBytes(Path(input + ".txt"), c.frameSizeFile);
  }
  std::string shownRange;
  // The steps are added in the order the run brings up its dialogs; the width dialog comes between
  // the file choice and the scale dialog, and just for the cases that expect it.
  gui::ModalChain chain;
  chain.When("OpenDialog", Choose(raw, c.filterIndex));
  if (c.widthButton) {
    chain.When("NumBytesForm", [&c](QWidget* form) {
      gui::Click(form, c.widthButton);
      gui::Click(form, "BitBtn1");
    });
  }
  chain
      .When("DynamicScaleForm",
            [&](QWidget* form) {
              // The range is copied before Unit presses OK, while the dialog still shows this
              // run's values.
              shownRange = DynamicScaleForm->MinEdit->Text() + " " + DynamicScaleForm->MaxEdit->Text();
              EXPECT_EQ(Screen->Cursor(), crDefault) << "a dialog is worked with the usual cursor";
              // Unit only builds the action, so it is called at once with the form that is being
              // answered.
              Unit(c.unitButton)(form);
            })
      .When("CoordUTMForm", c.georeferenced ? Georeference() : Press("BitBtn1"))
      .When("SaveDialog", Choose(Path("result")));
  Run(chain);
  EXPECT_EQ(shownRange, c.shownRange);
  EXPECT_EQ(MainForm->SampleBytes, c.widthAnswer);
  // The save step chose "result" without an extension, so this also checks that the run adds
  // ".asc".
  EXPECT_EQ(ReadBytes(Path("result.asc")), c.written);
  EXPECT_EQ(MainForm->OutputPath, Path("result.asc"));
  ExpectRunEnded();
}

// Leaves out the ncols and nrows lines, because the cases that use it have different frames and
// put their own in front.
const std::string kZeroGeoreference =
    "xllcorner 0.000000\r\nyllcorner 0.000000\r\ncellsize 0.000000\r\nnodata_value -9999.9999\r\n";

// The third case packs four 2-byte samples in one line of four columns, "1 4", under a name ending
// in _m4. Read as 4-byte samples its 8 bytes would make two values, not four. The lambda turns
// each name into part of the test's name, so names must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Workflow, Runs,
    ::testing::Values(
        RunCase{"AWholeRunWritesTheGridByteForByte", "site_m4", "", "", 1, nullptr, "RadioButton3",
                true, "-50 12345", std::nullopt, kCentimetres},
        RunCase{"NothingTypedInTheFirstRunGivesAZeroGeoreference", "site_m4", "", "", 1, nullptr,
                "RadioButton3", false, "-50 12345", std::nullopt,
                "ncols 3\r\nnrows 2\r\n" + kZeroGeoreference +
                    "123.450000\t-0.500000\t0.000000\t\r\n0.010000\t0.020000\t0.030000\t\r\n"},
        // The name says 4 bytes; only the dialog's answer counts.
        RunCase{"TheGenericFilterAsksForTheSampleWidth", "any_m4", UInt16s({1, 2, 3, 4}), "1 4", 3,
                "RadioButton1", "RadioButton1", false, "1 4", SampleType::UInt16,
                "ncols 4\r\nnrows 1\r\n" + kZeroGeoreference +
                    "1.000000\t2.000000\t3.000000\t4.000000\t\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file dropped on the main window stands in for the Open dialog's choice;
// the chain after it is the designed one.
TEST_F(Workflow, ADroppedFileRunsTheSameChain) {
  // No OpenDialog step here: the drop itself supplies the path, and the first dialog expected is
  // the scale dialog.
  gui::ModalChain chain;
  chain.When("DynamicScaleForm", Unit("RadioButton3"))
      .When("CoordUTMForm", Georeference())
      .When("SaveDialog", Choose(Path("result")));
  // The events and the wait all happen inside the chain's run, so that its steps are there to
  // answer the dialogs that the drop leads to.
  EXPECT_TRUE(chain.Run([this] {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Path("site_m4.raw")))});
    QDragEnterEvent enter(QPoint(20, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so acceptance can be read straight after it, and the
    // mime data on the stack outlives both events.
    QApplication::sendEvent(MainForm, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "one local file is taken";
    QDropEvent drop(QPointF(20, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(MainForm, &drop);
    // Acceptance is checked before the run has started. The wait that follows keeps the event loop
    // turning, for 10 seconds at the most, until the grid file exists.
    EXPECT_TRUE(drop.isAccepted());
    // The run starts once the drop has ended.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Exists(Path("result.asc")); }, 10000));
  }));
  EXPECT_EQ(ReadBytes(Path("result.asc")), kCentimetres);
  EXPECT_EQ(MainForm->InputPath, Path("site_m4.raw"));
  ExpectRunEnded();

  // Two files, or anything but a local file, are not taken.
  QMimeData two;
  two.setUrls({QUrl::fromLocalFile(QString::fromStdString(Path("a.raw"))),
               QUrl::fromLocalFile(QString::fromStdString(Path("b.raw")))});
  // A fresh event, so the answer cannot come from the earlier, accepted one.
  QDragEnterEvent refused(QPoint(20, 40), Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(MainForm, &refused);
  EXPECT_FALSE(refused.isAccepted());
}

TEST_F(Workflow, AMissingFrameSizeFileIsAskedForOnceAndKept) {
  // Samples picked to expose misreading: 65535 would become -1 if taken as signed, and 513 would
  // become 258 with its two bytes swapped. Four 2-byte samples fill the 2 by 2 frame, and no
  // tile_m2.txt is written, so the size must be asked.
  WriteBytes(Path("tile_m2.raw"), UInt16s({65535, 513, 0, 7}));
  gui::ModalChain first;
  first.When("OpenDialog", Choose(Path("tile_m2.raw"), 2))
      .When("ImageSizeForm", TypeFrame("2", "2"))
      .When("DynamicScaleForm", Press("BitBtn2"));
  Run(first);
  // The size is stored as soon as its dialog is answered, lines then columns, and does not wait
  // for the run to succeed.
  EXPECT_EQ(ReadBytes(Path("tile_m2.txt")), "2\r\n2\r\n") << "kept although the run was cancelled";
  ExpectRunEnded();

  // The next run on the same input reads the file and asks nothing.
  std::string shownRange;
  gui::ModalChain second;
  // No ImageSizeForm step this time, as the file kept by the first run supplies the frame.
  second.When("OpenDialog", Choose(Path("tile_m2.raw"), 2))
      .When("DynamicScaleForm",
            [&](QWidget* form) {
              shownRange = DynamicScaleForm->MinEdit->Text() + " " + DynamicScaleForm->MaxEdit->Text();
              Unit("RadioButton2")(form);
            })
      .When("CoordUTMForm", Press("BitBtn1"))
      .When("SaveDialog", Choose(Path("tile")));
  Run(second);
  EXPECT_EQ(shownRange, "0 65535");
  const std::string text = ReadBytes(Path("tile.asc"));
  // "-9999.9999" and its line end take 12 characters, so the text compared starts at the first row
  // of values. Division by 10 turns 65535 into 6553.5, 513 into 51.3 and 7 into 0.7.
  EXPECT_EQ(text.substr(text.find("-9999.9999\r\n") + 12),
            "6553.500000\t51.300000\t\r\n0.000000\t0.700000\t\r\n");
}

TEST_F(Workflow, OkWithoutAUnitWarnsAndAsksAgain) {
  // Counts how often the scale dialog appears: once answered with OK alone, once closed, once
  // given a unit. The warning box belongs between the first two.
  int showings = 0;
  gui::ModalChain chain;
  chain.When("OpenDialog", Choose(Path("site_m4.raw"), 1))
      .When("DynamicScaleForm", [&](QWidget* form) {
        ++showings;
        gui::Click(form, "BitBtn1");
      })
      .When("MessageBox", [](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        // The cast gives null for any widget that is not a message box; the ASSERT leaves the
        // lambda before the pointer is used.
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), "No Dynamic Scale");
        EXPECT_EQ(message->windowTitle(), "ERROR");
        EXPECT_EQ(message->icon(), QMessageBox::Warning);
        gui::PressOk(box);
      })
      .When("DynamicScaleForm", [&](QWidget* form) {
        ++showings;
        EXPECT_EQ(DynamicScaleForm->MinEdit->Text(), "-50") << "the same range again";
        gui::PressCloseBox(form);  // no unit: shown again, without a warning
      })
      .When("DynamicScaleForm", [&](QWidget* form) {
        ++showings;
        Unit("RadioButton1")(form);
      })
      .When("CoordUTMForm", Georeference())
      .When("SaveDialog", Choose(Path("metres")));
  Run(chain);
  EXPECT_EQ(showings, 3);
  // The unit of the last showing is the one that counts: with metres the divisor is 1, so 12345
  // and -50 are written unchanged.
  EXPECT_EQ(MainForm->ScaleDivisor, LengthUnit::Metre);
  EXPECT_NE(ReadBytes(Path("metres.asc")).find("12345.000000\t-50.000000\t"), std::string::npos);
}

TEST_F(Workflow, TheCentreMovesTheCornerAndTheRecordIsKeptForTheNextRun) {
  gui::ModalChain first;
  first.When("OpenDialog", Choose(Path("site_m4.raw"), 1))
      .When("DynamicScaleForm", Unit("RadioButton3"))
      .When("CoordUTMForm",
            [](QWidget* form) {
              // The extent runs from 500 to 600 and from 200 to 300, so its centre is 550, 250.
              // The grid measures 3 x 30 = 90 by 2 x 30 = 60, and centring it puts the corner at
              // 550 - 45 = 505 and 250 - 30 = 220. The cell size written stays the typed 30, not
              // the 33 worked out from the extent.
              gui::Retype(form, "PixSizeEdit", "30");
              gui::Retype(form, "XMinEdit", "500");
              gui::Retype(form, "YMinEdit", "200");
              gui::Retype(form, "XMaxEdit", "600");
              gui::Retype(form, "YMaxEdit", "300");
              gui::Click(form, "RadioButton2");  // Treatment shows: 100 / 3 reads as 33
              gui::Click(form, "RadioButton4");
              gui::Click(form, "BitBtn1");
            })
      .When("SaveDialog", Choose(Path("centred")));
  Run(first);
  const std::string centred = ReadBytes(Path("centred.asc"));
  // Just the lines before nodata_value are compared, as the georeference is what this run is
  // about.
  EXPECT_EQ(centred.substr(0, centred.find("nodata_value")),
            "ncols 3\r\nnrows 2\r\nxllcorner 505.000000\r\nyllcorner 220.000000\r\n"
            "cellsize 30.000000\r\n");

  // OK without typing: the same georeference again.
  gui::ModalChain second;
  // Comparing the whole file shows that the corner is not moved twice. Were 505 taken as the new
  // minimum and centred again, the result would be (505 + 600) / 2 - 45 = 507.5.
  second.When("OpenDialog", Choose(Path("site_m4.raw"), 1))
      .When("DynamicScaleForm", Unit("RadioButton3"))
      .When("CoordUTMForm", Press("BitBtn1"))
      .When("SaveDialog", Choose(Path("again")));
  Run(second);
  EXPECT_EQ(ReadBytes(Path("again.asc")), centred);
}

// How each run ends: what it leaves on disk and in memory.
struct RunEndCase {
  const char* name;
  bool sidecar;          // the frame-size file exists before the run
  int filterIndex;
  // Must be spelt exactly as the chain names the dialog, because the test compares this text to
  // decide which steps to add.
  const char* cancelIn;  // the dialog whose Cancel ends the run
  // True when the file was there before the run or when the frame-size dialog was answered before
  // the cancel.
  bool frameSizeFileAfter;
  friend void PrintTo(const RunEndCase& c, std::ostream* out) { *out << c.name; }
};

class RunEnds : public Workflow, public ::testing::WithParamInterface<RunEndCase> {};

TEST_P(RunEnds, ACancelEndsTheRunWithNothingFurtherWritten) {
  const RunEndCase& c = GetParam();
  // SetUp writes this file for every test, so a case without it has to remove it first.
  if (!c.sidecar) std::remove(Path("site_m4.txt").c_str());
  // Stands where a finished run could write its grid; finding it unchanged afterwards shows that
  // the cancelled run did not touch it.
  WriteBytes(Path("result.asc"), "an earlier result");
  const std::string cancel = c.cancelIn;
  gui::ModalChain chain;
  // From here the chain is built up to the dialog that is cancelled: earlier dialogs get a normal
  // answer, the named one gets its Cancel, and later ones get no step.
  chain.When("OpenDialog", cancel == "OpenDialog" ? Cancel() : Choose(Path("site_m4.raw"), c.filterIndex));
  // The size is asked when the file is absent and an input was chosen; the answer 2 by 3 matches
  // the fixture's samples.
  if (!c.sidecar && cancel != "OpenDialog")
    chain.When("ImageSizeForm", cancel == "ImageSizeForm" ? Press("BitBtn2") : TypeFrame("2", "3"));
  if (c.filterIndex == 3 && cancel != "ImageSizeForm")
    chain.When("NumBytesForm", cancel == "NumBytesForm" ? Press("BitBtn2") : Press("BitBtn1"));
  if (cancel == "DynamicScaleForm") chain.When("DynamicScaleForm", Press("BitBtn2"));
  // A cancel in either of the two later dialogs needs the scale dialog answered with a unit first,
  // since OK without one does not let the run go on.
  if (cancel == "CoordUTMForm" || cancel == "SaveDialog")
    chain.When("DynamicScaleForm", Unit("RadioButton3"));
  if (cancel == "CoordUTMForm") chain.When("CoordUTMForm", Press("BitBtn2"));
  if (cancel == "SaveDialog") chain.When("CoordUTMForm", Georeference()).When("SaveDialog", Cancel());
  Run(chain);
  EXPECT_EQ(ReadBytes(Path("result.asc")), "an earlier result");
  EXPECT_EQ(Exists(Path("site_m4.txt")), c.frameSizeFileAfter);
  ExpectRunEnded();
}

// The file's fate shows when it is written: a cancel in the size dialog leaves none, while a
// cancel in the width dialog, which comes next, already finds it kept.
INSTANTIATE_TEST_SUITE_P(
    Workflow, RunEnds,
    ::testing::Values(RunEndCase{"OpenDialog", false, 1, "OpenDialog", false},
                      RunEndCase{"ImageSizeForm", false, 1, "ImageSizeForm", false},
                      RunEndCase{"NumBytesForm", false, 3, "NumBytesForm", true},
                      RunEndCase{"DynamicScaleForm", true, 1, "DynamicScaleForm", true},
                      RunEndCase{"CoordUTMForm", false, 1, "CoordUTMForm", true},
                      RunEndCase{"SaveDialog", true, 1, "SaveDialog", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A failure reported by the core ends the run in the error box.
struct FailureCase {
  const char* name;
  // A C string, so a case's content ends at its first zero byte; the cases here need only plain
  // text or nothing.
  const char* rawBytes;
  const char* frameSizeFile;  // null: none, the frame-size dialog answers 2 x 3
  // Looked for as a part of the message, so the text around it, such as a path, may vary.
  const char* expectedMessage;
  friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class RunFailures : public Workflow, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RunFailures, AreShownInTheErrorBoxAndLeaveNothingBehind) {
  const FailureCase& c = GetParam();
  // Replaces the fixture's samples. "abc" is 3 bytes, where a 2 by 3 frame of 4-byte samples needs
  // 24.
  WriteBytes(Path("site_m4.raw"), c.rawBytes);
  if (c.frameSizeFile) {
    WriteBytes(Path("site_m4.txt"), c.frameSizeFile);
  } else {
    std::remove(Path("site_m4.txt").c_str());
  }
  std::string shown;
  gui::ModalChain chain;
  chain.When("OpenDialog", Choose(Path("site_m4.raw"), 1));
  // The -2 lines typed here are what produce the negative frame size; the other cases take their
  // frame from the text file.
  if (!c.frameSizeFile) chain.When("ImageSizeForm", TypeFrame("-2", "3"));
  // The last step of each chain, as these failures come before the scale dialog. The text is
  // copied before OK dismisses the box.
  chain.When("ExceptionBox", [&](QWidget* box) {
    shown = qobject_cast<QMessageBox*>(box)->text().toStdString();
    gui::PressOk(box);
  });
  Run(chain);
  EXPECT_NE(shown.find(c.expectedMessage), std::string::npos) << shown;
  if (c.frameSizeFile) {
    EXPECT_EQ(ReadBytes(Path("site_m4.txt")), c.frameSizeFile) << "kept";
  }
  // Looks through the whole folder, so a grid left under any name would be noticed.
  EXPECT_EQ(dir.Listing().find(".asc"), std::string::npos);
  ExpectRunEnded();
}

INSTANTIATE_TEST_SUITE_P(
    Workflow, RunFailures,
    ::testing::Values(
        FailureCase{"ShortRawFile", "abc", "2 3", "is too short: it holds 3 bytes"},
        FailureCase{"BadFrameSizeFile", "", "two, three", "does not begin with two integers"},
        FailureCase{"NegativeFrameSize", "", nullptr, "negative frame size"}),
    [](const auto& info) { return std::string(info.param.name); });

// While a grid loads and while it is written, the window repaints and its
// information line tells how far the work got; a request to close the window
// meanwhile is refused and a key pressed goes nowhere, then or after, as the
// run is modal, and the grid is written whole.
TEST_F(Workflow, ALongLoadAndWriteRepaintTheWindowAndTellTheirProgress) {
  constexpr std::int32_t kLines = 1200, kColumns = 1000;  // more than one piece and block
  std::vector<std::int32_t> samples(static_cast<std::size_t>(kLines) * kColumns);
  // The values repeat every 3000 samples, and 1,200,000 is 400 times 3000, so the very last sample
  // is 2999. The check on the end of the written file relies on that.
  for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = static_cast<std::int32_t>(k % 3000);
  WriteBytes(Path("big_m4.raw"), Int32s(samples));
  WriteBytes(Path("big_m4.txt"), "1200\r\n1000\r\n");
  // The window has to be visible, as a hidden one gets no paint events to record.
  MainForm->show();

  // What the information line showed each time it was painted.
  struct PaintLog : QObject {
    std::vector<std::string> texts;
    bool closeAsked = false;
    int keysSeen = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::KeyPress) ++keysSeen;
      if (event->type() == QEvent::Paint) {
        texts.push_back(MainForm->StatusBar1->SimpleText());
        // The first "writing" text seen triggers both requests, so they fall in the middle of the
        // write; the flag keeps later paints from repeating them.
        if (!closeAsked && texts.back().starts_with("writing")) {
          closeAsked = true;
          // Posted, not sent, so that they arrive through the event loop instead of inside the
          // paint being handled. The queue takes ownership of both events, hence new without
          // delete.
          QCoreApplication::postEvent(MainForm, new QCloseEvent);
          QCoreApplication::postEvent(
              MainForm, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        }
      }
      // False lets each event go on to its receiver; the filter watches and blocks nothing.
      return false;
    }
  } log;
  MainForm->StatusBar1->installEventFilter(&log);
  // The main window is watched too, because the key press is addressed to it and not to the
  // information line.
  MainForm->installEventFilter(&log);
  gui::ModalChain chain;
  chain.When("OpenDialog", Choose(Path("big_m4.raw"), 1))
      .When("DynamicScaleForm", Unit("RadioButton1"))
      .When("CoordUTMForm", Georeference())
      .When("SaveDialog", Choose(Path("result")));
  Run(chain);
  // Delivers whatever is still queued while the filters are in place, so a key held back until
  // after the run would be counted as well.
  QCoreApplication::processEvents();
  MainForm->StatusBar1->removeEventFilter(&log);
  MainForm->removeEventFilter(&log);

  // Accepts a text such as "reading big_m4.raw: 42 %", where stoi stops at the blank. 0 and 100 do
  // not count, so a message at the start or end alone cannot pass for progress.
  const auto seen = [&](const std::string& prefix) {
    return std::any_of(log.texts.begin(), log.texts.end(), [&](const std::string& text) {
      if (!text.starts_with(prefix)) return false;
      const int percent = std::stoi(text.substr(prefix.size()));
      return percent > 0 && percent < 100 && text.ends_with(" %");
    });
  };
  EXPECT_TRUE(seen("reading big_m4.raw: ")) << "the load's progress was painted";
  EXPECT_TRUE(seen("writing result.asc: ")) << "the write's progress was painted";
  EXPECT_TRUE(log.closeAsked);
  EXPECT_EQ(log.keysSeen, 0) << "a key pressed during the run was delivered";
  EXPECT_TRUE(MainForm->isVisible()) << "closing waits for the run's end";
  const std::string written = ReadBytes(Path("result.asc"));
  EXPECT_TRUE(written.ends_with("2999.000000\t\r\n")) << "the grid is written whole";
  EXPECT_TRUE(MainForm->StatusBar1->SimpleText().find("written to result.asc") != std::string::npos)
      << MainForm->StatusBar1->SimpleText();
  ExpectRunEnded();
}

// A file longer than its frame loads as the frame says, and the information
// line warns of what is left unread, as the command line does.
TEST_F(Workflow, AFileLongerThanItsFrameIsWarnedOf) {
  // Seven 4-byte samples make 28 bytes and the 2 by 3 frame takes 24, which leaves the 4 bytes
  // named in the warning.
  WriteBytes(Path("long_m4.raw"), Int32s({1, 2, 3, 4, 5, 6, 7}));
  WriteBytes(Path("long_m4.txt"), "2\r\n3\r\n");
  std::string shown;
  gui::ModalChain chain;
  chain.When("OpenDialog", Choose(Path("long_m4.raw"), 1))
      .When("DynamicScaleForm",
            [&](QWidget* form) {
              // Read while the scale dialog is up, when the load is done and no later step has had
              // a chance to replace the text. The cancel then ends the run.
              shown = MainForm->StatusBar1->SimpleText();
              gui::Click(form, "BitBtn2");
            });
  Run(chain);
  EXPECT_NE(shown.find("; warning: the file holds 4 bytes more than the frame takes"),
            std::string::npos)
      << shown;
}

TEST_F(Workflow, AnEmptyGridShowsNoRange) {
  // No lines, so no samples and no smallest or largest value, although the raw file still holds
  // the fixture's 24 bytes.
  WriteBytes(Path("site_m4.txt"), "0 3");
  // Leftover text that the run must clear; without it, a field that was simply never touched would
  // look right.
  DynamicScaleForm->MinEdit->SetText("old");
  // Differs from the expected "|", so the test also fails if the scale dialog never appears.
  std::string shownRange = "unset";
  gui::ModalChain chain;
  chain.When("OpenDialog", Choose(Path("site_m4.raw"), 1))
      .When("DynamicScaleForm", [&](QWidget* form) {
        shownRange = DynamicScaleForm->MinEdit->Text() + "|" + DynamicScaleForm->MaxEdit->Text();
        gui::Click(form, "BitBtn2");
      });
  Run(chain);
  EXPECT_EQ(shownRange, "|");
}

}  // namespace
}  // namespace tarnelo::ui::testing
