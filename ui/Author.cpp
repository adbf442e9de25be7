#include "Author.h"

namespace tarnelo::ui {

TAuthorForm* AuthorForm = nullptr;

TAuthorForm::TAuthorForm(TApplication* owner) : TForm(owner) {
  SetName("AuthorForm");
  SetCaption(" Author");
  SetBounds(0, 0, 275, 255);
  GroupBox1 = Place<TGroupBox>(this, "GroupBox1", 8, 8, 241, 169);
  // The project speaks for itself: no person is named, and the addresses lie
  // under a domain reserved for examples, so they reach nobody.
  struct Line {
    TLabel*& label;
    const char* name;
    int top;
    const char* caption;
  };
  const Line lines[] = {
      {Label1, "Label1", 16, "The Tarnelo developers"},
      {Label2, "Label2", 32, "Tarnelo project"},
      {Label3, "Label3", 48, "Raw DEM to ESRI ASCII grid converter"},
      {Label4, "Label4", 64, "Source: the Tarnelo git repository"},
      {Label5, "Label5", 80, "Written in C++ with Qt, for everyone"},
      {Label6, "Label6", 128, "tarnelo@example.org"},
      {Label7, "Label7", 144, "developers@tarnelo.example.org"},
  };
  for (const Line& line : lines) {
    line.label = Place<TLabel>(GroupBox1, line.name, 16, line.top, 0, 13, line.caption);
  }
  BitBtn1 = PlaceButton(this, "BitBtn1", bkOK, 176, 184, Bind(this, &TAuthorForm::BitBtn1Click));
  SetTabOrder({GroupBox1, BitBtn1});
}

void TAuthorForm::BitBtn1Click(TObject*) { Close(); }

}  // namespace tarnelo::ui
