// The georeferencing dialog: pixel size and extent in UTM metres, the pixel
// size per axis the extent implies, and the lower-left and centre
// calculations. Every entry writes the georeference record as it is typed.
#pragma once

#include "Forms.h"
#include "georeference.h"

namespace tarnelo::ui {

class TCoordUTMForm : public TForm, public GeoreferenceRecord {
 public:
  explicit TCoordUTMForm(TApplication* owner);

  TGroupBox* GroupBox1;
  TLabel* Label1;
  TEdit* PixSizeEdit;
  TGroupBox* GroupBox2;
  TLabel* Label2;
  TLabel* Label3;
  TLabel* Label4;
  TLabel* Label5;
  TEdit* XMinEdit;
  TEdit* YMinEdit;
  TEdit* XMaxEdit;
  TEdit* YMaxEdit;
  TGroupBox* GroupBox3;
  TLabel* Label6;
  TLabel* Label7;
  TEdit* XPixSizeEdit;
  TEdit* YPixSizeEdit;
  TBitBtn* BitBtn1;
  TGroupBox* GroupBox4;
  TRadioButton* RadioButton1;
  TRadioButton* RadioButton2;
  TGroupBox* GroupBox5;
  TRadioButton* RadioButton3;
  TRadioButton* RadioButton4;
  TBitBtn* BitBtn2;
  TGroupBox* GroupBox6;
  TLabel* Label8;
  TLabel* Label9;
  bool Cancelled = false;

  void PixSizeEditChange(TObject* Sender);
  void XMinEditChange(TObject* Sender);
  void YMinEditChange(TObject* Sender);
  void XMaxEditChange(TObject* Sender);
  void YMaxEditChange(TObject* Sender);
  void BitBtn1Click(TObject* Sender);
  void RadioButton1Click(TObject* Sender);
  void RadioButton2Click(TObject* Sender);
  void XPixSizeEditChange(TObject* Sender);
  void RadioButton3Click(TObject* Sender);
  void RadioButton4Click(TObject* Sender);
  void BitBtn2Click(TObject* Sender);

 private:
  void RefreshAxisPixelSizes();
};

extern TCoordUTMForm* CoordUTMForm;

}  // namespace tarnelo::ui
