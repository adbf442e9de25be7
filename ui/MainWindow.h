// The main window: menu, tool bar, the Open and Save dialogs, and the
// conversion state it carries through a run (RunConversion).
#pragma once

#include "Forms.h"
#include "conversion_state.h"

namespace tarnelo::ui {

class TMainForm : public TForm, public ConversionState {
 public:
  explicit TMainForm(TApplication* owner);

  TMainMenu* MainMenu;
  TMenuItem* Files;
  TMenuItem* Open;
  TMenuItem* Exit;
  TOpenDialog* OpenDialog;
  TSaveDialog* SaveDialog;
  TToolBar* ToolBar1;
  TSpeedButton* OpenSpeedButton;
  TSpeedButton* ExitSpeedButton;
  TToolButton* ToolButton1;
  TMenuItem* About1;
  TMenuItem* Author1;
  TMenuItem* Copyrigth1;
  TMenuItem* Info1;
  TMenuItem* English1;
  TMenuItem* Spanish1;
  TMenuItem* French1;
  // The loaded DEM as a shaded relief, and what it is; empty at start-up.
  TImage* Image1;
  TStatusBar* StatusBar1;

  void OpenClick(TObject* Sender);
  void OpenSpeedButtonClick(TObject* Sender);
  void ExitClick(TObject* Sender);
  void ExitSpeedButtonClick(TObject* Sender);
  void Author1Click(TObject* Sender);
  void Copyrigth1Click(TObject* Sender);
  void English1Click(TObject* Sender);
  void Spanish1Click(TObject* Sender);
  void French1Click(TObject* Sender);

  // One whole conversion, from the Open dialog to the written grid.
  void RunConversion();
  // The same run for a file dropped on the window, which stands in for the
  // Open dialog's choice.
  void RunDroppedFile(const std::string& path);

 private:
  // The smallest and largest sample loaded (voids left out): as the
  // dialogs and the information line show them, and as heights to colour.
  struct LoadedRange {
    std::string Minimum;
    std::string Maximum;
    ReliefRange Heights;
  };
  // The picture of the grid just loaded, and its status line.
  void ShowLoadedGrid(SampleType type, const std::optional<LoadedRange>& range);
  // The same for a file that describes itself: what described it, its
  // voids, the unit of its values and where its place came from.
  void ShowLoadedGrid(const RawDescription& described, const std::optional<LoadedRange>& range,
                      std::uint64_t voids, std::optional<double> voidSample);
  void ShowPicture(const std::optional<LoadedRange>& range,
                   std::optional<double> voidSample = std::nullopt);
  void ShowWrittenGrid(double seconds);
  // Tells on the information line how far long work on the grid got
  // ("writing out.asc: 45 %"), and lets the windows repaint meanwhile.
  ConversionProgress ProgressLine(const std::string& doing);
  void Run(const std::optional<std::string>& dropped);
  std::string loadedText_;
  bool running_ = false;
};

extern TMainForm* MainForm;

}  // namespace tarnelo::ui
