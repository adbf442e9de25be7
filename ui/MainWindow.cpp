#include "MainWindow.h"

#include "Author.h"
#include "CoordUTM.h"
#include "Copyrigth.h"
#include "DynamicScale.h"
#include "EnglishInfo.h"
#include "FrenchInfo.h"
#include "ImageSize.h"
#include "NumBytes.h"
#include "SpanishInfo.h"
#include "conversion_parameters.h"

namespace tarnelo::ui {

TMainForm* MainForm = nullptr;

namespace {

TMenuItem* MenuItem(TMenuItem* item, const char* name, const char* caption) {
  item->SetName(name);
  item->SetCaption(caption);
  return item;
}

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
  OpenDialog->SetFilter(
      "DEM_m4 [Name_m4]|*_m4.raw|DEM_m2 [Name_m2]|*_m2.raw|All DEMs in raw format|*.raw");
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

void TMainForm::RunConversion() {
  RunEnd end(this);
  // A Cancel here ends the run before anything is read or written.
  if (!OpenDialog->Execute()) return;
  CurrentFileName = OpenDialog->FileName();
  const int filterIndex = OpenDialog->FilterIndex();
  InputPath = CurrentFileName;
  Screen->SetCursor(crHourGlass);
  SidecarFileName = FrameSizeFileName(CurrentFileName);

  if (!ReadFrameSizeFile()) {
    ImageSizeForm->ShowModal();
    if (ImageSizeForm->Cancelled) return;
    WriteFrameSizeFile();
  }

  // The filter entry decides the sample type, never the file's name.
  SampleType type;
  if (const auto fromFilter = SampleTypeForFilter(filterIndex)) {
    type = *fromFilter;
  } else {
    NumBytesForm->ShowModal();
    if (NumBytesForm->Cancelled) return;
    type = SampleTypeFromAnswer(SampleBytes);
  }

  LoadRawGrid(type);
  const auto range = ScanValueRange();
  DynamicScaleForm->MinEdit->SetText(range ? IntToStr(range->Minimum) : std::string());
  DynamicScaleForm->MaxEdit->SetText(range ? IntToStr(range->Maximum) : std::string());
  do {
    DynamicScaleForm->ShowModal();
  } while (DynamicScaleForm->UnitChosen == 0);
  if (DynamicScaleForm->Cancelled) return;

  CoordUTMForm->ShowModal();
  if (CoordUTMForm->Cancelled) return;

  // A Cancel here writes nothing and replaces no earlier output.
  if (!SaveDialog->Execute()) return;
  CurrentFileName = SaveDialog->FileName();
  OutputPath = OutputNameFromSaveDialog(CurrentFileName);
  // The unit chosen in the dynamic scale dialog and the georeference record
  // reach the writer through the run's parameters.
  ConversionParameters parameters = Parameters(type);
  parameters.SetGeoreference(*CoordUTMForm);
  WriteAsciiGrid(parameters);
}

}  // namespace tarnelo::ui
