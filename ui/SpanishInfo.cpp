/*
 * Builds the Spanish information dialog and fills its memo once, in the constructor, from the
 * static text. The OK button just closes the form.
 */
#include "SpanishInfo.h"

namespace tarnelo::ui {

TSpanishInfoForm* SpanishInfoForm = nullptr;

// Several lines end with a blank; the empty line belongs to the text.
const std::vector<std::string> TSpanishInfoForm::Text = {
    "Este programa permite transformar los datos",
    "raster de un ModeloDigital de Elevacion en",
    "un documento de tipo ascii que utilizan los",
    "softwares como Envo o ArcGIS.",
    "",
    "En funcion de la respuesta dada en la ",
    "ventana de dialogo que concierne la",
    "dinamica de los datos de entrada, el ",
    "documento de formato ascii resultante toma ",
    "en cuenta valores metricos, decimetricos, ",
    "centimetricos o milimetricos.",
};

TSpanishInfoForm::TSpanishInfoForm(TApplication* owner) : TForm(owner) {
  SetName("SpanishInfoForm");
  SetCaption(" Info");
  SetBounds(0, 0, 258, 258);
  Memo1 = Place<TMemo>(this, "Memo1", 8, 8, 225, 161);
  // Text is a static object with run-time initialisation, so the form must be constructed after
  // that has happened, as it is when created from main. Showing the dialog again does not refill
  // the memo.
  Memo1->SetLines(Text);
  BitBtn1 =
      PlaceButton(this, "BitBtn1", bkOK, 160, 184, Bind(this, &TSpanishInfoForm::BitBtn1Click));
  // Comes after both controls are placed, because the list copies their pointer values.
  SetTabOrder({Memo1, BitBtn1});
}

void TSpanishInfoForm::BitBtn1Click(TObject*) { Close(); }

}  // namespace tarnelo::ui
