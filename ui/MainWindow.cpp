#include "MainWindow.h"

#include "ArchiveMember.h"
#include "Author.h"
#include "CoordUTM.h"
#include "Copyrigth.h"
#include "DynamicScale.h"
#include "EnglishInfo.h"
#include "FrenchInfo.h"
#include "ImageSize.h"
#include "NumBytes.h"
#include "SpanishInfo.h"
#include "archive_contents.h"
#include "ascii_grid_text.h"
#include "conversion_parameters.h"
#include "member_path.h"
#include "number_text.h"
#include "projection_choice.h"
#include "projection_file.h"
#include "relief_preview.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace tarnelo::ui {

TMainForm* MainForm = nullptr;

namespace {

TMenuItem* MenuItem(TMenuItem* item, const char* name, const char* caption) {
  item->SetName(name);
  item->SetCaption(caption);
  return item;
}

// After the raw files' filters, whose numbers stay: the endings of the
// archives and compressed files the program opens (a DEM inside is chosen
// after the Open dialog).
const char kArchiveFilter[] =
    "Archives (*.zip *.gz *.tgz *.tar *.bz2 *.xz *.7z *.zst)|"
    "*.zip;*.gz;*.tgz;*.tar;*.bz2;*.xz;*.7z;*.zst";

}  // namespace

TMainForm::TMainForm(TApplication* owner) : TForm(owner) {
  SetName("MainForm");
  SetCaption(" TARNELO");
  SetBounds(424, 171, 599, 527);

  MainMenu = new TMainMenu(this);
  MainMenu->setObjectName("MainMenu");
  Files = MenuItem(new TMenuItem(MainMenu), "Files", "Files");
  Open = MenuItem(new TMenuItem(Files), "Open", "DEM Open ");
  Open->OnClick = Bind(this, &TMainForm::OpenClick);
  Exit = MenuItem(new TMenuItem(Files), "Exit", "Exit");
  Exit->OnClick = Bind(this, &TMainForm::ExitClick);
  About1 = MenuItem(new TMenuItem(MainMenu), "About1", "About");
  Author1 = MenuItem(new TMenuItem(About1), "Author1", "Author");
  Author1->OnClick = Bind(this, &TMainForm::Author1Click);
  Copyrigth1 = MenuItem(new TMenuItem(About1), "Copyrigth1", "Copyrigth");
  Copyrigth1->OnClick = Bind(this, &TMainForm::Copyrigth1Click);
  Info1 = MenuItem(new TMenuItem(About1), "Info1", "Info");
  English1 = MenuItem(new TMenuItem(Info1), "English1", "English");
  English1->OnClick = Bind(this, &TMainForm::English1Click);
  Spanish1 = MenuItem(new TMenuItem(Info1), "Spanish1", "Spanish");
  Spanish1->OnClick = Bind(this, &TMainForm::Spanish1Click);
  French1 = MenuItem(new TMenuItem(Info1), "French1", "French");
  French1->OnClick = Bind(this, &TMainForm::French1Click);

  OpenDialog = new TOpenDialog(this);
  OpenDialog->SetName("OpenDialog");
  OpenDialog->SetTitle("Open DEM");
  OpenDialog->SetInitialDir("c:\\images");
  OpenDialog->SetFilter(RawFileFilters() + "|" + kArchiveFilter);
  SetOnFileDrop([this](const std::string& path) { RunDroppedFile(path); });
  SaveDialog = new TSaveDialog(this);
  SaveDialog->SetName("SaveDialog");
  SaveDialog->SetTitle("SAVE RESULT");
  SaveDialog->SetInitialDir("C:\\images");
  SaveDialog->SetFilter("Name without extension [*.asc]|*.asc");

  ToolBar1 = new TToolBar(this);
  ToolBar1->SetName("ToolBar1");
  ToolBar1->SetButtonHeight(32);
  OpenSpeedButton = Place<TSpeedButton>(ToolBar1, "OpenSpeedButton", 0, 2, 32, 32);
  OpenSpeedButton->SetGlyph(":/tarnelo/open.png");
  OpenSpeedButton->SetHint("Open DEM");
  OpenSpeedButton->SetShowHint(true);
  OpenSpeedButton->OnClick = Bind(this, &TMainForm::OpenSpeedButtonClick);
  ToolButton1 = new TToolButton(ToolBar1, tbsSeparator);
  ToolButton1->SetName("ToolButton1");
  ToolButton1->SetBounds(32, 2, 8, 32);
  ExitSpeedButton = Place<TSpeedButton>(ToolBar1, "ExitSpeedButton", 40, 2, 32, 32);
  ExitSpeedButton->SetGlyph(":/tarnelo/exit.png");
  ExitSpeedButton->SetHint("Exit");
  ExitSpeedButton->SetShowHint(true);
  ExitSpeedButton->OnClick = Bind(this, &TMainForm::ExitSpeedButtonClick);

  for (TOpenDialog* dialog : {static_cast<TOpenDialog*>(OpenDialog), static_cast<TOpenDialog*>(SaveDialog)}) {
    dialog->SetFileTypeName("raw", "Raw DEM samples");
    dialog->SetFileTypeName("asc", "ESRI ASCII grid");
  }

  StatusBar1 = new TStatusBar(this);
  StatusBar1->SetName("StatusBar1");
  StatusBar1->SetVisible(false);
  Image1 = new TImage(this);
  Image1->SetName("Image1");
  Image1->SetAlign(alClient);
  Image1->SetVisible(false);
}

