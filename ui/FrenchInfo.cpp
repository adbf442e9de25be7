/*
 * Shows a fixed French text in a memo with an OK button, opened modally from the main window's
 * French menu item.
 */
#include "FrenchInfo.h"

namespace tarnelo::ui {

TFrenchInfoForm* FrenchInfoForm = nullptr;

// Several lines end with a blank; the empty line belongs to the text.
const std::vector<std::string> TFrenchInfoForm::Text = {
    "Ce programme permet de transformer ",
    "les données raster d'un Modèle Digital",
    "de Terrain en un document te type ",
    "ascii que peuvent lire des logiciels",
    "comme Envi ou ArcGIS.",
    "",
    "En rapport avec la réponse faite",
    "dans la boite de dialogue concernant",
    "la dynamique des données, le document",
    "ascii de format float permet de prendre ",
    "en compte des valeurs metriques, ",
    "decimetriques, centimetriques et",
    "millimetriques.",
};

TFrenchInfoForm::TFrenchInfoForm(TApplication* owner) : TForm(owner) {
  SetName("FrenchInfoForm");
  SetCaption(" Info");
  SetBounds(0, 0, 239, 269);
  Memo1 = Place<TMemo>(this, "Memo1", 8, 8, 209, 185);
  // Filled once, at construction: a later showing does not load the text again.
  Memo1->SetLines(Text);
  BitBtn1 =
      PlaceButton(this, "BitBtn1", bkOK, 144, 200, Bind(this, &TFrenchInfoForm::BitBtn1Click));
  SetTabOrder({Memo1, BitBtn1});
}

// Closes explicitly, where the English dialog has no handler and relies on the OK kind of its
// button.
void TFrenchInfoForm::BitBtn1Click(TObject*) { Close(); }

}  // namespace tarnelo::ui
