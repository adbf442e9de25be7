#include "EnglishInfo.h"

namespace tarnelo::ui {

TEnglishInfoForm* EnglishInfoForm = nullptr;

// Several lines end with a blank; the empty line belongs to the text.
const std::vector<std::string> TEnglishInfoForm::Text = {
    "This program allows transforming raster data",
    "issued from a Digital Elevation Model. ",
    "Softwares such as Envi or ArcGIS can read",
    "the resulting ascii document obtained .",
    "",
    "According to the answer done in the",
    "Dialog Box concerning the dynamism of",
    "data, the resulting document that has an",
    "ascii format is abble to take into account",
    "metric, decimetric, centimetric or millimetric",
    "values.",
};

TEnglishInfoForm::TEnglishInfoForm(TApplication* owner) : TForm(owner) {
  SetName("EnglishInfoForm");
  SetCaption(" Info");
  SetBounds(0, 0, 255, 229);
  Memo1 = Place<TMemo>(this, "Memo1", 8, 8, 225, 145);
  Memo1->SetLines(Text);
  BitBtn1 = PlaceButton(this, "BitBtn1", bkOK, 160, 160);
  // No handler: the OK kind alone ends the showing.
  SetTabOrder({Memo1, BitBtn1});
}

}  // namespace tarnelo::ui