void TMainForm::OpenClick(TObject*) { RunConversion(); }
void TMainForm::OpenSpeedButtonClick(TObject*) { RunConversion(); }
void TMainForm::ExitClick(TObject*) { Close(); }
void TMainForm::ExitSpeedButtonClick(TObject*) { Close(); }
void TMainForm::Author1Click(TObject*) { AuthorForm->ShowModal(); }
void TMainForm::Copyrigth1Click(TObject*) { CopyrigthForm->ShowModal(); }
void TMainForm::English1Click(TObject*) { EnglishInfoForm->ShowModal(); }
void TMainForm::Spanish1Click(TObject*) { SpanishInfoForm->ShowModal(); }
void TMainForm::French1Click(TObject*) { FrenchInfoForm->ShowModal(); }

namespace {

std::string FileNameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// The name the Save dialog offers for a member's grid: the member's own
// name without its ending, in the archive's folder ("N46E006" for
// "L32.zip/L32/N46E006.hgt"); the dialog's filter adds ".asc".
std::string GridNameBeside(const std::string& archive, const std::string& member) {
  return (std::filesystem::path(archive).parent_path() / std::filesystem::path(member).stem())
      .string();
}

// `scaled` / 10^decimals with that many decimals, whatever the user's locale.
std::string Decimal(std::uint64_t scaled, std::size_t decimals) {
  std::string digits = IntToStr(static_cast<std::int64_t>(scaled));
  if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  // Spliced, not inserted: GCC 12 warns falsely (-Wrestrict) of insert at -O3.
  return digits.substr(0, digits.size() - decimals) + '.' + digits.substr(digits.size() - decimals);
}

std::string SizeText(std::uint64_t bytes) {
  const char* const units[] = {"KiB", "MiB", "GiB", "TiB"};
  if (bytes < 1024) return IntToStr(static_cast<std::int64_t>(bytes)) + " bytes";
  std::uint64_t unit = 1024;
  std::size_t i = 0;
  while (i + 1 < std::size(units) && bytes >= unit * 1024) {
    unit *= 1024;
    ++i;
  }
  return Decimal((bytes * 10 + unit / 2) / unit, 1) + " " + units[i];
}

}  // namespace

namespace {

// "16-bit signed", "32-bit float".
std::string SampleKind(SampleType type) {
  return IntToStr(static_cast<std::int64_t>(BytesPerSample(type) * 8)) + "-bit " +
         (IsFloat(type) ? "float" : IsSigned(type) ? "signed" : "unsigned");
}

}  // namespace

void TMainForm::ShowLoadedGrid(SampleType type, const std::optional<LoadedRange>& range) {
  loadedText_ = FileNameOf(InputPath) + ": " + IntToStr(LineCount) + " lines x " +
                IntToStr(ColumnCount) + " columns, " +
                IntToStr(static_cast<std::int64_t>(BytesPerSample(type))) + "-byte " +
                (IsSigned(type) ? "signed" : "unsigned") + " samples, " +
                (range ? "from " + range->Minimum + " to " + range->Maximum
                       : std::string("no samples"));
  StatusBar1->SetSimpleText(loadedText_);
  StatusBar1->SetVisible(true);
  ShowPicture(range);
}

void TMainForm::ShowLoadedGrid(const RawDescription& described,
                               const std::optional<LoadedRange>& range, std::uint64_t voids,
                               std::optional<double> voidSample) {
  loadedText_ = FileNameOf(InputPath) + ": " + IntToStr(LineCount) + " lines x " +
                IntToStr(ColumnCount) + " columns, " + SampleKind(described.Type->Value) +
                " samples, " + (described.Order.Value == ByteOrder::Big ? "big" : "little") +
                "-endian, " +
                (described.Kind.empty() ? std::string("raw file") : described.Kind) + ", " +
                (range ? "from " + range->Minimum + " to " + range->Maximum +
                             (described.Unit ? std::string(" ") + UnitName(described.Unit->Value)
                                             : std::string())
                       : std::string("no samples")) +
                ", " + CountText(voids, "void");
  if (described.Placement) {
    const GridPlacement& place = described.Placement->Value;
    loadedText_ += "; lower-left corner " + FormatHeaderNumber(place.West) + ", " +
                   FormatHeaderNumber(place.South(LineCount)) + ", cell size " +
                   FormatHeaderNumber(place.CellWidth) + " from the " +
                   FactSourceName(described.Placement->Source);
  }
  StatusBar1->SetSimpleText(loadedText_);
  StatusBar1->SetVisible(true);
  ShowPicture(range, voidSample);
}

void TMainForm::ShowPicture(const std::optional<LoadedRange>& range,
                            std::optional<double> voidSample) {
  if (range) {
    const ReliefPicture picture = DrawRelief(Preview, range->Heights, voidSample);
    Image1->SetPicture(picture.Width, picture.Height, picture.Pixels.data());
  } else {
    Image1->Clear();
  }
  Image1->SetVisible(true);
}

ConversionProgress TMainForm::ProgressLine(const std::string& doing) {
  return [this, doing, shown = -1](std::uint64_t done, std::uint64_t total) mutable {
    // In doubles: 100 x a sample count can pass 2^64.
    const int percent =
        total == 0 ? 100 : static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * 100);
    if (percent != shown) {
      shown = percent;
      StatusBar1->SetSimpleText(doing + ": " + IntToStr(percent) + " %");
      StatusBar1->SetVisible(true);
      Application->ProcessPaintEvents();
    }
    return true;
  };
}

void TMainForm::ShowWrittenGrid(double seconds) {
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(OutputPath, error);
  const auto hundredths = static_cast<std::uint64_t>(seconds * 100 + 0.5);
  StatusBar1->SetSimpleText(loadedText_ + "; written to " + FileNameOf(OutputPath) +
                            (error ? std::string() : ", " + SizeText(bytes)) + ", in " +
                            Decimal(hundredths, 2) + " s");
}

namespace {

// Every way out of a run, an error included, releases the grid and shows the
// arrow.
class RunEnd {
 public:
  explicit RunEnd(TMainForm* form) : form_(form) {}
  ~RunEnd() {
    form_->FreeGrid();
    Screen->SetCursor(crArrow);
  }
  RunEnd(const RunEnd&) = delete;
  RunEnd& operator=(const RunEnd&) = delete;

 private:
  TMainForm* form_;
};

}  // namespace

void TMainForm::RunConversion() { Run(std::nullopt); }

void TMainForm::RunDroppedFile(const std::string& path) { Run(path); }

void TMainForm::Run(const std::optional<std::string>& dropped) {
  // A file dropped while the windows repaint during a load or a write finds
  // a run under way: it is not started, and the grid in use stays.
  if (running_) return;
  running_ = true;
  struct Running {
    bool& flag;
    ~Running() { flag = false; }
  } running{running_};
  RunEnd end(this);
  int filterIndex = 0;
  if (dropped) {
    CurrentFileName = *dropped;
    filterIndex = FilterIndexForName(*dropped);
  } else {
    // A Cancel here ends the run before anything is read or written.
    if (!OpenDialog->Execute()) return;
    CurrentFileName = OpenDialog->FileName();
    filterIndex = OpenDialog->FilterIndex();
  }
  InputPath = CurrentFileName;
  Screen->SetCursor(crHourGlass);
  // An archive stands for a DEM in it: its only one, or the one the user
  // picks. The member is then read as a loose file of its name would be,
  // under the filter that name fits: the archive's tells nothing of it.
  std::vector<std::string> archiveWarnings;
  if (IsArchiveFile(InputPath)) {
    ArchiveContents contents = DescribeArchive(InputPath);
    std::vector<ArchiveEntry> dems;
    for (const ArchiveEntry& entry : contents.Members) {
      if (entry.Role == MemberRole::Dem) dems.push_back(entry);
    }
    if (dems.size() == 1) {
      InputPath = dems.front().Path;
    } else {
      // A Cancel here ends the run as one in the Open dialog does.
      const std::optional<std::string> chosen = ArchiveMemberForm->Choose(dems);
      if (!chosen) return;
      InputPath = *chosen;
    }
    filterIndex = FilterIndexForName(InputPath);
    archiveWarnings = std::move(contents.Warnings);
  }
  // The filter entry decides the sample type, never the file's name, unless
  // the file describes itself; the dialogs ask only for what the description
  // leaves unknown.
  RawDescription description = DescribeInput(SampleTypeForFilter(filterIndex));
  const bool described = !description.Kind.empty();

  if (!description.Frame) {
    ImageSizeForm->ShowModal();
    if (ImageSizeForm->Cancelled) return;
    // Nothing is written into an archive: beside a member in one, the frame
    // typed holds for this run alone.
    if (!SplitMemberPath(SidecarFileName)) WriteFrameSizeFile();
    CompleteInput(description);
  }

  if (!description.Type) {
    NumBytesForm->ShowModal();
    if (NumBytesForm->Cancelled) return;
    description.Type = Fact<SampleType>{SampleTypeFromAnswer(SampleBytes), FactSource::Dialog};
  }
  const SampleType type = description.Type->Value;

  // A failed load leaves the client area empty, not showing an older DEM.
  Image1->SetVisible(false);
  StatusBar1->SetVisible(false);
  try {
    LoadRawGrid(description.Raw(), ProgressLine("reading " + FileNameOf(InputPath)));
  } catch (...) {
    StatusBar1->SetVisible(false);
    throw;
  }
  std::optional<LoadedRange> range;
  const auto wholeRange = [](const std::optional<ValueRange>& values) {
    return values ? std::optional<LoadedRange>(LoadedRange{
                        IntToStr(values->Minimum), IntToStr(values->Maximum),
                        ReliefRange{static_cast<double>(values->Minimum),
                                    static_cast<double>(values->Maximum)}})
                  : std::nullopt;
  };
  // Seen while the dialogs are up, so a sheared or noisy picture can still
  // be cancelled.
  if (Reals) {
    // Real values as their cells print them in the file's own unit; NaN
    // samples are voids as well as the declared one.
    const std::optional<double> voidSample =
        description.NoData ? std::optional<double>(AsSampleOf(type, description.NoData->Value))
                           : std::nullopt;
    const SampleStatistics statistics = ScanRealGrid(voidSample);
    if (statistics.Minimum) {
      range = LoadedRange{FormatFixedSix(*statistics.Minimum), FormatFixedSix(*statistics.Maximum),
                          ReliefRange{*statistics.Minimum, *statistics.Maximum}};
    }
    ShowLoadedGrid(description, range, statistics.NoData, voidSample);
  } else if (described) {
    // The range of the samples that are not voids.
    const GridStatistics statistics =
        description.NoData ? ScanGrid(static_cast<std::int32_t>(description.NoData->Value))
                           : GridStatistics{ScanValueRange(), 0};
    range = wholeRange(statistics.Range);
    ShowLoadedGrid(description, range, statistics.Voids,
                   description.NoData ? std::optional<double>(description.NoData->Value)
                                      : std::nullopt);
  } else {
    range = wholeRange(ScanValueRange());
    ShowLoadedGrid(type, range);
  }
  // Converted as described all the same: the surplus may be a trailer.
  if (const auto surplus = SurplusNote(description.Raw())) {
    loadedText_ += "; warning: the file holds " + *surplus;
  }
  // What the archive holds beside its DEMs and is not read.
  for (const std::string& warning : archiveWarnings) loadedText_ += "; " + warning;
  StatusBar1->SetSimpleText(loadedText_);
  DynamicScaleForm->MinEdit->SetText(range ? range->Minimum : std::string());
  DynamicScaleForm->MaxEdit->SetText(range ? range->Maximum : std::string());
  DynamicScaleForm->OfferedUnit =
      description.Unit ? std::optional<LengthUnit>(description.Unit->Value) : std::nullopt;
  do {
    DynamicScaleForm->ShowModal();
  } while (DynamicScaleForm->UnitChosen == 0);
  if (DynamicScaleForm->Cancelled) return;

  // A place the file gives is known, as a frame-size file makes the frame
  // known: the dialog, whose pixel size holds whole metres, is not asked.
  if (!description.Placement) {
    CoordUTMForm->ShowModal();
    if (CoordUTMForm->Cancelled) return;
  }

  // A member's grid is offered beside its archive, named after the member:
  // the archive's own name would stand for each of its DEMs alike.
  if (const std::optional<MemberPath> member = SplitMemberPath(InputPath)) {
    SaveDialog->SetFileName(GridNameBeside(member->Archive, member->Member));
  }
  // A Cancel here writes nothing and replaces no earlier output.
  if (!SaveDialog->Execute()) return;
  CurrentFileName = SaveDialog->FileName();
  OutputPath = OutputNameFromSaveDialog(CurrentFileName);
  // The unit chosen in the dynamic scale dialog and the georeference record
  // reach the writer through the run's parameters.
  const ConversionParameters parameters =
      Parameters(description, description.Placement ? std::nullopt
                                                    : std::optional<GeoreferenceRecord>(*CoordUTMForm));
  std::optional<ProjectionOutput> projection;
  if (const auto chosen = ProjectionToWrite(description)) {
    // No file the run read is replaced; one that holds these bytes stays.
    std::vector<std::string> inputs = description.ReadPaths;
    inputs.push_back(InputPath);
    const std::string path = ProjectionFileName(OutputPath);
    if (ProjectionNeedsWriting(path, *chosen, inputs)) projection = ProjectionOutput{path, chosen->Text};
  }
  const auto start = std::chrono::steady_clock::now();
  try {
    WriteAsciiGrid(parameters, projection, ProgressLine("writing " + FileNameOf(OutputPath)));
  } catch (...) {
    StatusBar1->SetSimpleText(loadedText_);
    throw;
  }
  ShowWrittenGrid(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace tarnelo::ui
